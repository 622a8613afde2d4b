// Saves that fail while the disk is full: kept, written with the next change once room returns,
// and asked about when the window closes.

#include "files/ReplacingFile.h"
#include "settings/IniFile.h"
#include "settings/PendingSaves.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

#include <cerrno>

// The tests type into the real window while WriteFaults makes writes fail, then read the theme
// file from disk to see what was really saved.
class TestPendingSaves : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void savedWithTheNextChange();
    void closing_data();
    void closing();

private:
    // Reads the file rather than the text box, which holds the typed text whether or not it was
    // saved. "<missing>" tells an absent key from an empty value.
    QString storedBody() const
    {
        return INI::ReadIniWhole("Body", "Body Main", "<missing>", m_folder->filePath("Themes/Plain.txt"));
    }
    static void diskFull(bool full)
    {
        // An error number of 0 switches the injected failure off.
        WriteFaults::injectForTesting(WriteFaults::Step::Write, full ? ENOSPC : 0);
    }
};

void TestPendingSaves::init()
{
    // Pending saves are shared by the whole process, so they are cleared before and after each
    // test.
    PendingSaves::clear();
    setUpFolder();
    m_folder->write("Themes/Plain.txt", "[Header]\r\nHeader=h\r\n[Body]\r\nBody Main=old\r\n");
    openWindow();
}

void TestPendingSaves::cleanup()
{
    // The fault ends before the window is torn down, so closing does not meet a full disk.
    diskFull(false);
    tearDown();
    PendingSaves::clear();
}

void TestPendingSaves::savedWithTheNextChange()
{
    diskFull(true);
    c().txtBody->setPlainText("typed while the disk was full");
    diskFull(false);
    // Room alone writes nothing; the next change, here to the header, also writes the waiting
    // body.
    QCOMPARE(storedBody(), QString("old"));
    c().txtHeader->setPlainText("room again");
    QCOMPARE(storedBody(), QString("typed while the disk was full"));
    QVERIFY(PendingSaves::unsaved().isEmpty());
}

void TestPendingSaves::closing_data()
{
    QTest::addColumn<bool>("roomBeforeClosing");
    QTest::newRow("room returned: saved at closing, nothing asked") << true;
    QTest::newRow("still full: asked, Close anyway") << false;
}

void TestPendingSaves::closing()
{
    QFETCH(bool, roomBeforeClosing);
    diskFull(true);
    c().txtBody->setPlainText("typed while the disk was full");
    if (roomBeforeClosing)
        diskFull(false);
    // Queued for both rows, but used only if the question is asked.
    m_dialogs->yesNoAnswers.enqueue(false); // Close anyway
    m_window->close();
    diskFull(false);
    QCOMPARE(m_dialogs->count("askRetryOrClose"), roomBeforeClosing ? 0 : 1);
    if (roomBeforeClosing) {
        QCOMPARE(storedBody(), QString("typed while the disk was full"));
    } else {
        // The question must name the file that could not be saved.
        QVERIFY2(m_dialogs->calls.last().text.contains(m_folder->filePath("Themes/Plain.txt")),
                 qPrintable(m_dialogs->calls.last().text));
        QCOMPARE(storedBody(), QString("old"));
    }
}

QTEST_MAIN(TestPendingSaves)
#include "tst_pendingsaves.moc"
