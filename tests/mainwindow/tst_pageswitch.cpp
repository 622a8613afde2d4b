// Tests of the tab change: the status text of every tab, and the help text loaded while the
// Help tab is current and dropped when it is left.

#include "controls/ControlTable.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/PageSwitch.h"
#include "run/StatusText.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// Drives a real tab widget in a window built for the test and checks what a tab change causes: a
// status text handed to a callback, and the help box filled or emptied. The init slot builds a
// temporary folder, a window and a switch object joined to both, and the callback appends to a
// list that the tests compare. Help files are written into that folder before the Help tab is
// opened. The data slots supply rows for the test slot of the same name, and two static text
// functions are checked without touching the tabs.
constexpr int kHelpTab = 7;
// Relative to the test folder, which is handed to the switch as the program folder, so a file
// written here is the one it loads.
const QString kHelpFile = QStringLiteral("Data/Help.txt");

} // namespace

class TestPageSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void statusForEveryTab_data();
    void statusForEveryTab();
    void statusTextFor_data();
    void statusTextFor();
    void captionWithoutStatusLeavesTheStatusAlone();
    void currentTabAgainRaisesNothing();
    void helpLoadedWhenHelpBecomesCurrent();
    void helpReadAgainOnEveryVisit();
    void helpEmptiedWhenLeavingHelp_data();
    void helpEmptiedWhenLeavingHelp();
    void otherTabsLeaveTheHelpBoxAlone();
    void helpLineBreaksBecomeLines();
    void missingHelpFileGivesEmptyText();
    void helpListsTheCommandLineControls();
    void displayCaption_data();
    void displayCaption();

private:
    // QTabWidget reports a change only when the index differs from the current one, so going to
    // the tab already shown does nothing. The reaction has finished when this returns, and the
    // tests check without waiting.
    void goTo(int index) { m_c.tabTab->setCurrentIndex(index); }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QWidget> m_window;
    // Pointers to controls living in m_window. They dangle once cleanup has destroyed the window,
    // until init fills them again.
    MainControls m_c;
    // The texts passed to the callback since the last clear, in order; comparing the whole list
    // also catches a text sent twice.
    QStringList m_statuses;
};

// The controls must exist before the switch is created over them. Nothing here keeps or deletes
// the switch; the window goes in as its last argument, the place of a Qt parent.
void TestPageSwitch::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_window = std::make_unique<QWidget>();
    m_c = MainControls();
    buildMainWindow(m_window.get(), m_c);
    m_statuses.clear();
    new PageSwitch(
        m_c, ProgramFolder(m_folder->path()), [this](const QString& text) { m_statuses << text; },
        m_window.get());
}

void TestPageSwitch::cleanup()
{
    // The window goes first, so that nothing in it outlives the folder it reads from.
    m_window.reset();
    m_folder.reset();
}

void TestPageSwitch::statusForEveryTab_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("status");
    QTest::newRow("Main")
        << 0 << "Main"
        << "Select which directories' contents you would like to process and include in your "
           "list...";
    QTest::newRow("Header") << 1 << "Header"
                            << "Use this section to add an optional header to your list (enable/disable in "
                               "Options)...";
    QTest::newRow("Body")
        << 2 << "Body"
        << "The main section. Define how the body of the list should be created. Double-click "
           "to insert tag.";
    QTest::newRow("Footer") << 3 << "Footer"
                            << "Use this section to add an optional footer to your list (enable/disable in "
                               "Options)...";
    QTest::newRow("Find && Replace")
        << 4 << "Find && Replace"
        << "Easily Find && Replace certain characters/strings/etc within filenames in this section...";
    QTest::newRow("Formatting") << 5 << "Formatting"
                                << "Define how certain things should be laid out in your created list...";
    QTest::newRow("Options") << 6 << "Options"
                             << "Configure extra options in this section and observe the real-time image "
                                "previewer during list creation...";
    QTest::newRow("Help") << 7 << "Help"
                          << "Get additional help here...";
    QTest::newRow("Filters")
        << 8 << "Filters"
        << "Choose what to leave out of your list, and how deep to go, in this section...";
}

void TestPageSwitch::statusForEveryTab()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, status);
    // Ties the row to the tab at that index, so a reordered tab fails here and not with a puzzling
    // status.
    QCOMPARE(m_c.tabTab->tabText(index), caption);
    // A new window already shows tab 0, and going there would raise nothing. Stepping to tab 1
    // first makes it a real change; the clear below then drops the status of tab 1.
    if (index == 0)
        goTo(1);
    m_statuses.clear();
    goTo(index);
    // The text goes out unchanged; showing "&&" as "&" is the status line's business.
    QCOMPARE(m_statuses, QStringList{status});
}

// The caption must match exactly: a single "&", another case or a leading blank gives an empty
// text, just as an empty caption does.
void TestPageSwitch::statusTextFor_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("status");
    QTest::newRow("known") << "Help"
                           << "Get additional help here...";
    QTest::newRow("single ampersand") << "Find & Replace" << QString();
    QTest::newRow("other case") << "help" << QString();
    QTest::newRow("blank around") << " Main" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPageSwitch::statusTextFor()
{
    QFETCH(QString, caption);
    QFETCH(QString, status);
    QCOMPARE(PageSwitch::statusTextFor(caption), status);
}

void TestPageSwitch::captionWithoutStatusLeavesTheStatusAlone()
{
    // Tab 3 was "Footer", which has a status. Renaming it shows that the text is looked up by the
    // present caption and not by the index. An empty text sent to the callback would also fail,
    // since it would be an entry in the list.
    m_c.tabTab->setTabText(3, QStringLiteral("Extras"));
    goTo(3);
    QVERIFY(m_statuses.isEmpty());
}

void TestPageSwitch::currentTabAgainRaisesNothing()
{
    goTo(2);
    // Drops the status raised by the first move to tab 2, so that the list shows just what the
    // second call does.
    m_statuses.clear();
    goTo(2);
    QVERIFY(m_statuses.isEmpty());
}

void TestPageSwitch::helpLoadedWhenHelpBecomesCurrent()
{
    // The bytes c3 a9 are one letter in UTF-8; read as Latin-1 they would show as two. The last
    // line break must survive as well.
    m_folder->write(kHelpFile, "Quorva help\nSecond line, caf\xc3\xa9\n");
    // The file is there already, but the box stays empty until the tab is opened.
    QVERIFY(m_c.txtHelp->toPlainText().isEmpty());
    goTo(kHelpTab);
    QCOMPARE(m_c.txtHelp->toPlainText(), QString::fromUtf8("Quorva help\nSecond line, caf\xc3\xa9\n"));
    QCOMPARE(m_statuses.last(), QStringLiteral("Get additional help here..."));
}

void TestPageSwitch::helpReadAgainOnEveryVisit()
{
    m_folder->write(kHelpFile, "first version");
    goTo(kHelpTab);
    QCOMPARE(m_c.txtHelp->toPlainText(), QStringLiteral("first version"));
    goTo(0);
    QVERIFY(m_c.txtHelp->toPlainText().isEmpty());
    // Changed while another tab is current: a text remembered from the first visit would show up
    // as "first version".
    m_folder->write(kHelpFile, "second version");
    goTo(kHelpTab);
    QCOMPARE(m_c.txtHelp->toPlainText(), QStringLiteral("second version"));
}

void TestPageSwitch::helpEmptiedWhenLeavingHelp_data()
{
    QTest::addColumn<int>("next");
    // One row for each tab before Help, 0 to 6.
    for (int i = 0; i < kHelpTab; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void TestPageSwitch::helpEmptiedWhenLeavingHelp()
{
    QFETCH(int, next);
    m_folder->write(kHelpFile, "help text");
    goTo(kHelpTab);
    // Without this check the test would also pass if the help had never been loaded.
    QCOMPARE(m_c.txtHelp->toPlainText(), QStringLiteral("help text"));
    goTo(next);
    QVERIFY(m_c.txtHelp->toPlainText().isEmpty());
}

void TestPageSwitch::otherTabsLeaveTheHelpBoxAlone()
{
    // Only leaving the Help tab empties the box; a change between two other tabs does not touch it.
    m_folder->write(kHelpFile, "help text");
    goTo(1);
    // A marker that no file holds: a reload would turn it into "help text", an emptying into
    // nothing.
    m_c.txtHelp->setPlainText(QStringLiteral("left as it is"));
    goTo(2);
    goTo(0);
    QCOMPARE(m_c.txtHelp->toPlainText(), QStringLiteral("left as it is"));
}

void TestPageSwitch::helpLineBreaksBecomeLines()
{
    // Holds the three kinds of line break. CR LF must count as one, or an empty line would appear
    // between "one" and "two".
    m_folder->write(kHelpFile, "one\r\ntwo\rthree\nfour");
    goTo(kHelpTab);
    QCOMPARE(m_c.txtHelp->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
    // toPlainText() writes a soft line separator as "\n" too, so the block count is what proves
    // four real lines.
    QCOMPARE(m_c.txtHelp->document()->blockCount(), 4);
}

void TestPageSwitch::helpListsTheCommandLineControls()
{
    // Uses the help file from the source tree, copied into the test folder, so a control missing
    // from the real help is noticed.
    QFile shipped(QFINDTESTDATA("../../Data/Help.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    m_folder->write(kHelpFile, shipped.readAll());
    goTo(kHelpTab);
    const QString help = m_c.txtHelp->toPlainText();
    QVERIFY(!help.contains(kControlNamesMark));
    // The name must stand as a whole word; being part of a longer name does not count. It goes
    // into the pattern unescaped, so names must be plain word characters. The failure message
    // gives the name.
    for (const QString& name : optionControlNames())
        QVERIFY2(help.contains(QRegularExpression("\\b" + name + "\\b")), qPrintable(name));
}

void TestPageSwitch::missingHelpFileGivesEmptyText()
{
    QVERIFY(!m_folder->exists(kHelpFile));
    // Puts text in the box from outside, so that an empty box afterwards proves that the visit
    // cleared it.
    m_c.txtHelp->setPlainText(QStringLiteral("stale"));
    goTo(kHelpTab);
    QVERIFY(m_c.txtHelp->toPlainText().isEmpty());
    // A missing file does not hold back the status, which still comes exactly once.
    QCOMPARE(m_statuses, QStringList{QStringLiteral("Get additional help here...")});

    // A folder where the file should be is no file either.
    goTo(0);
    // Creates a directory named Help.txt: the path now exists, but there is no text to read from
    // it.
    QVERIFY(QDir().mkpath(m_folder->filePath(kHelpFile)));
    goTo(kHelpTab);
    QVERIFY(m_c.txtHelp->toPlainText().isEmpty());
}

void TestPageSwitch::displayCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("doubled") << "Find && Replace"
                             << "Find & Replace";
    QTest::newRow("status text") << "Easily Find && Replace certain characters"
                                 << "Easily Find & Replace certain characters";
    QTest::newRow("single stays") << "/music/Rock & Roll/"
                                  << "/music/Rock & Roll/";
    // Pairs are taken from left to right in a single pass: "&&&&" is two pairs and gives "&&".
    // Repeating the replacement would wrongly leave one "&".
    QTest::newRow("four") << "a&&&&b"
                          << "a&&b";
    // The first two become one "&" and the third stays, so three give "&&" as well.
    QTest::newRow("three") << "a&&&b"
                           << "a&&b";
    QTest::newRow("none") << "Waiting ..."
                          << "Waiting ...";
    QTest::newRow("empty") << QString() << QString();
}

void TestPageSwitch::displayCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    // The leading :: is needed because this slot has the same name and hides the free function.
    QCOMPARE(::displayCaption(caption), shown);
}

QTEST_MAIN(TestPageSwitch)
#include "tst_pageswitch.moc"
