// Quorva installed where its user cannot write: started from a read-only copy of its folder, it
// keeps the settings, Dirs.txt and themes in the user's configuration folder, reads the help text
// and starter themes from where it was installed, and writes nothing beside itself.

#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "settings/ProgramFolder.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

constexpr int kHelpTab = 7;

// Every file and folder below path, with a digest of each file's bytes.
QMap<QString, QByteArray> snapshot(const QString& path)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        entries[entry] = it.fileInfo().isDir()
                             ? QByteArray("folder")
                             : QCryptographicHash::hash(readWholeFile(entry), QCryptographicHash::Sha256);
    }
    return entries;
}

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userFilesLiveInTheConfigFolder_data();
    void userFilesLiveInTheConfigFolder();
    void writableProgramFolderKeepsEverythingBesideIt();
    void configHomeFollowsXdg_data();
    void configHomeFollowsXdg();
    void installedProgramRunsFromAReadOnlyTree();
};

void TestInstalled::userFilesLiveInTheConfigFolder_data()
{
    QTest::addColumn<QString>("binaryFolder"); // below the read-only tree
    QTest::addColumn<QString>("dataFolder");   // where the help and the starter themes lie
    QTest::addColumn<QString>("help");
    QTest::newRow("read-only program folder") << ""
                                              << ""
                                              << "Data/Help.txt";
    QTest::newRow("installed tree, bin/ and share/quorva/") << "/bin"
                                                            << "/share/quorva"
                                                            << "Help.txt";
}

void TestInstalled::userFilesLiveInTheConfigFolder()
{
    QFETCH(QString, binaryFolder);
    QFETCH(QString, dataFolder);
    QFETCH(QString, help);
    TestFolder tree(false);
    tree.mkdir("." + binaryFolder);
    if (binaryFolder.isEmpty())
        tree.mkdir("Settings"); // a program folder of its own, but not the user's to write
    tree.write(dataFolder.mid(1) + (dataFolder.isEmpty() ? "" : "/") + help, "Help of the installed copy.\n");
    const QString starters = tree.path() + dataFolder + "/Themes/";
    QDir().mkpath(starters);
    INI::WriteIni("Body", "Body Main", "%filename", starters + "Alpha.txt");
    INI::WriteIni("Body", "Body Main", "%filesizeKB", starters + "Beta.txt");
    TestFolder home(false);
    TestFolder files;
    const ReadOnlyFolder readOnly(tree.path());
    QVERIFY2(readOnly.isReadOnly(), qPrintable(readOnly.error()));
    const auto before = snapshot(tree.path());

    const ProgramFolder folder = ProgramFolder::locate(tree.path() + binaryFolder, home.path());
    QVERIFY(folder.copyStarterThemes());
    const QString user = home.path() + "/quorva";
    QCOMPARE(filesIn(user + "/Themes"), (QStringList{"Alpha.txt", "Beta.txt"}));

    ScriptedDialogs dialogs;
    {
        auto window = startQuorva(folder);
        MainControls& c = window->controls();
        QCOMPARE(items(c.cboTheme), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(c.txtBody->toPlainText(), QString("%filename"));
        c.tabTab->setCurrentIndex(kHelpTab);
        QCOMPARE(c.txtHelp->toPlainText(), QString("Help of the installed copy.\n"));

        // A theme edit, a folder added, a new theme and the settings at closing: all the user's.
        c.txtBody->moveCursor(QTextCursor::End);
        QTest::keyClicks(c.txtBody, " typed");
        QCOMPARE(INI::ReadIni("Body", "Body Main", "", user + "/Themes/Alpha.txt"),
                 QString("%filename typed"));
        dialogs.textAnswers.enqueue(files.path());
        QTest::mouseClick(c.cmdSelectDir, Qt::LeftButton);
        QCOMPARE(readWholeFile(user + "/Dirs.txt"), (files.path() + "/\r\n").toUtf8());
        dialogs.textAnswers.enqueue("Gamma");
        QTest::mouseClick(c.cmdThemeNew, Qt::LeftButton);
        QCOMPARE(window->ThemeINI(), user + "/Themes/Gamma.txt");
        c.tabTab->setCurrentIndex(3);
        window->close();
    }
    QCOMPARE(INI::ReadIni("Settings", "Selected Tab", "", user + "/Quorva.ini"), QString("3"));
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme", "", user + "/Quorva.ini"), QString("2"));
    QCOMPARE(filesIn(user), (QStringList{"Dirs.txt", "Quorva.ini"}));
    QCOMPARE(snapshot(tree.path()), before);

    // The starter themes come once: the next start keeps the user's own edits and removals.
    QVERIFY(QFile::remove(user + "/Themes/Beta.txt"));
    QVERIFY(folder.copyStarterThemes());
    QCOMPARE(filesIn(user + "/Themes"), (QStringList{"Alpha.txt", "Gamma.txt"}));
    QCOMPARE(INI::ReadIni("Body", "Body Main", "", user + "/Themes/Alpha.txt"), QString("%filename typed"));
}

void TestInstalled::writableProgramFolderKeepsEverythingBesideIt()
{
    TestFolder program; // Data/, Themes/ and Settings/, writable
    TestFolder home(false);
    const ProgramFolder folder = ProgramFolder::locate(program.path(), home.path());
    QVERIFY(folder.copyStarterThemes());
    QCOMPARE(folder.iniFile(), program.filePath("Settings/Quorva.ini"));
    QCOMPARE(folder.dirsFile(), program.filePath("Settings/Dirs.txt"));
    QCOMPARE(folder.themesFolder(), program.filePath("Themes/"));
    QCOMPARE(folder.helpFile(), program.filePath("Data/Help.txt"));
    QVERIFY(QDir(home.path()).isEmpty());

    // A writable folder without a Settings folder of its own (a binary copied into ~/bin) is no
    // program folder: nothing is made there.
    TestFolder bin(false);
    const ProgramFolder loose = ProgramFolder::locate(bin.path(), home.path());
    QCOMPARE(loose.iniFile(), home.path() + "/quorva/Quorva.ini");
    QCOMPARE(loose.helpFile(), QDir::cleanPath(bin.path() + "/../share/quorva/Help.txt"));
}

void TestInstalled::configHomeFollowsXdg_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << QByteArray("/somewhere/config") << "/somewhere/config";
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config";
    QTest::newRow("relative is ignored") << QByteArray("config") << QDir::homePath() + "/.config";
}

void TestInstalled::configHomeFollowsXdg()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
    const QString home = ProgramFolder::userConfigHome();
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(home, expected);
}

void TestInstalled::installedProgramRunsFromAReadOnlyTree()
{
    // The install rules lay the tree, as a package or "cmake --install" would.
    TestFolder tree(false);
    QProcess install;
    install.start(CMAKE_COMMAND, {"--install", QUORVA_BUILD_DIR, "--prefix", tree.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    const QString binary = tree.filePath("bin/quorva");
    QVERIFY(QFile::exists(binary));
    QVERIFY(QFile::exists(tree.filePath("share/quorva/Help.txt")));
    TestFolder home(false);
    TestFolder files(false);
    files.write("one song.mp3", "x");
    const ReadOnlyFolder readOnly(tree.path());
    QVERIFY2(readOnly.isReadOnly(), qPrintable(readOnly.error()));
    const auto before = snapshot(tree.path());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path());
    auto run = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(binary, args);
        process.waitForFinished(60000);
        return std::make_pair(process.exitCode(),
                              QByteArray(process.readAllStandardOutput() + process.readAllStandardError()));
    };

    // Help, the version, the lists of tags, options and controls and a bad argument write
    // nothing anywhere.
    for (const QStringList& args : QList<QStringList>{
             {"--help"}, {"-V"}, {"--list-tags"}, {"--list-options"}, {"--list-controls"}, {"--colour"}})
        QCOMPARE(run(args).first, args == QStringList{"--colour"} ? 2 : 0);
    QVERIFY(QDir(home.path()).isEmpty());

    // The theme list, before a first start, lists the starter themes that it will copy, and
    // writes nothing either.
    const auto [listed, themes] = run({"--list-themes"});
    QCOMPARE(listed, 0);
    QVERIFY2(themes.contains("M3U Playlist\n"), themes.constData());
    QVERIFY(QDir(home.path()).isEmpty());

    // The first list made gives the user the starter themes.

    const QString output = files.filePath("list.m3u");
    const auto [created, messages] =
        run({"--create-list", "--theme", "M3U Playlist", "--dir", files.path(), "--output", output});
    QVERIFY2(created == 0, messages.constData());
    QCOMPARE(filesIn(home.path() + "/quorva/Themes"),
             QDir(tree.filePath("share/quorva/Themes")).entryList(QDir::Files));
    QVERIFY(readWholeFile(output).contains("one song.mp3"));

    // The window program, with a standard Qt option, writes its settings into the user's folder
    // as soon as it has loaded a theme.
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(binary, {"-platform", "offscreen"});
    QVERIFY(window.waitForStarted());
    const QString ini = home.path() + "/quorva/Quorva.ini";
    QTRY_VERIFY_WITH_TIMEOUT(readWholeFile(ini).contains("Selected Theme"), 20000);
    window.terminate();
    QVERIFY(window.waitForFinished(20000));

    QCOMPARE(snapshot(tree.path()), before);
}

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
