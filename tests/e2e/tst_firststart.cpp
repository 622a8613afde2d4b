// A start of the program that finds what a killed start or writer left behind, and a first
// start that cannot copy the starter themes.

#include "settings/ProgramFolder.h"
#include "support/SmallFileSystem.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Checks how a start deals with unfinished work of an earlier one, and how it prints names it
// cannot trust to be plain text. The leftovers case calls ProgramFolder directly and plays the
// other processes itself by holding file locks. The other two copy the built program into a
// temporary folder, since it finds its themes relative to its own place, run it as a child process
// and judge it by its output.
class TestFirstStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leftoversRemovedUnlessHeld();
    void fullDiskOnFirstStart();
    void controlCharactersOfNamesEscaped();
};

void TestFirstStart::leftoversRemovedUnlessHeld()
{
    // An installed tree: the user's files live in the home folder.
    TestFolder program(false);
    program.write("share/quorva/Themes/Alpha.txt", "[Header]\r\nHeader=a\r\n");
    TestFolder home(false);
    const ProgramFolder folder = ProgramFolder::locate(program.mkdir("bin"), home.path());
    // The real copy is made first, so the cleaning has to tell finished themes from the leftovers
    // written beside them.
    QVERIFY(folder.copyStarterThemes());
    // A start killed while it copied, another one copying now, writers killed while saving.
    home.write("quorva/.Themes.Ab12Cd/Alpha.txt", "half");
    home.write("quorva/.Themes.Ef34Gh/Alpha.txt", "being copied");
    home.write("quorva/.Quorva.ini.aBcDeF.quorva-tmp", "killed");
    home.write("quorva/Themes/.Alpha.txt.gHiJkL.quorva-tmp", "killed");
    home.write("quorva/Themes/.Alpha.txt.mNoPqR.quorva-tmp", "being written");
    // A flock belongs to the open file description, so a lock taken here conflicts with one tried
    // through another open(), even within the same process. That lets the test stand in for a
    // second running program.
    const int copying = ::open(QFile::encodeName(home.filePath("quorva/.Themes.Ef34Gh")).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int writing =
        ::open(QFile::encodeName(home.filePath("quorva/Themes/.Alpha.txt.mNoPqR.quorva-tmp")).constData(),
               O_RDONLY | O_CLOEXEC);
    QVERIFY(copying >= 0 && writing >= 0);
    QCOMPARE(::flock(copying, LOCK_EX), 0);
    QCOMPARE(::flock(writing, LOCK_EX), 0);

    // Both descriptors stay open across the call, because closing them releases the locks that
    // mark these two entries as in use.
    folder.removeLeftovers();
    ::close(copying);
    ::close(writing);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // The names begin with a dot, so without QDir::Hidden a leftover would go unnoticed. Of the
    // two copies only the locked one remains, and the temporary INI file is gone.
    QCOMPARE(QDir(home.filePath("quorva")).entryList(all, QDir::Name),
             (QStringList{".Themes.Ef34Gh", "Themes"}));
    QCOMPARE(QDir(home.filePath("quorva/Themes")).entryList(all, QDir::Name),
             (QStringList{".Alpha.txt.mNoPqR.quorva-tmp", "Alpha.txt"}));
}

void TestFirstStart::fullDiskOnFirstStart()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    TestFolder program(false);
    program.write("share/quorva/Themes/Alpha.txt", "[Body]\r\nBody Main=%filename\r\n");
    program.write("files/one.txt", "1");
    program.mkdir("bin");
    const QString binary = program.filePath("bin/quorva");
    QVERIFY(QFile::copy(QUORVA_BINARY, binary));
    QFile::setPermissions(binary, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    disk.fill();
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    const QStringList filled = QDir(disk.path()).entryList(all);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", disk.path());
    process.setProcessEnvironment(environment);

    // The theme list only reads: the starter themes that a first start will copy.
    process.start(binary, {"--list-themes"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardOutput(), QByteArray("Alpha\n"));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QDir(disk.path()).entryList(all), filled);

    // A first start that makes a list cannot copy them, and says so; nothing claims success.
    const QString list = program.filePath("list.txt");
    const QStringList createList{"--create-list",           "--theme",  "Alpha", "--dir",
                                 program.filePath("files"), "--output", list};
    process.start(binary, createList);
    QVERIFY(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();
    const QByteArray expected = "quorva: The starter themes could not be copied to " +
                                QFile::encodeName(disk.path()) + "/quorva/Themes (No space left on device).";
    QVERIFY2(err.contains(expected), err.constData());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(!QFile::exists(list));

    // Without a theme named, the list is written from the designed templates, and the exit
    // status still tells of the failed start.
    process.start(binary, {"--create-list", "--dir", program.filePath("files"), "--output", list, "--quiet"});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.readAllStandardError().contains(expected), "the failed copy is not reported");
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QFile::exists(list));

    // Once there is room, the next start copies them, and nothing half made stays behind.
    disk.unfill();
    process.start(binary, createList);
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(!process.readAllStandardError().contains("starter themes"));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(readWholeFile(list).contains("one.txt"));
    QCOMPARE(QDir(disk.path() + "/quorva").entryList(all), QStringList{"Themes"});
    QCOMPARE(QDir(disk.path() + "/quorva/Themes").entryList(QDir::Files), QStringList{"Alpha.txt"});
}

void TestFirstStart::controlCharactersOfNamesEscaped()
{
    // A folder's name that would retitle the terminal is printed with its controls escaped.
    TestFolder program;
    program.write("Themes/Plain.txt", "[Header]\r\nHeader=a\r\n");
    const QString binary = program.filePath("quorva");
    QVERIFY(QFile::copy(QUORVA_BINARY, binary));
    QFile::setPermissions(binary, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    QProcess process;
    // The folder is never created, so the program has to name it in a message. In the literal, "]"
    // and "/" end the two hex escapes, as neither is a hex digit.
    process.start(binary, {"--create-list", "--theme", "Plain", "--dir",
                           program.filePath("x\x1B]2;PWNED\x07/"), "--output", program.filePath("list.txt")});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(!err.contains('\x1B') && !err.contains('\x07'), err.constData());
    // The escape character must appear as the four characters \033 and the bell as \a, with the
    // rest of the name unchanged.
    QVERIFY2(err.contains("x\\033]2;PWNED\\a/"), err.constData());
}

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
