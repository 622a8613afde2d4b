// Tests of the main window's controls: names, kinds, captions, defaults, tooltips, states and
// a layout in which every text is whole.

#include "mainwindow/ImagePreview.h"
#include "mainwindow/MainControls.h"
#include "mainwindow/PageSwitch.h"
#include "run/StatusText.h"
#include "settings/ProgramFolder.h"
#include "support/Captions.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// Marks a table row whose control has no check state. The real values are 0 and 1, so -1 cannot be
// taken for either, and controls() skips its check state comparison when it sees it.
constexpr int kNotACheckBox = -1;

// The visible text of a control: caption, title or content.
QString textOf(const QWidget* w)
{
    // QAbstractButton covers both push buttons and check boxes, so one test serves both, with
    // labels joined to it. The result is what shownCaptionOf returns, and the text column of the
    // controls table has to be written in that form.
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w))
        return shownCaptionOf(w);
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return edit->toPlainText();
    // A combo box answers with its current entry, which is empty while its list is empty. That is
    // why the table expects "Name" for cboSortOrder and an empty text for cboTheme.
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    // Frames, tab widgets, lists and other kinds not asked for above give a null string. QString
    // compares null and empty as equal, so the table's "" matches it.
    return {};
}

} // namespace

// Each test gets a freshly built window from init() and loses it in cleanup(), so no test sees
// sizes, texts or focus left by another. The checks come in two groups: those on properties work
// on the window unshown, while those on geometry first call showWindow() or showGrownWindow(),
// because places and sizes count only once the pages are laid out. Controls are reached through
// the pointers in m_c, through controlsByName(), or by object name in the window.
class TestMainWindowLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each data row of
    // one that has a _data function. A test with five rows therefore builds five windows.
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void everyControlIsListed();
    void listSelection_data();
    void listSelection();
    void textBoxes();
    void tabCaptions();
    void windowGrowsFromItsDesignedSize();
    void smallerWindowScrollsItsPage();
    void placesFollowTheDesign_data();
    void placesFollowTheDesign();
    void growthGoesToListsAndEditors_data();
    void growthGoesToListsAndEditors();
    // The three size checks share one table. Qt Test looks up the rows by the function name plus
    // _data, so each check needs its own forwarding slot.
    void textsAreWhole_data() { windowSizes(); }
    void textsAreWhole();
    void controlsLieInsideTheirParents_data() { windowSizes(); }
    void controlsLieInsideTheirParents();
    void siblingsDoNotOverlap_data() { windowSizes(); }
    void siblingsDoNotOverlap();
    void screenshots();

private:
    void showWindow();
    // The window at its designed size and grown, for the checks that hold at every size.
    static void windowSizes();
    // Shows the window grown by the "growth" column of the current test, where it has one.
    void showGrownWindow();
    // Maps object names to the widgets that m_c points to. It is built anew on each call, so it
    // reflects the window of the current test.
    QHash<QString, QWidget*> controlsByName() const;

    // Owns the window, and through Qt's parent and child relation the controls inside it.
    std::unique_ptr<QWidget> m_window;
    // Plain pointers into m_window's widget tree, filled by buildMainWindow(). They are valid only
    // between init() and cleanup().
    MainControls m_c;
};

void TestMainWindowLayout::init()
{
    // Clears the pointers of the previous, already deleted window first. A control that
    // buildMainWindow() failed to set would otherwise keep an old address instead of showing up as
    // unset.
    m_c = MainControls();
    m_window = std::make_unique<QWidget>();
    buildMainWindow(m_window.get(), m_c);
}

void TestMainWindowLayout::cleanup()
{
    // Deletes the window and its children at the end of each test or row. The pointers in m_c
    // dangle from here until the next init() replaces them.
    m_window.reset();
}

// Shows the window, waits until the window system has exposed it, then makes every tab current
// once. The loop runs from the last tab to the first for two reasons: the start page is already
// current, so beginning elsewhere makes each step a real change, and the test goes on with page 0
// in front.
void TestMainWindowLayout::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A tab page is laid out when it is first current.
    for (int i = m_c.tabTab->count() - 1; i >= 0; --i)
        m_c.tabTab->setCurrentIndex(i);
}

// Rows are differences from the designed size, not absolute sizes, because the designed size
// depends on the scale the window was built at. With a design of 493 by 304, "wider" gives 993 by
// 304 and the small screen row gives 343 by 204.
void TestMainWindowLayout::windowSizes()
{
    QTest::addColumn<QSize>("growth");
    QTest::newRow("designed") << QSize(0, 0);
    QTest::newRow("wider") << QSize(500, 0);
    QTest::newRow("taller") << QSize(0, 400);
    QTest::newRow("maximised on a large screen") << QSize(1200, 700);
    // A screen smaller than the design (a large scale): the window is smaller, its page is not.
    QTest::newRow("smaller, on a small screen") << QSize(-150, -100);
}

// Needs a "growth" column of type QSize in the current test's data, as windowSizes() provides. On
// return the window has the new size, every page has been laid out at it, and page 0 is current.
void TestMainWindowLayout::showGrownWindow()
{
    QFETCH(QSize, growth);
    showWindow();
    // The minimum size stands for the designed size here; windowGrowsFromItsDesignedSize() checks
    // that the two are equal. It must be read before the next statement lowers it. For positive
    // growth boundedTo() leaves the minimum as it was; for (-150, -100) it becomes the smaller
    // size, without which resize() would be held at the old minimum.
    const QSize size = m_window->minimumSize() + growth;
    // Only where no screen holds it does the window give way, as the on-screen keeper lets it.
    m_window->setMinimumSize(m_window->minimumSize().boundedTo(size));
    m_window->resize(size);
    // The window system may apply a resize late, so the comparison is retried until it holds or
    // times out. Measuring earlier could read the old geometry.
    QTRY_COMPARE(m_window->size(), size);
    // Every page is laid out at the new size.
    for (int i = m_c.tabTab->count() - 1; i >= 0; --i) {
        // A page that is not current may still have the geometry of the former size. Making it
        // current and handling the pending events brings its layout up to date before the caller
        // measures it.
        m_c.tabTab->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
}

QHash<QString, QWidget*> TestMainWindowLayout::controlsByName() const
{
    const MainControls& c = m_c;
    // This list is written by hand: a control added to MainControls has to be added here too,
    // together with the count in everyControlIsListed() and a row in controls_data(). The checks
    // for whole texts, for overlap and for lying inside the parent go through this list.
    const QList<QWidget*> all = {
        c.fraMain,
        c.tabTab,
        c.labTheme,
        c.cboTheme,
        c.cmdThemeNew,
        c.cmdThemeLoad,
        c.cmdThemeSave,
        c.cmdDoList,
        c.labStatus,
        c.txtOutputFile,
        c.cmdSaveList,
        c.lvwDirectories,
        c.cmdSelectDir,
        c.cmdRemoveSelectedDirectories,
        c.cmdRemoveAllDirectories,
        c.chkRecurseDirectories,
        c.labSortOrder,
        c.cboSortOrder,
        c.chkSortDescending,
        c.txtHeader,
        c.txtBody,
        c.cmdPreview,
        c.lvwCodes,
        c.txtFooter,
        c.Label2,
        c.txtFind,
        c.Label3,
        c.txtReplace,
        c.cmdAddFindAndReplace,
        c.cmdRemoveSelected,
        c.cmdRemoveAll,
        c.lvwFind,
        c.Label4,
        c.lvwReplace,
        c.Frame3,
        c.txtFormattingFilenameWidths,
        c.chkForceFilenameWidths,
        c.txtFormattingFilesizeWidths,
        c.chkFormattingFilesizeWidths,
        c.txtFormattingFilesizeTotalWidths,
        c.chkFormattingFilesizeTotalWidths,
        c.txtFormattingDirectoryWidth,
        c.chkForceDirectoryWidths,
        c.txtFormattingThemeWidth,
        c.chkForceThemeWidths,
        c.Frame2,
        c.txtFormattingFilesize,
        c.Label5,
        c.txtFormattingFilesizeTotal,
        c.Label7,
        c.txtFormattingFileNumber,
        c.Label8,
        c.txtFormattingDate,
        c.Label9,
        c.txtFormattingTime,
        c.Label10,
        c.chkInsertHeader,
        c.chkInsertFooter,
        c.chkViewList,
        c.chkImagePreview,
        c.chkProgressStatus,
        c.imgDimensions,
        c.Frame1,
        c.chkStripFileExtensions,
        c.chkConvertUnderscoresToSpaces,
        c.chkConvert20ToSpace,
        c.Label1,
        c.cboConvertCase,
        c.Label6,
        c.txtHelp,
    };
    // Keyed by the widget's own object name, not by the member's name. Unset pointers are left out
    // and a repeated name replaces the earlier entry, so either mistake makes the map smaller,
    // which everyControlIsListed() notices.
    QHash<QString, QWidget*> byName;
    for (QWidget* w : all) {
        if (w)
            byName.insert(w->objectName(), w);
    }
    return byName;
}

// One row for each control, with its name, exact class, text, tooltip, check state and enabled
// state as they stand right after building. Texts are compared character for character, so a
// changed caption or tooltip in the window needs the same change here.
void TestMainWindowLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("checked");
    QTest::addColumn<bool>("enabled");

    // Plain C strings keep the table short; they become QString only when the rows are added
    // below. The field order must match the order of the columns, since values are streamed by
    // position.
    struct Row {
        const char* name;
        const char* className;
        const char* text;
        const char* tooltip;
        int checked;
        bool enabled;
    };
    const int no = kNotACheckBox;
    const Row rows[] = {
        {"fraMain", "QFrame", "", "", no, true},
        {"tabTab", "QTabWidget", "", "", no, true},
        {"labTheme", "QLabel", "Theme", "", no, true},
        {"cboTheme", "QComboBox", "",
         "Contains a list of all the themes in Quorva/Themes - each theme contains it's own individual "
         "settings",
         no, true},
        {"cmdThemeNew", "QPushButton", "New Theme", "Create a new theme", no, true},
        {"cmdThemeLoad", "QPushButton", "Load Theme", "Load a theme using the file browser", no, true},
        {"cmdThemeSave", "QPushButton", "Save Theme",
         "Save the current theme to another directory using the save file browser", no, true},
        {"cmdDoList", "QPushButton", "Create List", "Create your list using the specified options!", no,
         true},
        {"labStatus", "StatusLabel", "Waiting ...", "The status line...", no, true},
        {"txtOutputFile", "QLineEdit", "", "", no, true},
        {"cmdSaveList", "QPushButton", "Save List", "This is where your created list will be saved", no,
         true},
        {"lvwDirectories", "QListWidget", "", "", no, true},
        {"cmdSelectDir", "QPushButton", "Add Directory", "Add a directory to scan", no, true},
        {"cmdRemoveSelectedDirectories", "QPushButton", "Remove Selected", "Remove the selected directories",
         no, true},
        {"cmdRemoveAllDirectories", "QPushButton", "Remove All", "Remove all the directories", no, true},
        {"chkRecurseDirectories", "QCheckBox", "Recurse Directories", "List the files of every subfolder too",
         0, true},
        {"labSortOrder", "QLabel", "Sort by", "", no, true},
        {"cboSortOrder", "QComboBox", "Name", "The order of the files inside each folder", no, true},
        {"chkSortDescending", "QCheckBox", "Descending", "Reverse the order", 0, true},
        {"txtHeader", "QPlainTextEdit", "", "", no, true},
        {"txtBody", "QPlainTextEdit", "", "", no, true},
        {"cmdPreview", "QPushButton", "Preview",
         "Show what Create List would write for the first files, while you type", no, true},
        {"lvwCodes", "QListWidget", "", "", no, true},
        {"txtFooter", "QPlainTextEdit", "", "", no, true},
        {"Label2", "QLabel", "Replace", "", no, true},
        {"txtFind", "QLineEdit", "", "", no, true},
        {"Label3", "QLabel", "with", "", no, true},
        {"txtReplace", "QLineEdit", "", "", no, true},
        {"cmdAddFindAndReplace", "QPushButton", "Add", "Add the new Find and Replace entry", no, true},
        {"cmdRemoveSelected", "QPushButton", "Remove selected",
         "Remove the selected Find and Replace entries", no, true},
        {"cmdRemoveAll", "QPushButton", "Remove all", "Remove all the Find and Replace entries", no, true},
        {"lvwFind", "QListWidget", "", "", no, true},
        {"Label4", "QLabel", "with", "", no, true},
        {"lvwReplace", "QListWidget", "", "", no, true},
        {"Frame3", "QGroupBox", "Widths", "", no, true},
        {"txtFormattingFilenameWidths", "QLineEdit", "35", "", no, true},
        {"chkForceFilenameWidths", "QCheckBox", "Force filename widths", "", 0, true},
        {"txtFormattingFilesizeWidths", "QLineEdit", "35", "", no, true},
        {"chkFormattingFilesizeWidths", "QCheckBox", "Force filesize widths", "", 0, true},
        {"txtFormattingFilesizeTotalWidths", "QLineEdit", "35", "", no, true},
        {"chkFormattingFilesizeTotalWidths", "QCheckBox", "Force filesize total widths", "", 0, true},
        {"txtFormattingDirectoryWidth", "QLineEdit", "45", "", no, true},
        {"chkForceDirectoryWidths", "QCheckBox", "Force Directory widths", "", 0, true},
        {"txtFormattingThemeWidth", "QLineEdit", "12", "", no, true},
        {"chkForceThemeWidths", "QCheckBox", "Force Theme width", "", 0, true},
        {"Frame2", "QGroupBox", "Formatting", "", no, true},
        {"txtFormattingFilesize", "QLineEdit", "###,###,##0", "", no, true},
        {"Label5", "QLabel", "Filesize", "", no, true},
        {"txtFormattingFilesizeTotal", "QLineEdit", "###,###,##0", "", no, true},
        {"Label7", "QLabel", "Filesize Total", "", no, true},
        {"txtFormattingFileNumber", "QLineEdit", "000", "", no, true},
        {"Label8", "QLabel", "File Number", "", no, true},
        {"txtFormattingDate", "QLineEdit", "dd/mm/yyyy", "", no, true},
        {"Label9", "QLabel", "Date", "", no, true},
        {"txtFormattingTime", "QLineEdit", "HH:MM", "", no, true},
        {"Label10", "QLabel", "Time", "", no, true},
        {"chkInsertHeader", "QCheckBox", "Insert header", "", 1, true},
        {"chkInsertFooter", "QCheckBox", "Insert footer",
         "Attach the contents of the FOOTER tab to the bottom of the created list", 1, true},
        {"chkViewList", "QCheckBox", "View created list",
         "View the list once when it has finished being created", 1, true},
        {"chkImagePreview", "QCheckBox", "Enable Image preview",
         "If the currently processed file is an image, then display it in the image preview below", 1, true},
        {"chkProgressStatus", "QCheckBox", "Enable progress status",
         "Display which file is currently being processed in the status bar at the bottom of the window", 1,
         true},
        {"imgDimensions", "ImagePreview", "", "Image Preview", no, true},
        {"Frame1", "QGroupBox", "Filenames", "", no, true},
        {"chkStripFileExtensions", "QCheckBox", "Strip file extensions",
         "Strip all file extensions from the created list", 0, true},
        {"chkConvertUnderscoresToSpaces", "QCheckBox", "Convert underscores to spaces",
         "Convert all filename underscores to spaces", 0, true},
        {"chkConvert20ToSpace", "QCheckBox", "Convert %20 to space",
         "Convert 'internet spaces' to true spaces in all filenames", 0, true},
        {"Label1", "QLabel", "Convert Case To", "", no, true},
        {"cboConvertCase", "QComboBox", "", "Modify the case of filenames", no, true},
        {"Label6", "QLabel", "Not sure what's what? Then read the following for more information ...", "", no,
         true},
        {"txtHelp", "QPlainTextEdit", "", "", no, true},
    };
    for (const Row& r : rows) {
        // The control's name is also the row's name, so a failure report says which control is
        // wrong and a single control can be run from the command line. The order of the <<
        // operands follows the addColumn calls above.
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.className)
                              << QString::fromUtf8(r.text) << QString::fromUtf8(r.tooltip) << r.checked
                              << r.enabled;
    }
}

void TestMainWindowLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    QFETCH(int, checked);
    QFETCH(bool, enabled);

    // The search goes through the whole widget tree, so exactly one hit also proves that the name
    // is unique in the window. A missing control gives 0 and a doubled name 2.
    const QList<QWidget*> found = m_window->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    // Ties the two ways of finding a control together: the widget with this name in the window
    // must be the one m_c points to. If no pointer leads to that name, value() returns null and
    // the comparison fails.
    QCOMPARE(controlsByName().value(name), w);
    // The meta object gives the most derived class that has Q_OBJECT, so a subclass does not pass
    // for its base. That is why the table says StatusLabel for labStatus, not QLabel.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(textOf(w), text);
    QCOMPARE(w->toolTip(), tooltip);
    // isEnabled() is also false when a parent is disabled, so this covers the frames and pages
    // above the control too.
    QCOMPARE(w->isEnabled(), enabled);
    if (checked != kNotACheckBox) {
        const auto* box = qobject_cast<QCheckBox*>(w);
        QVERIFY(box);
        // The full check state is compared instead of isChecked(), so a partially checked box
        // fails for 0 as well as for 1.
        QCOMPARE(box->checkState(), checked ? Qt::Checked : Qt::Unchecked);
    }
    // The lists start empty. Whatever fills them does so after the window is built.
    if (const auto* list = qobject_cast<QListWidget*>(w))
        QCOMPARE(list->count(), 0);
    if (const auto* combo = qobject_cast<QComboBox*>(w)) {
        // The orders are the one list the window fills itself; the others are filled at start-up.
        QCOMPARE(combo->count(), name == "cboSortOrder" ? 5 : 0);
        QVERIFY(!combo->isEditable());
    }
}

void TestMainWindowLayout::everyControlIsListed()
{
    // Each pointer of MainControls is set, and each to a control of its own.
    const QHash<QString, QWidget*> byName = controlsByName();
    // The list in controlsByName() has 70 entries. One unset pointer, or two pointers that lead to
    // the same name, would leave 69 in the map and fail here.
    QCOMPARE(byName.size(), 70);
    // window() climbs to the top-level widget, so this fails for a control that was created
    // without a parent or under another window.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        QVERIFY2(it.value()->window() == m_window.get(), qPrintable(it.key()));
}

// Selection modes travel as int because that is the column's type; listSelection() casts the
// list's own mode the same way before comparing. Only lvwDirectories lets several rows be selected
// at once.
void TestMainWindowLayout::listSelection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("lvwDirectories") << "lvwDirectories" << int(QAbstractItemView::ExtendedSelection);
    QTest::newRow("lvwCodes") << "lvwCodes" << int(QAbstractItemView::SingleSelection);
    QTest::newRow("lvwFind") << "lvwFind" << int(QAbstractItemView::SingleSelection);
    QTest::newRow("lvwReplace") << "lvwReplace" << int(QAbstractItemView::SingleSelection);
}

void TestMainWindowLayout::listSelection()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    const auto* list = m_window->findChild<QListWidget*>(name);
    QVERIFY(list);
    QCOMPARE(int(list->selectionMode()), mode);
    // With sorting off, rows stay in the order in which they were inserted.
    QVERIFY(!list->isSortingEnabled());
}

void TestMainWindowLayout::textBoxes()
{
    // The system's fixed-width font is asked for at run time, since its family differs between
    // platforms. Only the family is compared, so the size is free to differ.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QPlainTextEdit* editor : {m_c.txtHeader, m_c.txtBody, m_c.txtFooter}) {
        QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(editor->font().family(), fixed.family());
        QVERIFY(!editor->isReadOnly());
    }

    QVERIFY(m_c.txtHelp->isReadOnly());
    // Help is prose to read, so it wraps at the width of the box, and with wrapping there is
    // nothing to scroll sideways. The three editors above are the opposite case: lines stay
    // unbroken and a scroll bar appears when needed.
    QCOMPARE(m_c.txtHelp->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(m_c.txtHelp->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The Formatting page's boxes are centred; the other one-line boxes are not.
    const QList<QLineEdit*> edits = m_window->findChildren<QLineEdit*>();
    int centred = 0;
    for (const QLineEdit* edit : edits) {
        if (!edit->objectName().startsWith(QLatin1String("txt")))
            continue; // the line edits inside the combo boxes
        // The name prefix decides what is expected, so a new box called txtFormatting... must be
        // centred and any other txt... box must not be. Following the prefix also means that
        // renaming a box can change the result.
        const bool formatting = edit->objectName().startsWith(QLatin1String("txtFormatting"));
        QCOMPARE(bool(edit->alignment() & Qt::AlignHCenter), formatting);
        centred += formatting ? 1 : 0;
    }
    // Guards the loop against passing for lack of boxes, as it would if the prefix matched
    // nothing. The search covers the whole window, so this number may exceed the boxes named in
    // controlsByName(), which has ten with this prefix.
    QCOMPARE(centred, 11);

    QVERIFY(m_c.cmdDoList->font().bold());
    QVERIFY(!m_c.cmdThemeNew->font().bold());
    // The mask keeps only the horizontal part of the alignment, so the label's vertical alignment
    // does not affect the comparison.
    QCOMPARE(m_c.Label6->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestMainWindowLayout::tabCaptions()
{
    // In a tab's text a single & marks the shortcut letter, so a literal one is written as &&. The
    // second list holds what a user reads, with one &, and the two must keep the same length and
    // order.
    const QStringList captions = {"Main",       "Header",  "Body", "Footer", "Find && Replace",
                                  "Formatting", "Options", "Help", "Filters"};
    const QStringList shown = {"Main",       "Header",  "Body", "Footer", "Find & Replace",
                               "Formatting", "Options", "Help", "Filters"};
    QTabBar* bar = m_c.tabTab->tabBar();
    // The accessible name is what a screen reader announces. Asking the tab bar's interface for it
    // checks the caption after Qt has resolved the &&, which tabText() does not do.
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(barInterface);
    QCOMPARE(m_c.tabTab->count(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        QCOMPARE(m_c.tabTab->tabText(i), captions.at(i));
        QAccessibleInterface* tab = barInterface->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->text(QAccessible::Name), shown.at(i));
    }
    QCOMPARE(m_c.tabTab->currentIndex(), 0);

    // Each page holds its own controls.
    QCOMPARE(m_c.txtOutputFile->parentWidget(), m_c.tabTab->widget(0));
    // Page numbers here follow the order of the captions above, so moving a tab means changing
    // both. The direct parent is compared, not just some ancestor, because the geometry checks
    // read places relative to the parent.
    QCOMPARE(m_c.txtHeader->parentWidget(), m_c.tabTab->widget(1));
    QCOMPARE(m_c.lvwCodes->parentWidget(), m_c.tabTab->widget(2));
    QCOMPARE(m_c.txtFooter->parentWidget(), m_c.tabTab->widget(3));
    QCOMPARE(m_c.lvwReplace->parentWidget(), m_c.tabTab->widget(4));
    QCOMPARE(m_c.Frame2->parentWidget(), m_c.tabTab->widget(5));
    QCOMPARE(m_c.txtFormattingTime->parentWidget(), m_c.Frame2);
    QCOMPARE(m_c.chkForceThemeWidths->parentWidget(), m_c.Frame3);
    QCOMPARE(m_c.imgDimensions->parentWidget(), m_c.tabTab->widget(6));
    QCOMPARE(m_c.cboConvertCase->parentWidget(), m_c.Frame1);
    QCOMPARE(m_c.txtHelp->parentWidget(), m_c.tabTab->widget(7));
    QCOMPARE(m_c.tabTab->parentWidget(), m_c.fraMain);
    QCOMPARE(m_c.cmdDoList->parentWidget(), m_c.fraMain);
    // The status line stands below the frame, on the page that fills the window.
    QCOMPARE(m_c.labStatus->parentWidget(), m_c.fraMain->parentWidget());
    QCOMPARE(m_c.labStatus->window(), m_window.get());
}

void TestMainWindowLayout::smallerWindowScrollsItsPage()
{
    // On a screen smaller than the design the window is smaller than its page: the page keeps its
    // designed size and scrolls, and a control reached by keyboard comes into view.
    showWindow();
    const QSize designed = m_window->minimumSize();
    QWidget* page = m_c.fraMain->parentWidget();
    QCOMPARE(page->size(), designed);
    auto* scroll = m_window->findChild<QScrollArea*>();
    QVERIFY(scroll && scroll->widget() == page);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());

    // The window is made 200 pixels narrower and 150 lower than its page, so the page overflows in
    // both directions and both scroll bars must appear. The minimum size is lowered first, as
    // resize() does not go below it.
    const QSize small = designed - QSize(200, 150);
    m_window->setMinimumSize(small);
    m_window->resize(small);
    QTRY_COMPARE(m_window->size(), small);
    // The page must not shrink with the window. If it did, its controls would be squeezed and
    // there would be nothing to scroll.
    QCOMPARE(page->size(), designed);
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible() && scroll->horizontalScrollBar()->isVisible());
    // Keyboard focus belongs to the active window, so without this QApplication::focusWidget()
    // could be null and the key clicks below would have no target.
    QApplication::setActiveWindow(m_window.get());
    m_c.cboTheme->setFocus();
    QTest::keyClick(m_c.cboTheme, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Four Tab presses from cboTheme must end on cmdDoList. The check thus fixes the number of
    // focus stops between the two, and a new focusable control placed there changes it.
    QCOMPARE(QApplication::focusWidget(), m_c.cmdDoList);
    // The button's rectangle is translated into the coordinates of the viewport, the visible part
    // of the page. It lies within the viewport's own rectangle only if no edge of the button is
    // cut off, so a half visible button fails.
    const QRect shown(m_c.cmdDoList->mapTo(scroll->viewport(), QPoint(0, 0)), m_c.cmdDoList->size());
    QTRY_VERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(QString("%1,%2").arg(shown.x()).arg(shown.y())));

    // Back at its designed size, nothing scrolls.
    m_window->resize(designed);
    QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible() && !scroll->horizontalScrollBar()->isVisible());
    // A scrolled page has a negative position in the viewport. At (0, 0) the earlier scrolling has
    // been fully taken back, not just the scroll bars hidden.
    QCOMPARE(page->pos(), QPoint(0, 0));
}

void TestMainWindowLayout::windowGrowsFromItsDesignedSize()
{
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags & Qt::Window);
    QVERIFY(!(flags & Qt::CustomizeWindowHint)); // the window manager offers every button

    showWindow();
    // It opens at its designed size, which is also the smallest it takes.
    QCOMPARE(m_window->size(), m_window->minimumSize());
    // QWIDGETSIZE_MAX is Qt's default and means that no upper limit is set, so the window can be
    // enlarged freely.
    QCOMPARE(m_window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The design's proportions, 7395 by 4560, at a scale of at least one.
    QVERIFY(m_window->width() >= 7395 / 15);
    // Whole pixels cannot keep the ratio exactly, so one pixel of difference is allowed. At a
    // scale of one the width is 7395 / 15 = 493, and 493 * 4560 / 7395 gives a height of 304.
    QVERIFY(qAbs(m_window->width() * 4560.0 / 7395.0 - m_window->height()) <= 1.0);
}

void TestMainWindowLayout::placesFollowTheDesign_data()
{
    // Design places in twips on the window (the frame's top at -30) or on a tab page (its
    // origin at the tab control's corner, strip included).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<bool>("onPage");
    // Sums such as 30 + 5970 keep the frame's offset on the window apart from the control's place
    // in the frame. At a scale of one this row is 6000 / 15 = 400 pixels from the left and 3885 /
    // 15 = 259 from the top, 81 wide and 21 high.
    QTest::newRow("cmdDoList") << "cmdDoList" << QRect(30 + 5970, -30 + 3915, 1215, 315) << false;
    QTest::newRow("labTheme") << "labTheme" << QRect(30 + 150, -30 + 3915, 540, 315) << false;
    QTest::newRow("tabTab") << "tabTab" << QRect(30 + 150, -30 + 225, 7035, 3645) << false;
    QTest::newRow("labStatus left and top") << "labStatus" << QRect(60, 4335, 7290, 225) << false;
    QTest::newRow("txtOutputFile") << "txtOutputFile" << QRect(105, 450, 5805, 315) << true;
    QTest::newRow("lvwReplace") << "lvwReplace" << QRect(3750, 1515, 3165, 2010) << true;
    QTest::newRow("Frame1") << "Frame1" << QRect(4170, 495, 2700, 2970) << true;
    QTest::newRow("txtHelp") << "txtHelp" << QRect(90, 720, 6855, 2820) << true;
    QTest::newRow("txtBody beside its button") << "txtBody" << QRect(105, 435, 5805, 1080) << true;
    QTest::newRow("cmdPreview") << "cmdPreview" << QRect(5970, 435, 945, 330) << true;
}

void TestMainWindowLayout::placesFollowTheDesign()
{
    QFETCH(QString, name);
    QFETCH(QRect, design);
    QFETCH(bool, onPage);
    showWindow();
    // There are 15 twips to a pixel at scale one, so the scale is the actual width over 7395 / 15.
    // A window 986 pixels wide gives 2. It must be taken while the window still has its designed
    // size, since growth does not scale the controls.
    const double scale = m_window->width() * 15.0 / 7395.0;
    QWidget* w = controlsByName().value(name);
    QVERIFY(w);

    QPointF origin(0, 0);
    QRect actual = QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size());
    if (onPage) {
        // On a page, places count from the tab control's corner; the page's own top is the strip.
        actual = QRect(w->mapTo(m_c.tabTab, QPoint(0, 0)), w->size());
        const QWidget* page = m_c.tabTab->widget(0);
        // The design assumes that a page begins 30 twips right of and 360 below the tab control's
        // corner, while the real strip's height depends on the style. The origin is the
        // difference: at scale one the design expects the page at (2, 24), so a page that really
        // begins at (2, 28) shifts every expected place down by 4 pixels.
        origin = QPointF(page->mapTo(m_c.tabTab, QPoint(0, 0))) - QPointF(30, 360) * scale / 15.0;
    }
    const QRectF expected(QPointF(design.topLeft()) * scale / 15.0 + origin,
                          QSizeF(design.size()) * scale / 15.0);
    // Two pixels of tolerance absorb the rounding of edges and sizes to whole pixels. The right
    // and bottom edges need no check of their own, because they follow from the place and the
    // size.
    QVERIFY2(qAbs(actual.left() - expected.left()) <= 2, qPrintable(name));
    QVERIFY2(qAbs(actual.top() - expected.top()) <= 2, qPrintable(name));
    QVERIFY2(qAbs(actual.width() - expected.width()) <= 2, qPrintable(name));
    QVERIFY2(qAbs(actual.height() - expected.height()) <= 2, qPrintable(name));
}

// Shares of neighbours have to add up. With 300 pixels of extra height txtHeader grows by 210, and
// txtFolderHeader below it moves down by 210 and grows by 90, which together uses the 300. In the
// same way lvwFind and lvwReplace split 400 pixels of width into 200 each, the second moving right
// by 200.
void TestMainWindowLayout::growthGoesToListsAndEditors_data()
{
    // How far each control moves and grows, as shares of the window's growth.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("moves");
    QTest::addColumn<QSizeF>("grows");
    const QPointF still(0, 0);
    QTest::newRow("the list file takes the width") << "txtOutputFile" << still << QSizeF(1, 0);
    QTest::newRow("its button stays at the right") << "cmdSaveList" << QPointF(1, 0) << QSizeF(0, 0);
    QTest::newRow("the folders take the room") << "lvwDirectories" << still << QSizeF(1, 1);
    QTest::newRow("the folder buttons stay below") << "cmdSelectDir" << QPointF(0, 1) << QSizeF(0, 0);
    QTest::newRow("the walking row stays below") << "chkRecurseDirectories" << QPointF(0, 1) << QSizeF(0, 0);
    QTest::newRow("the Header editor") << "txtHeader" << still << QSizeF(1, 0.7);
    QTest::newRow("before each folder") << "txtFolderHeader" << QPointF(0, 0.7) << QSizeF(1, 0.3);
    QTest::newRow("the Footer editor") << "txtFooter" << still << QSizeF(1, 0.7);
    QTest::newRow("after each folder") << "txtFolderFooter" << QPointF(0, 0.7) << QSizeF(1, 0.3);
    QTest::newRow("the exclusions take the width") << "txtExclude" << still << QSizeF(1, 0);
    QTest::newRow("the Body shares the height") << "txtBody" << still << QSizeF(1, 0.5);
    QTest::newRow("the tag list shares the height") << "lvwCodes" << QPointF(0, 0.5) << QSizeF(1, 0.5);
    QTest::newRow("the preview button") << "cmdPreview" << QPointF(1, 0) << QSizeF(0, 0);
    QTest::newRow("texts to replace take half") << "lvwFind" << still << QSizeF(0.5, 1);
    QTest::newRow("replacements take the other half") << "lvwReplace" << QPointF(0.5, 0) << QSizeF(0.5, 1);
    QTest::newRow("the image preview") << "imgDimensions" << still << QSizeF(1, 1);
    QTest::newRow("the file names' frame") << "Frame1" << QPointF(1, 0) << QSizeF(0, 0);
    QTest::newRow("Help") << "txtHelp" << still << QSizeF(1, 1);
    QTest::newRow("the theme list") << "cboTheme" << QPointF(0, 1) << QSizeF(1, 0);
    QTest::newRow("Create List at the corner") << "cmdDoList" << QPointF(1, 1) << QSizeF(0, 0);
    QTest::newRow("the status line") << "labStatus" << QPointF(0, 1) << QSizeF(1, 0);
}

void TestMainWindowLayout::growthGoesToListsAndEditors()
{
    QFETCH(QString, name);
    QFETCH(QPointF, moves);
    QFETCH(QSizeF, grows);
    showWindow();
    // Looked up in the window instead of in controlsByName(), because some rows, such as
    // txtFolderHeader and txtExclude, name controls that the map does not hold.
    auto* w = m_window->findChild<QWidget*>(name);
    QVERIFY(w);
    // A copy taken before the resize, to measure against. The geometry is relative to the parent,
    // so a control on a tab page reports its movement within the page, not on the screen.
    const QRect designed = w->geometry();
    const QSize growth(400, 300);
    m_window->resize(m_window->size() + growth);
    // Each page is made current once after the resize, so that the page of the tested control has
    // taken the new size before it is measured.
    for (int i = m_c.tabTab->count() - 1; i >= 0; --i)
        m_c.tabTab->setCurrentIndex(i);
    QCoreApplication::processEvents();
    const QRect grown = w->geometry();
    // A pixel either way for the rounding of shares.
    const auto near = [](int actual, double expected) { return qAbs(actual - expected) <= 1.0; };
    QVERIFY2(near(grown.x() - designed.x(), moves.x() * growth.width()),
             qPrintable(QString::number(grown.x())));
    QVERIFY2(near(grown.y() - designed.y(), moves.y() * growth.height()),
             qPrintable(QString::number(grown.y())));
    QVERIFY2(near(grown.width() - designed.width(), grows.width() * growth.width()),
             qPrintable(QString::number(grown.width())));
    QVERIFY2(near(grown.height() - designed.height(), grows.height() * growth.height()),
             qPrintable(QString::number(grown.height())));
}

void TestMainWindowLayout::textsAreWhole()
{
    showGrownWindow();
    for (QWidget* w : controlsByName()) {
        const QString name = w->objectName();
        const QSize size = w->size();
        if (const auto* button = qobject_cast<QPushButton*>(w)) {
            const QStyle* style = button->style();
            // The room a caption needs beside its letters: margin and frame, counted on both
            // sides. With a margin of 6 and a frame of 2, for example, the text must be at least
            // 16 pixels narrower than the button. The values come from the button's own style, so
            // the check adapts to the platform.
            const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                     style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
            QVERIFY2(button->fontMetrics().horizontalAdvance(shownCaption(button->text())) + margins <=
                         size.width(),
                     qPrintable(name));
            QVERIFY2(button->sizeHint().height() <= size.height(), qPrintable(name));
        } else if (const auto* box = qobject_cast<QCheckBox*>(w)) {
            const QStyle* style = box->style();
            // A check box loses width to its square and to the gap before the caption, once each
            // and on one side only, so unlike the button's margins they are not doubled.
            const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            QVERIFY2(box->fontMetrics().horizontalAdvance(shownCaption(box->text())) + indicator <=
                         size.width(),
                     qPrintable(name));
            QVERIFY2(box->sizeHint().width() <= size.width(), qPrintable(name));
            QVERIFY2(box->sizeHint().height() <= size.height(), qPrintable(name));
        } else if (const auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            // Only labels with a text get here, as the branch condition leaves out empty ones. The
            // status line is checked with its starting text, not with longer messages set later.
            QVERIFY2(label->fontMetrics().horizontalAdvance(shownCaptionOf(label)) <= size.width(),
                     qPrintable(name));
            QVERIFY2(label->sizeHint().width() <= size.width(), qPrintable(name));
            QVERIFY2(label->sizeHint().height() <= size.height(), qPrintable(name));
        } else if (const auto* frame = qobject_cast<QGroupBox*>(w)) {
            QVERIFY2(frame->fontMetrics().horizontalAdvance(frame->title()) < size.width(), qPrintable(name));
            QVERIFY2(frame->minimumSizeHint().width() <= size.width(), qPrintable(name));
        } else if (const auto* edit = qobject_cast<QLineEdit*>(w)) {
            const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            // A line edit scrolls its content instead of asking for more width, so its size hint
            // says nothing about the text. The default text is measured directly, with the frame
            // on both sides and 4 pixels to spare.
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + 4 <= size.width(),
                     qPrintable(name));
            QVERIFY2(edit->minimumSizeHint().height() <= size.height(), qPrintable(name));
        } else if (qobject_cast<QComboBox*>(w)) {
            // Only the height is checked, because the entries of most combo boxes are filled in
            // later and their widths are unknown here.
            QVERIFY2(w->minimumSizeHint().height() <= size.height(), qPrintable(name));
        }
    }
    // The eight tabs stand in one row, each whole.
    QTabBar* bar = m_c.tabTab->tabBar();
    // A bar that wants more width than the tab control has would show scroll buttons and hide some
    // tabs. The loop after it checks each tab's rectangle on its own against the bar's.
    QVERIFY(bar->sizeHint().width() <= m_c.tabTab->width());
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
    // Every tab page is as tall as the design needs: the help box ends lowest.
    QVERIFY(m_c.tabTab->widget(7)->rect().contains(m_c.txtHelp->geometry()));
}

void TestMainWindowLayout::controlsLieInsideTheirParents()
{
    showGrownWindow();
    QList<QWidget*> all = controlsByName().values();
    // The pages themselves join the list, so a page larger than the area the tab control gives it
    // is found too, not just a control larger than its page.
    for (int i = 0; i < m_c.tabTab->count(); ++i)
        all.append(m_c.tabTab->widget(i));
    for (const QWidget* w : all) {
        const QWidget* parent = w->parentWidget();
        // geometry() is in the parent's coordinates and rect() is the parent's own area from (0,
        // 0), so the two compare directly. This also works for pages that are hidden, since
        // showGrownWindow() has laid each of them out.
        QVERIFY2(parent->rect().contains(w->geometry()),
                 qPrintable(w->objectName() + " in " + parent->objectName()));
        // Catches a control squeezed to no width or no height by the layout.
        QVERIFY2(!w->geometry().isEmpty(), qPrintable(w->objectName()));
    }
}

void TestMainWindowLayout::siblingsDoNotOverlap()
{
    showGrownWindow();
    const QList<QWidget*> all = controlsByName().values();
    for (const QWidget* a : all) {
        for (const QWidget* b : all) {
            // Rectangles are comparable only under the same parent. Controls on different tabs
            // share coordinates without meeting on screen, and a group box naturally covers its
            // own children.
            if (a == b || a->parentWidget() != b->parentWidget())
                continue;
            // Touching is allowed: a control with x 0 and width 10 covers pixels 0 to 9, so a
            // neighbour starting at x 10 does not intersect it. Sharing a single row or column of
            // pixels is already a failure.
            QVERIFY2(!a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + " overlaps " + b->objectName()));
        }
    }
}

// Writes files instead of checking the layout, so it is skipped unless the environment variable
// names a folder. The folder is created if needed, and a picture that cannot be saved fails the
// test.
void TestMainWindowLayout::screenshots()
{
    // Pictures of every page for a person to look at: QUORVA_SCREENSHOT_DIR names the folder.
    const QString folder = qEnvironmentVariable("QUORVA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("QUORVA_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(folder));
    m_window->setWindowTitle(QStringLiteral("Quorva"));
    m_c.txtOutputFile->setText(QStringLiteral("/home/anna/My_List.txt"));
    m_c.lvwDirectories->addItems(
        {QStringLiteral("/home/anna/Music/"), QStringLiteral("/home/anna/Pictures/Holiday 2023/")});
    m_c.cboTheme->addItem(QStringLiteral("Plain List"));
    m_c.txtBody->setPlainText(QStringLiteral("%filenumber  %filename  (%filesizeKB)"));
    // The shipped help text, and the tabs' status texts as the status line shows them.
    const QString help = QFINDTESTDATA("../../Data/Help.txt");
    QVERIFY(!help.isEmpty());
    new PageSwitch(
        m_c, ProgramFolder(QFileInfo(help).absoluteDir().absolutePath() + QStringLiteral("/..")),
        [this](const QString& text) { m_c.labStatus->setText(displayCaption(text)); }, m_window.get());
    showWindow();
    for (int i = 0; i < m_c.tabTab->count(); ++i) {
        m_c.tabTab->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // Numbered by tab index from 0, so the first tab is saved as tab0.png. A second run with
        // the same folder writes to the same names.
        const QString file = QStringLiteral("%1/tab%2.png").arg(folder).arg(i);
        QVERIFY(m_window->grab().save(file));
    }
    // Two places further down the help text.
    for (const QString& heading : {QStringLiteral("4. THE TAGS"), QStringLiteral("6. THE FORMATTING TAB")}) {
        // The search starts at the text cursor and runs forward, and a hit moves the cursor there.
        // The headings therefore have to be listed in the order in which the help text has them,
        // and a renamed heading fails the test.
        QVERIFY(m_c.txtHelp->find(heading, QTextDocument::FindCaseSensitively));
        m_c.txtHelp->verticalScrollBar()->setValue(m_c.txtHelp->textCursor().blockNumber());
        QCoreApplication::processEvents();
        QVERIFY(m_window->grab().save(QStringLiteral("%1/help-%2.png").arg(folder, heading.left(1))));
    }
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots of the class
// as tests. The moc file is included below because a class with Q_OBJECT defined in a .cpp file
// needs its generated code in the same file.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
