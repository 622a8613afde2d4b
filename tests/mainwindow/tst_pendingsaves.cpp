// Saves that fail while the disk is full: kept, written with the next change once room returns,
// and asked about when the window closes.

#include "files/ReplacingFile.h"
#include "settings/IniFile.h"
#include "settings/PendingSaves.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

#include <cerrno>

// Simulates a full disk under a real main window and follows what happens to changes that could
// not be written. Each test switches the write fault on, makes a change through the controls, and
// then either frees the disk or closes the window with a scripted answer waiting. The outcome is
// read from the files on disk, the record of dialogs and the list of unsaved changes. The fault
// and that list are reached through static calls and outlast a window, so init and cleanup reset
// them.
class TestPendingSaves : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void savedWithTheNextChange();
    void closing_data();
    void closing();
    void shutDownWrites_data();
    void shutDownWrites();

private:
    QString storedBody() const
    {
        // Reads the file and not the text box, since the two differ while a save is pending.
        // "<missing>" tells an absent key from an empty value.
        return INI::ReadIniWhole("Body", "Body Main", "<missing>", m_folder->filePath("Themes/Plain.txt"));
    }
    // Makes the write step fail with ENOSPC until it is called with false; 0 means no fault.
    static void diskFull(bool full)
    {
        WriteFaults::injectForTesting(WriteFaults::Step::Write, full ? ENOSPC : 0);
    }
};

void TestPendingSaves::init()
{
    PendingSaves::clear();
    setUpFolder();
    // Must be written before the window opens, which then starts with this theme. "old" is the
    // value a failed save has to leave in place.
    m_folder->write("Themes/Plain.txt", "[Header]\r\nHeader=h\r\n[Body]\r\nBody Main=old\r\n");
    openWindow();
}

void TestPendingSaves::cleanup()
{
    // A failed check leaves its test early, perhaps with the fault still on, so it is switched off
    // before the teardown. The pending saves are cleared last, in case the teardown adds one.
    diskFull(false);
    tearDown();
    PendingSaves::clear();
}

void TestPendingSaves::savedWithTheNextChange()
{
    diskFull(true);
    c().txtBody->setPlainText("typed while the disk was full");
    diskFull(false);
    // Room alone triggers nothing: the file keeps "old" until another change is made.
    QCOMPARE(storedBody(), QString("old"));
    // A change to a different key of the same theme is enough to bring the kept body text to disk.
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
    // Queued for both rows; when room has returned no question comes and the answer stays unused.
    m_dialogs->yesNoAnswers.enqueue(false); // Close anyway
    m_window->close();
    diskFull(false);
    // Exactly one question on a full disk: "Close anyway" must not lead to a second one.
    QCOMPARE(m_dialogs->count("askRetryOrClose"), roomBeforeClosing ? 0 : 1);
    if (roomBeforeClosing) {
        QCOMPARE(storedBody(), QString("typed while the disk was full"));
    } else {
        // The question has to name the file that could not be written.
        QVERIFY2(m_dialogs->calls.last().text.contains(m_folder->filePath("Themes/Plain.txt")),
                 qPrintable(m_dialogs->calls.last().text));
        QCOMPARE(storedBody(), QString("old"));
    }
}

void TestPendingSaves::shutDownWrites_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("retry"); // Retry once room returned, else Close anyway
    // Three changes with two answers each give six rows. The value "0" is an unchecked box as
    // stored; for the theme choice the value is its name.
    for (const bool retry : {true, false}) {
        const char* answer = retry ? "Retry once room returned" : "Close anyway";
        QTest::addRow("an option of the settings file, %s", answer) << "View List"
                                                                    << "Settings/Quorva.ini"
                                                                    << "Options"
                                                                    << "View List"
                                                                    << "0" << retry;
        QTest::addRow("an option of the chosen theme, %s", answer) << "Insert Header"
                                                                   << "Themes/Plain.txt"
                                                                   << "Options"
                                                                   << "Insert Header"
                                                                   << "0" << retry;
        QTest::addRow("the theme chosen while the disk was full, %s", answer) << "chosen theme"
                                                                              << "Settings/Quorva.ini"
                                                                              << "Settings"
                                                                              << "Selected Theme Name"
                                                                              << "Zed" << retry;
    }
}

void TestPendingSaves::shutDownWrites()
{
    // What is written only when the window closes (the options of the settings file and of the
    // chosen theme), and the choice of a theme, fail on a full disk: closing keeps them, names
    // their file and writes them if the user makes room and presses Retry.
    QFETCH(QString, change);
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, retry);
    m_folder->write("Themes/Zed.txt", "[Header]\r\nHeader=zed\r\n");
    // The window is opened anew so that its theme box offers Zed, which was written after init had
    // opened the first one.
    m_window.reset();
    openWindow();
    QCOMPARE(c().cboTheme->currentText(), QString("Plain"));
    // Taken after the reopening, so that anything written at start is part of the comparison.
    const QByteArray before = m_folder->read(file);

    if (change == "chosen theme") {
        // The choice of a theme is saved at once, so the disk must be full before it is made.
        diskFull(true);
        c().cboTheme->setCurrentIndex(c().cboTheme->findText("Zed"));
        // The new theme is in use although the choice could not be stored.
        QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/Zed.txt"));
    } else {
        QCheckBox* box = change == "View List" ? c().chkViewList : c().chkInsertHeader;
        // Unchecking is a change only if the box starts checked; otherwise there might be nothing
        // to save.
        QCOMPARE(box->checkState(), Qt::Checked);
        box->setCheckState(Qt::Unchecked);
        QCOMPARE(m_folder->read(file), before); // written at closing only
        diskFull(true);
    }
    if (retry)
        m_dialogs->whenAsked = [](const ScriptedDialogs::Call&) { diskFull(false); };
    m_dialogs->yesNoAnswers.enqueue(retry);
    m_window->close();
    diskFull(false);

    // One question in both cases: the retry succeeds, and "Close anyway" ends the matter.
    QCOMPARE(m_dialogs->count("askRetryOrClose"), 1);
    QVERIFY2(m_dialogs->calls.last().text.contains(m_folder->filePath(file)),
             qPrintable(m_dialogs->calls.last().text));
    if (retry) {
        QCOMPARE(INI::ReadIni(section, key, "<missing>", m_folder->filePath(file)), value);
        QVERIFY(PendingSaves::unsaved().isEmpty());
    } else {
        // Compares all bytes, so a file cut short or partly rewritten by the failed save would be
        // noticed.
        QCOMPARE(m_folder->read(file), before);
    }
}

QTEST_MAIN(TestPendingSaves)
#include "tst_pendingsaves.moc"
