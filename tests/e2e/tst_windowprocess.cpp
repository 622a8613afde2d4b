// The window program as a process of its own: signals that close it, and what a start finds
// that an earlier, killed one left behind.

#include "settings/DirectoryListFile.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

QStringList temporaryFiles(const QString& folder)
{
    return QDir(folder).entryList({"*.quorva-tmp"}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestWindowProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void signalClosesInOrder_data();
    void signalClosesInOrder();
    void foldersGivenJoinTheList();
    void laterStartHandsItsFoldersOver();
    void laterStartOpensNoSecondWindow();
    void twoStartsAtOnceOpenOneWindow();
    void killedWindowLeavesNoHindrance();

private:
    // Starts the window over its own copy of the program folder and waits until it has loaded
    // its theme (it then remembers the theme in the settings file).
    bool startWindow(QProcess& window, const QStringList& args = {});

    // The directory list as the window keeps it in Dirs.txt, once it holds count rows.
    QStringList directoryListOnceItHolds(qsizetype count);

    std::unique_ptr<TestFolder> m_folder;
    // The user's runtime folder, where a window listens for later starts: one for each test.
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestWindowProcess::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    m_folder = std::make_unique<TestFolder>();
    m_folder->write("Themes/Plain.txt", "[Header]\r\nHeader=Files\r\n");
    // The program finds its folder from where its binary lies.
    QVERIFY(QFile::copy(QUORVA_BINARY, m_folder->filePath("quorva")));
    QFile::setPermissions(m_folder->filePath("quorva"),
                          QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
}

bool TestWindowProcess::startWindow(QProcess& window, const QStringList& args)
{
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtime->path());
    window.setProcessEnvironment(environment);
    window.start(m_folder->filePath("quorva"), QStringList{"-platform", "offscreen"} + args);
    if (!window.waitForStarted())
        return false;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_folder->read("Settings/Quorva.ini").contains("Selected Theme"))
            return true;
        QTest::qWait(20);
    }
    return false;
}

void TestWindowProcess::signalClosesInOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestWindowProcess::signalClosesInOrder()
{
    QFETCH(int, signal);
    QProcess window;
    QVERIFY(startWindow(window));
    QVERIFY(!m_folder->read("Settings/Quorva.ini").contains("Selected Tab"));
    ::kill(pid_t(window.processId()), signal);
    QVERIFY(window.waitForFinished(20000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    // What closing saves was saved.
    const QByteArray settings = m_folder->read("Settings/Quorva.ini");
    QVERIFY2(settings.contains("Selected Tab") && settings.contains("Main X"), settings.constData());
    QCOMPARE(temporaryFiles(m_folder->filePath("Settings")), QStringList());
    QCOMPARE(temporaryFiles(m_folder->filePath("Themes")), QStringList());
}

QStringList TestWindowProcess::directoryListOnceItHolds(qsizetype count)
{
    QDeadlineTimer deadline(20000);
    QStringList rows;
    while (!deadline.hasExpired()) {
        rows = readDirectoryList(m_folder->filePath("Settings/Dirs.txt"));
        if (rows.size() >= count)
            break;
        QTest::qWait(20);
    }
    return rows;
}

void TestWindowProcess::foldersGivenJoinTheList()
{
    // As a file manager starts it: folders with blanks, one named relative to where it starts.
    const QString music = m_folder->mkdir("My Music");
    const QString photos = m_folder->mkdir("photos 2024");
    QProcess window;
    window.setWorkingDirectory(m_folder->path());
    QVERIFY(startWindow(window, {music, "photos 2024"}));
    QCOMPARE(directoryListOnceItHolds(2), (QStringList{music + '/', photos + '/'}));
    // The orderly close keeps them.
    ::kill(pid_t(window.processId()), SIGTERM);
    QVERIFY(window.waitForFinished(20000));
    QCOMPARE(window.exitCode(), 0);
    QCOMPARE(readDirectoryList(m_folder->filePath("Settings/Dirs.txt")),
             (QStringList{music + '/', photos + '/'}));
}

void TestWindowProcess::laterStartHandsItsFoldersOver()
{
    const QString first = m_folder->mkdir("first");
    const QString second = m_folder->mkdir("second folder, ü");
    QProcess window;
    QVERIFY(startWindow(window, {first}));
    QCOMPARE(directoryListOnceItHolds(1), QStringList{first + '/'});

    // A later start on the same settings gives its folders to the open window and ends.
    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtime->path());
    later.setProcessEnvironment(environment);
    later.start(m_folder->filePath("quorva"), {"-platform", "offscreen", second});
    QVERIFY(later.waitForFinished(20000));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(directoryListOnceItHolds(2), (QStringList{first + '/', second + '/'}));
    QCOMPARE(window.state(), QProcess::Running);

    ::kill(pid_t(window.processId()), SIGTERM);
    QVERIFY(window.waitForFinished(20000));
    QCOMPARE(readDirectoryList(m_folder->filePath("Settings/Dirs.txt")),
             (QStringList{first + '/', second + '/'}));
}

void TestWindowProcess::laterStartOpensNoSecondWindow()
{
    // Two windows on one settings folder would save over each other's texts: a later start
    // without folders brings the open window forward, says so, and ends.
    QProcess window;
    QVERIFY(startWindow(window));
    QProcess later;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtime->path());
    later.setProcessEnvironment(environment);
    later.start(m_folder->filePath("quorva"), {"-platform", "offscreen"});
    QVERIFY(later.waitForFinished(20000));
    QCOMPARE(later.exitCode(), 0);
    QVERIFY(later.readAllStandardError().startsWith("quorva: a window is already open"));
    QCOMPARE(window.state(), QProcess::Running);
    ::kill(pid_t(window.processId()), SIGTERM);
    QVERIFY(window.waitForFinished(20000));
    QCOMPARE(window.exitCode(), 0);
}

void TestWindowProcess::twoStartsAtOnceOpenOneWindow()
{
    // Started in the same moment, as a file manager does for two folders opened together: one
    // window opens, and the other start's folder joins its list.
    const QString first = m_folder->mkdir("first");
    const QString second = m_folder->mkdir("second");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtime->path());
    QProcess a;
    QProcess b;
    for (QProcess* start : {&a, &b}) {
        start->setProcessEnvironment(environment);
        start->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    }
    a.start(m_folder->filePath("quorva"), {"-platform", "offscreen", first});
    b.start(m_folder->filePath("quorva"), {"-platform", "offscreen", second});
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    QStringList rows = directoryListOnceItHolds(2);
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QStringList{first + '/', second + '/'}));
    // The one that handed its folder over has ended, and said so.
    QDeadlineTimer deadline(20000);
    while (a.state() == QProcess::Running && b.state() == QProcess::Running && !deadline.hasExpired())
        QTest::qWait(20);
    QProcess& handed = a.state() == QProcess::Running ? b : a;
    QProcess& window = a.state() == QProcess::Running ? a : b;
    QVERIFY(handed.state() == QProcess::NotRunning || handed.waitForFinished(20000));
    QCOMPARE(handed.exitCode(), 0);
    QVERIFY(handed.readAllStandardError().startsWith("quorva: a window is already open"));
    QCOMPARE(window.state(), QProcess::Running);
    ::kill(pid_t(window.processId()), SIGTERM);
    QVERIFY(window.waitForFinished(20000));
}

void TestWindowProcess::killedWindowLeavesNoHindrance()
{
    // A window killed outright leaves its socket behind; the next start opens a window of its
    // own and takes the socket, so the start after it hands its folders to that one.
    const QString folder = m_folder->mkdir("folder");
    QProcess killed;
    QVERIFY(startWindow(killed));
    killed.kill();
    QVERIFY(killed.waitForFinished(20000));
    // Its socket stays; the lock beside it was let go with the process.
    QCOMPARE(QDir(m_runtime->path()).entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             2);

    QFile::remove(m_folder->filePath("Settings/Quorva.ini"));
    QProcess window;
    QVERIFY(startWindow(window, {folder}));
    QCOMPARE(directoryListOnceItHolds(1), QStringList{folder + '/'});
    QProcess later;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtime->path());
    later.setProcessEnvironment(environment);
    later.start(m_folder->filePath("quorva"), {"-platform", "offscreen", m_folder->path()});
    QVERIFY(later.waitForFinished(20000));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(directoryListOnceItHolds(2), (QStringList{folder + '/', m_folder->path() + '/'}));
    ::kill(pid_t(window.processId()), SIGTERM);
    QVERIFY(window.waitForFinished(20000));
}

QTEST_MAIN(TestWindowProcess)
#include "tst_windowprocess.moc"
