// The main window by keyboard and for assistive tools: an accessible name on every control, Tab
// through each page in reading order, Enter on a tag row, and a status line that is never cut
// without saying so.

#include "mainwindow/ImagePreview.h"
#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/Captions.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownText.h"
#include "support/TestFolder.h"
#include "widgets/StatusLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>
#include <iterator>
#include <memory>

namespace {

// Index of the Body page in tabTab. It has to agree with the "Body" row of the Tab order test and
// with its place in the page names of the Alt letter test.
constexpr int kBodyTab = 2;

// Asks Qt's accessibility interface, which is what assistive tools hear, instead of the widget's
// property, so a name that the interface derives from a caption counts too. A widget without an
// interface gives an empty string, which the callers' checks then report.
QString accessibleName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// Masks the policy because the stronger policies contain the Tab bit: StrongFocus and WheelFocus
// pass, ClickFocus and NoFocus do not.
bool takesTabFocus(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

// Drives the real window with focus, key and tooltip events and checks the result in the widgets
// and in the files on disk. Qt Test pairs a slot with its "_data" slot by name and runs init() and
// cleanup() around each row, so every row starts with a fresh folder and window. Pages are
// addressed by tab index and controls by object name, so moving a tab or renaming a control means
// changing the rows here.
class TestKeyboardAccess : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void everyControlHasAnAccessibleName();
    void captionsAndLabelsNameTheirControls_data();
    void captionsAndLabelsNameTheirControls();
    void tabGoesThroughEachPageInOrder_data();
    void tabGoesThroughEachPageInOrder();
    void tabKeysWalkTheFindReplacePage();
    void enterOnATagRowInsertsTheTag_data();
    void enterOnATagRowInsertsTheTag();
    void longStatusElidedWithTheWholeTextAsTooltip();
    void controlQClosesWithTheUsualShutDown();
    void altLettersOncePerPage_data();
    void altLettersOncePerPage();
    void altLetterReachesItsControl_data();
    void altLetterReachesItsControl();

private:
    void showActive();
};

void TestKeyboardAccess::init()
{
    setUpFolder();
    // The theme exists before the window opens, and the tag row test counts on its body being
    // loaded: "ab" leaves a spot between two letters where an inserted tag shows up exactly.
    m_folder->write("Themes/Work.txt", "[Body]\r\nBody Main=ab\r\n");
    openWindow();
}

void TestKeyboardAccess::cleanup()
{
    tearDown();
}

// Each test that sends keys, reads the focus or measures what is drawn calls this first. Without
// an active window QApplication::focusWidget() is null and key presses have no target.
void TestKeyboardAccess::showActive()
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKeyboardAccess::everyControlHasAnAccessibleName()
{
    // Every control that can take the focus, and every picture or status it shows.
    int named = 0;
    // findChildren() goes down through all levels, so controls on pages that are not in front are
    // checked as well and no page has to be selected.
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands its focus on, so the proxy is the one that needs a
        // name. Direct children of a scroll area, such as its viewport, are inner parts; the area
        // itself carries the name. The cast cannot give null, since each widget found here has a
        // widget above it.
        const bool control = takesTabFocus(w) && !w->focusProxy() &&
                             !qobject_cast<QWidget*>(w->parent())->inherits("QAbstractScrollArea");
        // The picture and the status line take no focus, so they are let in by identity.
        if (!control && w != static_cast<QWidget*>(c().imgDimensions) && w != c().labStatus)
            continue;
        // A drop-down list tells its value as its name to the Linux accessibility bus, and its
        // label through its own name and the label's buddy.
        const QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : accessibleName(w);
        // A name of spaces alone counts as missing. The message gives object name and class
        // because one test covers all controls and no row name tells them apart.
        QVERIFY2(!name.trimmed().isEmpty(),
                 qPrintable(w->objectName() + " (" + w->metaObject()->className() + ")"));
        ++named;
    }
    // Keeps the loop from passing because it found next to nothing, for example if the focus test
    // above stopped matching.
    QVERIFY2(named >= 50, qPrintable(QString::number(named)));
}

void TestKeyboardAccess::captionsAndLabelsNameTheirControls_data()
{
    // The first column is an object name, the second the exact name expected: plain words, without
    // a shortcut mark or a colon.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("a button by its caption") << "cmdDoList"
                                             << "Create List";
    QTest::newRow("the preview button") << "cmdPreview"
                                        << "Preview";
    QTest::newRow("a check box by its caption") << "chkStripFileExtensions"
                                                << "Strip file extensions";
    QTest::newRow("a drop-down list by its label") << "cboConvertCase"
                                                   << "Convert Case To";
    QTest::newRow("the order by its label") << "cboSortOrder"
                                            << "Sort by";
    QTest::newRow("the theme list by its label") << "cboTheme"
                                                 << "Theme";
    QTest::newRow("a format by its label") << "txtFormattingFileNumber"
                                           << "File Number";
    // The two boxes read as one sentence, so the box for the text to find is named "Replace" and
    // the next one "Replace with".
    QTest::newRow("the find text by its label") << "txtFind"
                                                << "Replace";
    QTest::newRow("the replace text by the sentence") << "txtReplace"
                                                      << "Replace with";
    QTest::newRow("a template by its tab") << "txtBody"
                                           << "Body";
    QTest::newRow("a width by what it holds") << "txtFormattingFilenameWidths"
                                              << "Filename width";
    QTest::newRow("the list file") << "txtOutputFile"
                                   << "List file";
    QTest::newRow("the separator by its label") << "txtSeparator"
                                                << "Between files";
    QTest::newRow("the escaping by its label") << "cboEscapeValues"
                                               << "Escape values";
    QTest::newRow("the directory list") << "lvwDirectories"
                                        << "Directories";
}

void TestKeyboardAccess::captionsAndLabelsNameTheirControls()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* w = m_window->findChild<QWidget*>(control);
    QVERIFY(w);
    // The property itself must be set; a name that the interface merely derives is not enough. The
    // second comparison shows that the interface passes the same name on.
    QCOMPARE(w->accessibleName(), name);
    if (!qobject_cast<QComboBox*>(w))
        QCOMPARE(accessibleName(w), name);
}

void TestKeyboardAccess::tabGoesThroughEachPageInOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    // These controls sit under the tabs and stay visible on every page, so each row ends with
    // them. A control added there belongs in this one list.
    const QStringList below = {"cboTheme", "cmdThemeNew", "cmdThemeLoad", "cmdThemeSave", "cmdDoList"};
    // Only controls that are enabled in a freshly opened window are listed, since the walk leaves
    // out disabled ones.
    QTest::newRow("Main") << 0
                          << QStringList{"txtOutputFile",
                                         "cmdSaveList",
                                         "lvwDirectories",
                                         "cmdSelectDir",
                                         "cmdRemoveSelectedDirectories",
                                         "cmdRemoveAllDirectories",
                                         "cboSortOrder",
                                         "chkSortDescending",
                                         "chkRecurseDirectories"} +
                                 below;
    QTest::newRow("Header") << 1 << QStringList{"txtHeader", "txtFolderHeader"} + below;
    QTest::newRow("Body") << 2 << QStringList{"txtBody", "cmdPreview", "txtSeparator", "lvwCodes"} + below;
    QTest::newRow("Footer") << 3 << QStringList{"txtFooter", "txtFolderFooter"} + below;
    QTest::newRow("Find & Replace")
        << 4
        << QStringList{"txtFind", "txtReplace", "cmdAddFindAndReplace", "cmdRemoveSelected", "cmdRemoveAll",
                       "lvwFind", "lvwReplace"} +
               below;
    // Each of the five widths is followed directly by its check box; the formats come after all
    // the pairs.
    QTest::newRow("Formatting") << 5
                                << QStringList{"txtFormattingFilenameWidths",
                                               "chkForceFilenameWidths",
                                               "txtFormattingFilesizeWidths",
                                               "chkFormattingFilesizeWidths",
                                               "txtFormattingFilesizeTotalWidths",
                                               "chkFormattingFilesizeTotalWidths",
                                               "txtFormattingDirectoryWidth",
                                               "chkForceDirectoryWidths",
                                               "txtFormattingThemeWidth",
                                               "chkForceThemeWidths",
                                               "txtFormattingFilesize",
                                               "txtFormattingFilesizeTotal",
                                               "txtFormattingFileNumber",
                                               "txtFormattingDate",
                                               "txtFormattingTime",
                                               "txtFormattingIndent"} +
                                       below;
    QTest::newRow("Options") << 6
                             << QStringList{"chkInsertHeader",
                                            "chkInsertFooter",
                                            "chkViewList",
                                            "chkImagePreview",
                                            "chkProgressStatus",
                                            "cboEscapeValues",
                                            "cboLineEnds",
                                            "txtListExtension",
                                            "chkStripFileExtensions",
                                            "chkConvertUnderscoresToSpaces",
                                            "chkConvert20ToSpace",
                                            "cboConvertCase"} +
                                    below;
    QTest::newRow("Help") << 7 << QStringList{"txtHelp"} + below;
    QTest::newRow("Filters") << 8
                             << QStringList{"txtExclude",    "txtInclude", "chkSkipHidden",
                                            "txtSizeFrom",   "txtSizeTo",  "txtModifiedFrom",
                                            "txtModifiedTo", "txtDepth",   "chkListEmptyFolders"} +
                                    below;
}

void TestKeyboardAccess::tabGoesThroughEachPageInOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    showActive();
    // The page has to be in front before the walk, because controls on the other pages count as
    // not visible and are left out.
    c().tabTab->setCurrentIndex(page);
    QCoreApplication::processEvents();

    // The widgets that Tab stops at, in the window's focus chain, from the tab strip on: what
    // focusNextChild() walks, without the template editors keeping the Tab key for themselves.
    QTabBar* strip = c().tabTab->tabBar();
    QStringList walked;
    // The focus chain is a ring through all the window's widgets. Starting behind the tab strip
    // and stopping on return to it visits each widget once and leaves the strip itself out of the
    // result.
    for (QWidget* w = strip->nextInFocusChain(); w != strip; w = w->nextInFocusChain()) {
        QVERIFY(w);
        // The chain also holds widgets where Tab does not stop. With the Header page in front it
        // still passes lvwDirectories, which isVisibleTo() rejects because its page is hidden.
        if (takesTabFocus(w) && w->isVisibleTo(m_window.get()) && w->isEnabled() && !w->focusProxy() &&
            w->window() == m_window.get())
            walked << w->objectName();
        // If the ring closed without meeting the strip, the same names would be listed again and
        // again; the limit turns that into a failure.
        QVERIFY(walked.size() <= 200);
    }
    QCOMPARE(walked, order);
}

// Sends real key presses where the previous test only reads the chain, so a control on this page
// that kept Tab for itself would show here.
void TestKeyboardAccess::tabKeysWalkTheFindReplacePage()
{
    showActive();
    c().tabTab->setCurrentIndex(4);
    c().txtFind->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    // Seven presses give eight names: the seven controls of the page and then cboTheme, the first
    // one below the tabs. Each press goes to whichever widget has the focus by then.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, (QStringList{"txtFind", "txtReplace", "cmdAddFindAndReplace", "cmdRemoveSelected",
                                  "cmdRemoveAll", "lvwFind", "lvwReplace", "cboTheme"}));
    // One step back from cboTheme must lead to the page's last control, so the order holds in
    // reverse too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), c().lvwReplace);
}

void TestKeyboardAccess::enterOnATagRowInsertsTheTag_data()
{
    // The row numbers follow the order of the tag list, headings and blank rows included, so an
    // entry added above one of them shifts it. With the caret between "a" and "b", row 0 turns
    // "ab" into "a%filenameb", while a blank row or a heading must leave "ab" alone.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("body");
    QTest::newRow("Return on the first row") << 0 << int(Qt::Key_Return) << "a%filenameb";
    QTest::newRow("Enter of the keypad") << 11 << int(Qt::Key_Enter) << "a%filesizeTotalKBb";
    QTest::newRow("below a heading") << 19 << int(Qt::Key_Return) << "a%mp3_titleb";
    QTest::newRow("a blank row") << 17 << int(Qt::Key_Return) << "ab";
    QTest::newRow("a heading") << 25 << int(Qt::Key_Return) << "ab";
}

void TestKeyboardAccess::enterOnATagRowInsertsTheTag()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QString, body);
    c().tabTab->setCurrentIndex(kBodyTab);
    showActive();
    // textCursor() returns a copy; the editor's caret moves only when the copy is set back.
    QTextCursor cursor = c().txtBody->textCursor();
    cursor.setPosition(1);
    c().txtBody->setTextCursor(cursor);
    // Qt reports the keypad's Enter with KeypadModifier, so the press is sent the way a real
    // keyboard delivers it.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

    // Reached by keyboard: Tab from the preview button past the separator to the list.
    c().cmdPreview->setFocus();
    QTest::keyClick(c().cmdPreview, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), c().lvwCodes);
    c().lvwCodes->setCurrentRow(row);
    QTest::keyClick(c().lvwCodes, Qt::Key(key), modifiers);

    QCOMPARE(c().txtBody->toPlainText(), body);
    // The caret ends right behind the tag: "a%filenameb" has 11 characters, so it stands at 10,
    // before the "b". Where nothing is inserted, "ab" gives 1, the place it started from.
    QCOMPARE(c().txtBody->textCursor().position(), body.size() - 1);
    // Focus and current row stay put, so a keyboard user can go straight on to another tag.
    QCOMPARE(QApplication::focusWidget(), c().lvwCodes);
    QCOMPARE(c().lvwCodes->currentRow(), row);
    // The edit must already be in the theme file, with no save step in between. The "<missing>"
    // default tells an absent key from an empty body.
    const QString stored =
        INI::ReadIniWhole("Body", "Body Main", "<missing>", m_folder->filePath("Themes/Work.txt"));
    QCOMPARE(stored, body);
}

void TestKeyboardAccess::controlQClosesWithTheUsualShutDown()
{
    showActive();
    // Picks the page whose index is expected in the settings file at the end.
    m_window->controls().tabTab->setCurrentIndex(4);
    bool closed = false;
    connect(m_window.get(), &WMain::closed, this, [&] { closed = true; });
    // The key goes to the Body editor while another page is in front, so the shortcut has to work
    // for the window as a whole. The checks follow without waiting, which means the close must
    // happen within the key press.
    QTest::keyClick(m_window->controls().txtBody, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(closed);
    QVERIFY(!m_window->isVisible());
    // The settings are written as at any close.
    QCOMPARE(INI::ReadIni("Settings", "Selected Tab", "", m_folder->filePath("Settings/Quorva.ini")),
             QString("4"));
}

void TestKeyboardAccess::longStatusElidedWithTheWholeTextAsTooltip()
{
    showActive();
    // isElided() and shownText() belong to StatusLabel, so the control must really be one.
    auto* status = qobject_cast<StatusLabel*>(c().labStatus);
    QVERIFY(status);

    m_window->Status(QStringLiteral("List created, with 0 error(s) encountered..."));
    QVERIFY(!status->isElided());
    QCOMPARE(status->toolTip(), QStringLiteral("The status line..."));

    // Twelve times 22 characters make a path of more than 264, too wide for the line.
    const QString path = "/home/anna/" + QString("Very Long Folder Name/").repeated(12) + "list.txt";
    const QString whole = "The list could not be written to " + path + " (No space left on device).";
    m_window->Status(whole);
    // Only the drawn text is shortened. text() and the accessible name keep the whole message, so
    // code and assistive tools never get the cut one.
    QCOMPARE(status->text(), whole);
    QVERIFY(status->isElided());
    const QString shown = status->shownText();
    // Looks for the ellipsis character. As the start and the end must both survive, the cut falls
    // in the middle, inside the path, and the reason for the failure stays readable.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith("The list could not"));
    QVERIFY(shown.endsWith("(No space left on device)."));
    // Measured in the label's own font against the area inside its margins, which is the room the
    // text really has.
    QVERIFY(status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width());
    QCOMPARE(accessibleName(status), whole);

    // Hovering shows the whole text.
    const QPoint at = status->rect().center();
    // The event is sent directly, so the test needs neither a mouse move nor the usual hover
    // delay.
    QHelpEvent hover(QEvent::ToolTip, at, status->mapToGlobal(at));
    QCoreApplication::sendEvent(status, &hover);
    QTRY_VERIFY(shownToolTip());
    QCOMPARE(shownText(shownToolTip()).trimmed(), whole);
    QToolTip::hideText();

    // A short text again: shown whole, with the label's own tooltip.
    m_window->Status(QStringLiteral("Waiting ..."));
    QVERIFY(!status->isElided());
    QCOMPARE(status->shownText(), QStringLiteral("Waiting ..."));
}

void TestKeyboardAccess::altLettersOncePerPage_data()
{
    QTest::addColumn<int>("page");
    // In tab order, because the position in this array is the page index that the test selects;
    // the names only label the rows.
    const char* pages[] = {"Main",       "Header",  "Body", "Footer", "Find & Replace",
                           "Formatting", "Options", "Help", "Filters"};
    for (int page = 0; page < int(std::size(pages)); ++page)
        QTest::newRow(pages[page]) << page;
}

void TestKeyboardAccess::altLettersOncePerPage()
{
    QFETCH(int, page);
    showActive();
    c().tabTab->setCurrentIndex(page);
    QCoreApplication::processEvents();
    // What the page shows, the row below the tabs and the tab strip: every letter Alt can press
    // there, each taken once; every button and check box of the page has one.
    QHash<QChar, QString> taken;
    // Tabs, buttons and labels share one table, since Alt and a letter reaches them all alike. A
    // second owner of a letter fails with both names in the message. The table is new for each
    // page, so E may serve "Escape values" on Options and "Exclude" on Filters.
    const auto take = [&](const QString& caption, const QString& who) {
        const QChar letter = altLetter(caption);
        if (letter.isNull())
            return;
        QVERIFY2(!taken.contains(letter),
                 qPrintable(QString("%1: %2 and %3").arg(letter, taken[letter], who)));
        taken.insert(letter, who);
    };
    // All tabs are entered whatever page is in front, as the strip is always shown; no page may
    // reuse a tab's letter.
    for (int tab = 0; tab < c().tabTab->count(); ++tab)
        take(c().tabTab->tabText(tab), "tab " + c().tabTab->tabText(tab));
    int buttons = 0;
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        // Leaves out the controls of hidden pages and widgets that live in a window of their own.
        if (!w->isVisibleTo(m_window.get()) || w->window() != m_window.get())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QVERIFY2(!altLetter(button->text()).isNull(), qPrintable(w->objectName()));
            take(button->text(), w->objectName());
            ++buttons;
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            // A label's letter works only through its buddy, so labels without one are passed
            // over.
            take(label->text(), w->objectName());
        }
    }
    // The row below the tabs alone has four buttons, three for themes and cmdDoList, so even a
    // page without buttons such as Help reaches this number.
    QVERIFY(buttons >= 4);
}

void TestKeyboardAccess::altLetterReachesItsControl_data()
{
    // "toggles" marks the check boxes: their letter moves the focus and also flips the state,
    // while a label's letter only moves the focus to its buddy. A row with true must name a
    // QCheckBox, because the test then reads its state.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("Main: a check box") << 0 << int(Qt::Key_C) << "chkRecurseDirectories" << true;
    QTest::newRow("Main: a label's list") << 0 << int(Qt::Key_B) << "cboSortOrder" << false;
    QTest::newRow("Find & Replace: with") << 4 << int(Qt::Key_W) << "txtReplace" << false;
    QTest::newRow("Formatting: Time") << 5 << int(Qt::Key_M) << "txtFormattingTime" << false;
    QTest::newRow("Options: a digit") << 6 << int(Qt::Key_2) << "chkConvert20ToSpace" << true;
    QTest::newRow("Options: a label's list") << 6 << int(Qt::Key_E) << "cboEscapeValues" << false;
    QTest::newRow("Filters: Exclude") << 8 << int(Qt::Key_E) << "txtExclude" << false;
    QTest::newRow("Help: the theme list below") << 7 << int(Qt::Key_T) << "cboTheme" << false;
}

void TestKeyboardAccess::altLetterReachesItsControl()
{
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(QString, control);
    QFETCH(bool, toggles);
    showActive();
    c().tabTab->setCurrentIndex(page);
    // The focus starts on the strip, which is no row's target, so reaching the target proves that
    // the key moved it.
    c().tabTab->tabBar()->setFocus();
    QCoreApplication::processEvents();
    auto* target = m_window->findChild<QWidget*>(control);
    QVERIFY(target);
    auto* box = qobject_cast<QCheckBox*>(target);
    // The state is compared with its opposite later, so the rows do not depend on a box's default.
    // For other controls this is false and stays unused.
    const bool before = box && box->isChecked();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    if (toggles)
        QTRY_COMPARE(box->isChecked(), !before);
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it brings in the
// meta-object code of a Q_OBJECT class declared in a .cpp file; the program would not link without
// it.
QTEST_MAIN(TestKeyboardAccess)
#include "tst_keyboardaccess.moc"
