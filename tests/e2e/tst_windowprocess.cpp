// The window program as a process of its own: signals that close it, and what a start finds
// that an earlier, killed one left behind.

#include "support/TestFolder.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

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

private:
    // Starts the window over its own copy of the program folder and waits until it has loaded
    // its theme (it then remembers the theme in the settings file).
    bool startWindow(QProcess& window, const QStringList& args = {});

    std::unique_ptr<TestFolder> m_folder;
};

void TestWindowProcess::init()
{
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

QTEST_MAIN(TestWindowProcess)
#include "tst_windowprocess.moc"
