// Tests of start-up and shut-down: what the main window takes from the settings file and the
// current theme, and what it writes back when it closes.

#include "controls/ControlTable.h"
#include "mainwindow/ImagePreview.h"
#include "mainwindow/Startup.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "settings/PendingSaves.h"
#include "settings/ProgramFolder.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallFileSystem.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// The path is relative to the test's folder. m_folder->write() and read() take it as it stands,
// while the INI calls need the full path that m_folder->filePath() makes of it.
const QString kIni = QStringLiteral("Settings/Quorva.ini");

// The place where a window of this size stands centred on the primary screen.
QPoint centred(const QWidget& window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = window.frameGeometry().size();
    return {screen.x() + (screen.width() - size.width()) / 2,
            screen.y() + (screen.height() - size.height()) / 2};
}

// One pixel of play covers the halving of an odd remainder: 301 pixels left over give 150 in
// centred() but 151 to code that rounds up.
bool near(int a, int b)
{
    return std::abs(a - b) <= 1;
}

// Turns pixels into the unit of the stored window positions, which counts 1440 to the inch: at 96
// dots per inch one pixel is 15 units, so 40 pixels are stored as 600.
double dpiX()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

double dpiY()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

// The seven options of a theme, as the controls show them.
struct ThemeOptions {
    Qt::CheckState insertHeader, insertFooter, strip, underscores, percent20, forceWidths;
    QString width;
};

// The values fill ThemeOptions by position. The first six share one type, so an exchanged pair
// would compile and make the tests compare the wrong boxes; keep this order and that of the struct
// the same.
ThemeOptions shown(const MainControls& c)
{
    return {c.chkInsertHeader->checkState(),        c.chkInsertFooter->checkState(),
            c.chkStripFileExtensions->checkState(), c.chkConvertUnderscoresToSpaces->checkState(),
            c.chkConvert20ToSpace->checkState(),    c.chkForceFilenameWidths->checkState(),
            c.txtFormattingFilenameWidths->text()};
}

// Builds the text of a theme file holding just the seven options. Values come as text, so a test
// can also store ones that are no numbers. The result must begin with the "[Options]" line, which
// listingOptionsFollowTheirTheme() cuts off by its length, and it ends inside the section
// "Formatting".
QByteArray themeText(const char* header, const char* footer, const char* strip, const char* underscores,
                     const char* percent20, const char* forceWidths, const char* width)
{
    return QByteArray("[Options]\r\nInsert Header=") + header + "\r\nInsert Footer=" + footer +
           "\r\nStrip File Extensions=" + strip + "\r\nConvert Underscores To Spaces=" + underscores +
           "\r\nConvert %20 To Space=" + percent20 +
           "\r\n[Formatting]\r\nForce Filename Widths=" + forceWidths +
           "\r\nForce Filename Widths Value=" + width + "\r\n";
}

// The key names of a profile file in the order they stand.
QStringList keyOrder(const QByteArray& text)
{
    QStringList keys;
    for (const QByteArray& line : text.split('\n')) {
        // Above 0 rather than at least 0: a section line or a blank one gives -1, and a line
        // starting with the equals sign has no key name.
        const int equals = line.indexOf('=');
        if (equals > 0)
            keys << QString::fromUtf8(line.left(equals)).trimmed();
    }
    return keys;
}

} // namespace

// Each test works through the files on disk: it writes settings and themes into the test's folder,
// calls start(), looks at the controls through c(), closes the window and reads the files again.
// Files have to be in place before start(), since the window takes its values there, and the
// options are looked up on disk after close(), which writes them. A restart is m_window.reset()
// followed by another start() in the same folder. Qt Test finds the tests as private slots and
// pairs a test with the slot of the same name ending in _data.
class TestStartup : public QObject, private MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStartWithoutSettings();
    void onlyViewListStored();
    void everyKeySurvivesARestart();
    void everyStoredControlAsTheCommandLineReadsIt_data();
    void everyStoredControlAsTheCommandLineReadsIt();
    void widthValueIsItsLeadingNumber_data();
    void widthValueIsItsLeadingNumber();
    void themeOptionsGoToTheThemeCurrentAtShutdown();
    void listingKeysAreAddedOnlyWhenSet();
    void listingOptionsFollowTheirTheme();
    void badSettingsValues_data();
    void badSettingsValues();
    void badThemeValues();
    void storedPositions_data();
    void storedPositions();
    void missingSettingsFolder();
    void unchangedSessionLeavesThemeAlone();
    void noCurrentThemeWritesNoThemeFile();
    void fullDiskOnFirstStartIsShown();

private:
    // Reads the file itself, not the window. An absent key comes back as "<missing>", a text the
    // tests never store, so a key that was not written can be told from one written with a default
    // value.
    QString ini(const QString& section, const QString& key)
    {
        return INI::ReadIni(section, key, QStringLiteral("<missing>"), m_folder->filePath(kIni));
    }
    // Takes the theme's bare name, as the theme list shows it: "Plain" stands for
    // Themes/Plain.txt.
    QString theme(const QString& name, const QString& section, const QString& key)
    {
        return INI::ReadIni(section, key, QStringLiteral("<missing>"),
                            m_folder->filePath("Themes/" + name + ".txt"));
    }
};

// Qt Test calls this before each test and each data row. The window is not started here, because
// the tests first have to write the files it will read.
void TestStartup::init()
{
    setUpFolder();
}

// Runs after a failed test too. A failing QCOMPARE leaves the test function at once, so a test's
// own close() may not have been reached by then.
void TestStartup::cleanup()
{
    tearDown();
}

void TestStartup::firstStartWithoutSettings()
{
    start();

    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quorva v0.90 - Alpha release."));
    QVERIFY(m_window->isVisible());
    // Worked out after start(), as it depends on the size of the window's frame.
    const QPoint centre = centred(*m_window);
    QVERIFY2(near(m_window->x(), centre.x()) && near(m_window->y(), centre.y()),
             qPrintable(QStringLiteral("at %1,%2, centred at %3,%4")
                            .arg(m_window->x())
                            .arg(m_window->y())
                            .arg(centre.x())
                            .arg(centre.y())));
    QCOMPARE(c().tabTab->currentIndex(), 0);
    QCOMPARE(c().txtOutputFile->text(), QDir::homePath() + "/My_List.txt");
    QCOMPARE(c().chkViewList->checkState(), Qt::Checked);
    // Designed checked, but off on a first start, and the preview hidden with it.
    QCOMPARE(c().chkImagePreview->checkState(), Qt::Unchecked);
    QVERIFY(c().imgDimensions->isHidden());
    QCOMPARE(c().chkProgressStatus->checkState(), Qt::Checked);
    const ThemeOptions options = shown(c());
    QCOMPARE(options.insertHeader, Qt::Checked);
    QCOMPARE(options.insertFooter, Qt::Checked);
    QCOMPARE(options.strip, Qt::Unchecked);
    QCOMPARE(options.underscores, Qt::Unchecked);
    QCOMPARE(options.percent20, Qt::Unchecked);
    QCOMPARE(options.forceWidths, Qt::Unchecked);
    QCOMPARE(options.width, QStringLiteral("35"));
    // Start-up reads; nothing of the settings file beyond the remembered theme is written.
    QCOMPARE(ini("Main", "Save List"), QStringLiteral("<missing>"));
    QCOMPARE(ini("Options", "View List"), QStringLiteral("<missing>"));
}

// Each key falls back to its default by itself: a settings file that exists but holds one key must
// not change what the others show. The stored 0 differs from the default, which is checked, so the
// test also proves that the file was read.
void TestStartup::onlyViewListStored()
{
    m_folder->write(kIni, "[Options]\r\nView List=0\r\n");
    start();

    const QPoint centre = centred(*m_window);
    QVERIFY(near(m_window->x(), centre.x()) && near(m_window->y(), centre.y()));
    QCOMPARE(c().tabTab->currentIndex(), 0);
    QCOMPARE(c().txtOutputFile->text(), QDir::homePath() + "/My_List.txt");
    QCOMPARE(c().chkViewList->checkState(), Qt::Unchecked);
    QCOMPARE(c().chkImagePreview->checkState(), Qt::Unchecked);
    QCOMPARE(c().chkProgressStatus->checkState(), Qt::Checked);
}

void TestStartup::everyKeySurvivesARestart()
{
    // The theme has none of the option keys, so the close has to add them, and their order in the
    // file then tells the order of the writes.
    m_folder->write("Themes/Plain.txt", "[Header]\r\nHeader=\r\n");
    const QString listFile = m_folder->path() + "/lists/my list.txt";
    start();
    QCOMPARE(m_window->ThemeINI(), m_folder->path() + "/Themes/Plain.txt");

    // From here on each control gets a value other than its first-start one; with an equal value,
    // a key that is never saved or never read would go unnoticed.
    c().tabTab->setCurrentIndex(5);
    // The answer has to be queued before the click, which asks for the file name and takes the
    // answer from the queue.
    m_dialogs->textAnswers.enqueue(listFile);
    c().cmdSaveList->click();
    c().chkViewList->setCheckState(Qt::Unchecked);
    c().chkImagePreview->setCheckState(Qt::Checked);
    c().chkProgressStatus->setCheckState(Qt::Unchecked);
    c().chkInsertHeader->setCheckState(Qt::Unchecked);
    // The third state is stored as 2. It shows that the state itself is saved, not just on or off.
    c().chkInsertFooter->setCheckState(Qt::PartiallyChecked);
    c().chkStripFileExtensions->setCheckState(Qt::Checked);
    c().chkConvertUnderscoresToSpaces->setCheckState(Qt::Checked);
    c().chkConvert20ToSpace->setCheckState(Qt::Checked);
    c().chkForceFilenameWidths->setCheckState(Qt::Checked);
    c().txtFormattingFilenameWidths->setText(QStringLiteral("17"));
    m_window->move(40, 60);
    // Makes sure that the platform put the window where it was told. Otherwise a wrong position in
    // the file could not be blamed on the saving.
    QCOMPARE(m_window->pos(), QPoint(40, 60));
    m_window->close();

    QCOMPARE(ini("Settings", "Selected Tab"), QStringLiteral("5"));
    QCOMPARE(ini("Main", "Save List"), listFile);
    QCOMPARE(ini("Options", "View List"), QStringLiteral("0"));
    QCOMPARE(ini("Options", "Enable Image Preview"), QStringLiteral("1"));
    QCOMPARE(ini("Options", "Enable Progress Status"), QStringLiteral("0"));
    // At 96 dots per inch this expects 40 * 15 = 600, and 60 * 15 = 900 for the top edge.
    QCOMPARE(ini("Window Positions", "Main X"), QString::number(40 * 1440.0 / dpiX()));
    QCOMPARE(ini("Window Positions", "Main Y"), QString::number(60 * 1440.0 / dpiY()));
    QCOMPARE(theme("Plain", "Options", "Insert Header"), QStringLiteral("0"));
    QCOMPARE(theme("Plain", "Options", "Insert Footer"), QStringLiteral("2"));
    QCOMPARE(theme("Plain", "Options", "Strip File Extensions"), QStringLiteral("1"));
    QCOMPARE(theme("Plain", "Options", "Convert Underscores To Spaces"), QStringLiteral("1"));
    QCOMPARE(theme("Plain", "Options", "Convert %20 To Space"), QStringLiteral("1"));
    QCOMPARE(theme("Plain", "Formatting", "Force Filename Widths"), QStringLiteral("1"));
    QCOMPARE(theme("Plain", "Formatting", "Force Filename Widths Value"), QStringLiteral("17"));

    // New keys go at the end of their section, so the files show the order of the writes.
    QStringList settingsOrder = keyOrder(m_folder->read(kIni));
    // Selected Theme is already written at start-up, so its place tells nothing about the
    // shut-down. Save List is left out of the order as well; its value was checked above.
    settingsOrder.removeAll(QStringLiteral("Selected Theme"));
    settingsOrder.removeAll(QStringLiteral("Save List"));
    QCOMPARE(settingsOrder, (QStringList{"Selected Tab", "View List", "Enable Image Preview",
                                         "Enable Progress Status", "Main X", "Main Y"}));
    QStringList themeOrder = keyOrder(m_folder->read("Themes/Plain.txt"));
    // Drops the keys in front of the options, such as Header, which was in the file from the
    // beginning. Convert Case is taken out next, so its place is left open.
    themeOrder = themeOrder.mid(themeOrder.indexOf(QStringLiteral("Insert Header")));
    themeOrder.removeAll(QStringLiteral("Convert Case"));
    QCOMPARE(themeOrder, (QStringList{"Insert Header", "Insert Footer", "Strip File Extensions",
                                      "Convert Underscores To Spaces", "Convert %20 To Space",
                                      "Force Filename Widths", "Force Filename Widths Value"}));

    // The first window has to be gone before the second one starts. The folder stays, so the
    // second start has nothing but the files to go by.
    m_window.reset();
    start();
    QCOMPARE(m_window->pos(), QPoint(40, 60));
    QCOMPARE(c().tabTab->currentIndex(), 5);
    QCOMPARE(c().txtOutputFile->text(), listFile);
    QCOMPARE(c().chkViewList->checkState(), Qt::Unchecked);
    QCOMPARE(c().chkImagePreview->checkState(), Qt::Checked);
    // isHidden() tells about the widget itself. isVisible() would also be false while a parent is
    // hidden, such as a tab page that is not in front.
    QVERIFY(!c().imgDimensions->isHidden());
    QCOMPARE(c().chkProgressStatus->checkState(), Qt::Unchecked);
    const ThemeOptions options = shown(c());
    QCOMPARE(options.insertHeader, Qt::Unchecked);
    QCOMPARE(options.insertFooter, Qt::PartiallyChecked);
    QCOMPARE(options.strip, Qt::Checked);
    QCOMPARE(options.underscores, Qt::Checked);
    QCOMPARE(options.percent20, Qt::Checked);
    QCOMPARE(options.forceWidths, Qt::Checked);
    QCOMPARE(options.width, QStringLiteral("17"));
}

// Makes one row for each stored control of the table, so a control added there is tested without a
// change here. The value is chosen by kind, and "shown" is what the field should then hold.
void TestStartup::everyStoredControlAsTheCommandLineReadsIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // the text of the field
    for (const ControlRow& row : controlTable()) {
        if (!row.isStored())
            continue;
        // A value that differs from the missing-key default, and for a width one with a tail.
        QString stored = QStringLiteral("7 wide");
        QString shown = QStringLiteral("7");
        if (row.kind == ControlKind::CheckBox) {
            // The opposite of the default: "0" for a box whose default is "1", and "1" for the
            // others. "shown" keeps its "7", which the test does not look at for a check box.
            stored = QLatin1String(row.storedDefault) == QLatin1String("1") ? "0" : "1";
        } else if (row.kind == ControlKind::DropDownList) {
            // The position of an entry other than the first.
            const int position = std::min(2, int(row.choices().size()) - 1);
            stored = QString::number(position);
            shown = row.choices().value(position);
        } else if (row.kind != ControlKind::NumberBox) {
            // Plain text is not read as a number, so "7 wide" has to come through whole.
            shown = stored;
        }
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << stored << shown;
    }
}

void TestStartup::everyStoredControlAsTheCommandLineReadsIt()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Dereferenced without a test for null: the name comes from the same table, by way of the data
    // function.
    const ControlRow& row = *controlRow(name);
    // Whatever is not kept in the settings file goes into a theme. As the one theme written here,
    // Plain is the one that becomes current.
    const QString file =
        m_folder->filePath(row.store == ControlStore::SettingsFile ? kIni : "Themes/Plain.txt");
    QVERIFY(INI::WriteIni(row.section, row.key, stored, file));
    start();

    // The window shows what the command line's loader gives the run.
    ControlValues shownValues;
    // Two separate ways lead to a ControlValues: from the controls of the window, and from the
    // files by the loader. The loader has to run before close(), which writes the window's values
    // into the file and would let the two agree for the wrong reason.
    m_window->controlBinding().read(shownValues);
    ControlValues loaded;
    QString error;
    QVERIFY(loadControlValues(ProgramFolder(m_folder->path()), QString(), loaded, &error));
    // Of these four members, the one that is set tells which type of value the row has, and so how
    // to compare it. Both sides are compared with each other first, then one of them with the
    // expected value, so that two equal mistakes are noticed too.
    if (row.check) {
        QCOMPARE(shownValues.*row.check, loaded.*row.check);
        QCOMPARE((loaded.*row.check).on(), stored == "1");
    } else if (row.width) {
        QCOMPARE((shownValues.*row.width).text(), (loaded.*row.width).text());
        QCOMPARE((loaded.*row.width).text(), shown);
    } else if (row.index) {
        QCOMPARE(row.index(shownValues), row.index(loaded));
        QCOMPARE(row.choices().value(row.index(loaded)), shown);
    } else if (row.text) {
        QCOMPARE(shownValues.*row.text, loaded.*row.text);
        QCOMPARE(loaded.*row.text, shown);
    }

    // Shut-down writes the value shown back under the same key.
    m_window->close();
    // What is kept with the theme was saved when it changed, and loading it changed nothing; a
    // drop-down list keeps the position of its entry.
    const bool asStored = row.store == ControlStore::WithTheme || row.kind == ControlKind::DropDownList;
    QCOMPARE(INI::ReadIni(row.section, row.key, "<missing>", file),
             asStored ? stored : controlTextFromStored(row, stored));
}

// A key without a number in it and a key that is absent are two cases: "abc" gives 0, while no key
// at all gives the default 35. A fraction and a minus sign belong to the number and are kept.
void TestStartup::widthValueIsItsLeadingNumber_data()
{
    QTest::addColumn<QByteArray>("stored"); // a null array: no such key
    QTest::addColumn<QString>("shown");

    QTest::newRow("number followed by letters") << QByteArray("12abc") << "12";
    QTest::newRow("no number") << QByteArray("abc") << "0";
    QTest::newRow("blanks before the number") << QByteArray("  7") << "7";
    QTest::newRow("fraction") << QByteArray("1.5x") << "1.5";
    QTest::newRow("negative") << QByteArray("-4") << "-4";
    QTest::newRow("missing") << QByteArray() << "35";
}

void TestStartup::widthValueIsItsLeadingNumber()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    // The text ends inside the section "Formatting", so the line added below belongs to it.
    QByteArray text("[Formatting]\r\nForce Filename Widths=1\r\n");
    // Asks for null, not for empty: an empty array would write the key with nothing after it,
    // which is a different case.
    if (!stored.isNull())
        text += "Force Filename Widths Value=" + stored + "\r\n";
    m_folder->write("Themes/Plain.txt", text);
    start();

    QCOMPARE(c().txtFormattingFilenameWidths->text(), shown);
    // The close writes the number shown, not the text found: "12abc" becomes "12" in the file. For
    // the row without the key, the key is added with 35.
    m_window->close();
    QCOMPARE(theme("Plain", "Formatting", "Force Filename Widths Value"), shown);
}

// The seven options belong to the window while it runs. They are read from the theme current at
// start-up and written to the one current at shut-down, here from A to B, with two of them changed
// in between.
void TestStartup::themeOptionsGoToTheThemeCurrentAtShutdown()
{
    const QByteArray a = themeText("0", "0", "1", "1", "1", "1", "20");
    m_folder->write("Themes/A.txt", a);
    m_folder->write("Themes/B.txt", themeText("1", "1", "0", "0", "0", "0", "50"));
    // The theme is stored by its position in the list: 0 is A and 1 would be B, as the check of
    // ThemeINI() below confirms.
    m_folder->write(kIni, "[Settings]\r\nSelected Theme=0\r\n");
    start();
    QCOMPARE(m_window->ThemeINI(), m_folder->path() + "/Themes/A.txt");
    const ThemeOptions fromA = shown(c());
    QCOMPARE(fromA.insertHeader, Qt::Unchecked);
    QCOMPARE(fromA.strip, Qt::Checked);
    QCOMPARE(fromA.width, QStringLiteral("20"));

    // Changed while A is still current. Neither change may reach A's file; both have to go with
    // the window to B.
    c().chkStripFileExtensions->setCheckState(Qt::Unchecked);
    c().txtFormattingFilenameWidths->setText(QStringLiteral("22"));
    c().cboTheme->setCurrentIndex(c().cboTheme->findText(QStringLiteral("B")));
    QCOMPARE(m_window->ThemeINI(), m_folder->path() + "/Themes/B.txt");
    // Loading a theme leaves the seven options as they are.
    QCOMPARE(c().chkInsertHeader->checkState(), Qt::Unchecked);
    QCOMPARE(c().txtFormattingFilenameWidths->text(), QStringLiteral("22"));
    m_window->close();

    // Every value checked here is A's or one set above, and each differs from what B's file held
    // before, except Strip File Extensions, which was 0 there already.
    QCOMPARE(theme("B", "Options", "Insert Header"), QStringLiteral("0"));
    QCOMPARE(theme("B", "Options", "Insert Footer"), QStringLiteral("0"));
    QCOMPARE(theme("B", "Options", "Strip File Extensions"), QStringLiteral("0"));
    QCOMPARE(theme("B", "Options", "Convert Underscores To Spaces"), QStringLiteral("1"));
    QCOMPARE(theme("B", "Options", "Convert %20 To Space"), QStringLiteral("1"));
    QCOMPARE(theme("B", "Formatting", "Force Filename Widths"), QStringLiteral("1"));
    QCOMPARE(theme("B", "Formatting", "Force Filename Widths Value"), QStringLiteral("22"));
    // A keeps its own options.
    QCOMPARE(theme("A", "Options", "Insert Header"), QStringLiteral("0"));
    // Still 1 and 20, although the box was cleared and the width set to 22 while A was current.
    QCOMPARE(theme("A", "Options", "Strip File Extensions"), QStringLiteral("1"));
    QCOMPARE(theme("A", "Formatting", "Force Filename Widths Value"), QStringLiteral("20"));
}

void TestStartup::listingKeysAreAddedOnlyWhenSet()
{
    // A theme from before the listing controls, as a session leaves it: a session that leaves
    // the listing controls alone keeps it byte for byte.
    m_folder->write("Themes/Old.txt", themeText("1", "0", "1", "0", "1", "0", "30"));
    // This first session may bring the file into its usual form, so the bytes to compare with are
    // taken after it, not from the text written above. The second session then has to leave them
    // alone.
    start();
    m_window->close();
    const QByteArray old = m_folder->read("Themes/Old.txt");
    QVERIFY(!old.contains("Recurse") && !old.contains("Sort"));
    m_window.reset();
    start();
    QCOMPARE(c().chkRecurseDirectories->checkState(), Qt::Unchecked);
    QCOMPARE(c().cboSortOrder->currentText(), QStringLiteral("Name"));
    QCOMPARE(c().chkSortDescending->checkState(), Qt::Unchecked);
    m_window->close();
    QCOMPARE(m_folder->read("Themes/Old.txt"), old);

    m_window.reset();
    start();
    c().chkRecurseDirectories->setCheckState(Qt::Checked);
    c().cboSortOrder->setCurrentText(QStringLiteral("Date modified"));
    m_window->close();
    QCOMPARE(theme("Old", "Options", "Recurse Directories"), QStringLiteral("1"));
    QCOMPARE(theme("Old", "Options", "Sort Order"), QStringLiteral("4")); // the entry's position
    // Adding goes key by key: the two controls that were changed got theirs, the third was left
    // alone and did not.
    QCOMPARE(theme("Old", "Options", "Sort Descending"), QStringLiteral("<missing>"));

    // Back to the designed values: keys the file has are kept up to date.
    m_window.reset();
    start();
    QCOMPARE(c().chkRecurseDirectories->checkState(), Qt::Checked);
    QCOMPARE(c().cboSortOrder->currentText(), QStringLiteral("Date modified"));
    c().chkRecurseDirectories->setCheckState(Qt::Unchecked);
    c().cboSortOrder->setCurrentText(QStringLiteral("Name"));
    m_window->close();
    // Leaving a key out because its value is the designed one holds just for keys the file lacks.
    // Had this one been left at 1, the next start would check the box again.
    QCOMPARE(theme("Old", "Options", "Recurse Directories"), QStringLiteral("0"));
    QCOMPARE(theme("Old", "Options", "Sort Order"), QStringLiteral("0"));

    // An order the list does not have reads as the designed one.
    INI::WriteIni("Options", "Sort Order", "Shuffled", m_folder->filePath("Themes/Old.txt"));
    m_window.reset();
    start();
    QCOMPARE(c().cboSortOrder->currentText(), QStringLiteral("Name"));
}

// Shows the contrast to the seven options: these controls are loaded anew when the theme changes
// and saved when they are changed, so they are not carried from one theme to the next.
void TestStartup::listingOptionsFollowTheirTheme()
{
    // Each theme brings its own walk and order; a theme without them keeps its file as it was,
    // whichever theme was current before it or at shut-down.
    const QByteArray walked = QByteArray("[Options]\r\nRecurse Directories=1\r\nSort Order=3\r\n") +
                              themeText("1", "1", "0", "0", "0", "0", "35").mid(11);
    const QByteArray flat = themeText("1", "1", "0", "0", "0", "0", "35");
    m_folder->write("Themes/Walked.txt", walked);
    m_folder->write("Themes/Flat.txt", flat);
    // Position 1 is Walked, as Flat comes before it in the list.
    m_folder->write(kIni, "[Settings]\r\nSelected Theme=1\r\n");
    start();
    QCOMPARE(c().cboTheme->currentText(), QStringLiteral("Walked"));
    QCOMPARE(c().chkRecurseDirectories->checkState(), Qt::Checked);
    QCOMPARE(c().cboSortOrder->currentText(), QStringLiteral("Size"));

    c().cboTheme->setCurrentIndex(c().cboTheme->findText(QStringLiteral("Flat")));
    QCOMPARE(c().chkRecurseDirectories->checkState(), Qt::Unchecked);
    QCOMPARE(c().cboSortOrder->currentText(), QStringLiteral("Name"));
    QCOMPARE(c().chkSortDescending->checkState(), Qt::Unchecked);
    m_window->close();
    const QByteArray closed = m_folder->read("Themes/Flat.txt");
    // Flat was current at the close and still got no listing keys: the values of Walked were
    // replaced by the designed ones when Flat was loaded, and those are not added.
    QVERIFY(!closed.contains("Recurse") && !closed.contains("Sort"));
    QCOMPARE(theme("Walked", "Options", "Recurse Directories"), QStringLiteral("1"));
    QCOMPARE(theme("Walked", "Options", "Sort Order"), QStringLiteral("3"));

    // A change is saved into the current theme at once, like a template.
    m_window.reset();
    start();
    // Flat is current again, remembered from the last session. The file is read without a close in
    // between, which proves that the change was saved on the spot.
    c().chkSortDescending->setCheckState(Qt::Checked);
    QCOMPARE(theme("Flat", "Options", "Sort Descending"), QStringLiteral("1"));
    QCOMPARE(theme("Walked", "Options", "Sort Descending"), QStringLiteral("<missing>"));
}

void TestStartup::badSettingsValues_data()
{
    QTest::addColumn<QByteArray>("options"); // lines of the section "Options"
    QTest::addColumn<QByteArray>("tab");
    QTest::addColumn<int>("expectedTab");
    QTest::addColumn<Qt::CheckState>("viewList");
    QTest::addColumn<Qt::CheckState>("imagePreview");
    QTest::addColumn<Qt::CheckState>("progressStatus");

    // Each value is the opposite of its default. The tab rows use it to show that a bad tab number
    // does not take the boxes down with it.
    const QByteArray plain("View List=0\r\nEnable Image Preview=1\r\nEnable Progress Status=0\r\n");
    QTest::newRow("tab not a number")
        << plain << QByteArray("abc") << 0 << Qt::Unchecked << Qt::Checked << Qt::Unchecked;
    // The tab is stricter than the boxes: text after the number spoils all of it, so this gives
    // tab 0 and not 3. Blanks around the number are accepted, as the row " 7 " shows.
    QTest::newRow("tab with letters after it")
        << plain << QByteArray("3abc") << 0 << Qt::Unchecked << Qt::Checked << Qt::Unchecked;
    QTest::newRow("tab past the last")
        << plain << QByteArray("9") << 0 << Qt::Unchecked << Qt::Checked << Qt::Unchecked;
    QTest::newRow("tab below the first")
        << plain << QByteArray("-1") << 0 << Qt::Unchecked << Qt::Checked << Qt::Unchecked;
    QTest::newRow("last tab") << plain << QByteArray(" 7 ") << 7 << Qt::Unchecked << Qt::Checked
                              << Qt::Unchecked;
    // Rounding 4.5 up would give tab 5; half goes to the even neighbour, 4.
    QTest::newRow("tab rounds half to even")
        << plain << QByteArray("4.5") << 4 << Qt::Unchecked << Qt::Checked << Qt::Unchecked;
    // The defaults are checked, unchecked, checked. Taking the nearest allowed value instead would
    // make 3, 7 and 99999 partly checked.
    QTest::newRow("boxes past 2 take their defaults")
        << QByteArray("View List=3\r\nEnable Image Preview=7\r\nEnable Progress Status=99999\r\n")
        << QByteArray("0") << 0 << Qt::Checked << Qt::Unchecked << Qt::Checked;
    QTest::newRow("boxes below 0 take their defaults")
        << QByteArray("View List=-1\r\nEnable Image Preview=-2\r\nEnable Progress Status=-1\r\n")
        << QByteArray("0") << 0 << Qt::Checked << Qt::Unchecked << Qt::Checked;
    // A value without a number counts as 0 and not as missing: "abc" clears the progress box,
    // although its default is checked.
    QTest::newRow("boxes read their leading number")
        << QByteArray("View List=0 off\r\nEnable Image Preview=1yes\r\nEnable Progress Status=abc\r\n")
        << QByteArray("0") << 0 << Qt::Unchecked << Qt::Checked << Qt::Unchecked;
    QTest::newRow("2 is partly checked")
        << QByteArray("View List=2\r\nEnable Image Preview=2\r\nEnable Progress Status=2\r\n")
        << QByteArray("0") << 0 << Qt::PartiallyChecked << Qt::PartiallyChecked << Qt::PartiallyChecked;
}

void TestStartup::badSettingsValues()
{
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, tab);
    QFETCH(int, expectedTab);
    QFETCH(Qt::CheckState, viewList);
    QFETCH(Qt::CheckState, imagePreview);
    QFETCH(Qt::CheckState, progressStatus);
    m_folder->write(kIni, "[Settings]\r\nSelected Tab=" + tab + "\r\n[Options]\r\n" + options);
    start();

    QCOMPARE(c().tabTab->currentIndex(), expectedTab);
    QCOMPARE(c().chkViewList->checkState(), viewList);
    QCOMPARE(c().chkImagePreview->checkState(), imagePreview);
    QCOMPARE(c().chkProgressStatus->checkState(), progressStatus);
    // A partly checked box does not count as on.
    QCOMPARE(isOn(c().chkViewList), viewList == Qt::Checked);

    // What was taken is what is written back.
    m_window->close();
    QCOMPARE(ini("Settings", "Selected Tab"), QString::number(expectedTab));
    // Spells a state as the file does. It starts from the state shown, not from the stored text:
    // View List=3 is shown as checked and comes back as 1.
    const auto text = [](Qt::CheckState s) {
        return s == Qt::Checked            ? QStringLiteral("1")
               : s == Qt::PartiallyChecked ? QStringLiteral("2")
                                           : QStringLiteral("0");
    };
    QCOMPARE(ini("Options", "View List"), text(viewList));
    QCOMPARE(ini("Options", "Enable Image Preview"), text(imagePreview));
    QCOMPARE(ini("Options", "Enable Progress Status"), text(progressStatus));
}

void TestStartup::badThemeValues()
{
    // The values stand in the order of themeText()'s parameters. 5 and -1 tell the default from
    // the nearest allowed value, which would be partly checked for the one and unchecked for the
    // other. "x" and "abc" hold no number and count as 0, not as the defaults.
    m_folder->write("Themes/Plain.txt", themeText("5", "-1", "2", "1.4", "0.6", "x", "abc"));
    start();

    const ThemeOptions options = shown(c());
    QCOMPARE(options.insertHeader, Qt::Checked);   // outside 0..2: the default
    QCOMPARE(options.insertFooter, Qt::Checked);   // likewise
    QCOMPARE(options.strip, Qt::PartiallyChecked); // 2
    QCOMPARE(options.underscores, Qt::Checked);    // 1.4 rounds to 1
    QCOMPARE(options.percent20, Qt::Checked);      // 0.6 rounds to 1
    QCOMPARE(options.forceWidths, Qt::Unchecked);  // no number: 0
    QCOMPARE(options.width, QStringLiteral("0"));
}

void TestStartup::storedPositions_data()
{
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<QByteArray>("y");
    QTest::addColumn<bool>("xCentred");
    QTest::addColumn<bool>("yCentred");
    // A negative x is a mark, not a place: the window is then expected against the right edge,
    // whose x depends on the width of the window.
    QTest::addColumn<QPoint>("place"); // where not centred, in pixels at 96 DPI

    // The offscreen screen is 800 by 600: a place that fits the window there is kept.
    QTest::newRow("stored place") << QByteArray("600") << QByteArray("750") << false << false
                                  << QPoint(40, 50);
    // 607.4 / 15 is about 40.49 and 742.6 / 15 about 49.51. Rounded they give 40 and 50, while
    // cutting off the fraction would give 49 for the second.
    QTest::newRow("fraction of a pixel")
        << QByteArray("607.4") << QByteArray(" 742.6 ") << false << false << QPoint(40, 50);
    // These are -200 and -40 pixels, near enough to be moved to the screen's corner instead of
    // being centred.
    QTest::newRow("partly off the screen is moved onto it")
        << QByteArray("-3000") << QByteArray("-600") << false << false << QPoint(0, 0);
    // 9000 / 15 = 600 pixels lies on the screen of 800, but the window would reach past its edge.
    QTest::newRow("partly off the screen's right edge is moved onto it")
        << QByteArray("9000") << QByteArray("750") << false << false << QPoint(-1, 50);
    // An edge that cannot be read is centred alone and the other one keeps its stored place. The 0
    // in the expected point is not looked at.
    QTest::newRow("left edge not a number")
        << QByteArray("abc") << QByteArray("750") << true << false << QPoint(0, 50);
    QTest::newRow("top edge with letters")
        << QByteArray("600") << QByteArray("750px") << false << true << QPoint(40, 0);
    QTest::newRow("empty") << QByteArray("") << QByteArray("") << true << true << QPoint();
    // -300000 is -20000 pixels, with nothing of the window on the screen. Here both edges are
    // centred, although 750 alone would be a good place.
    QTest::newRow("far to the left") << QByteArray("-300000") << QByteArray("750") << true << true
                                     << QPoint();
    QTest::newRow("far below") << QByteArray("0") << QByteArray("9000000") << true << true << QPoint();
    // Divided by 15 these are still far beyond what an int holds, so they have to be refused
    // before they become pixels.
    QTest::newRow("beyond every number")
        << QByteArray("1e300") << QByteArray("1e30") << true << true << QPoint();
}

void TestStartup::storedPositions()
{
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, y);
    QFETCH(bool, xCentred);
    QFETCH(bool, yCentred);
    QFETCH(QPoint, place);
    // On another screen the same units are other pixels: at 120 DPI a pixel is 12 units, and 600
    // would be 50 instead of 40.
    if (dpiX() != 96.0 || dpiY() != 96.0)
        QSKIP("the stored places are given for a 96 DPI screen");
    m_folder->write(kIni, "[Window Positions]\r\nMain X=" + x + "\r\nMain Y=" + y + "\r\n");
    start();

    const QPoint centre = centred(*m_window);
    if (xCentred)
        QVERIFY2(near(m_window->x(), centre.x()), qPrintable(QString::number(m_window->x())));
    else if (place.x() < 0) // against the screen's right edge
        QCOMPARE(m_window->frameGeometry().right(), m_window->screen()->availableGeometry().right());
    else
        QCOMPARE(m_window->x(), place.x());
    if (yCentred)
        QVERIFY2(near(m_window->y(), centre.y()), qPrintable(QString::number(m_window->y())));
    else
        QCOMPARE(m_window->y(), place.y());
}

void TestStartup::missingSettingsFolder()
{
    // Takes the place of the folder that init() set up, and has to do so before start(). The check
    // at the end needs it to begin empty.
    m_folder = std::make_unique<TestFolder>(false);
    start();
    QCOMPARE(c().tabTab->currentIndex(), 0);
    QCOMPARE(c().txtOutputFile->text(), QDir::homePath() + "/My_List.txt");

    // The values stay in the controls for the session; nothing reaches the disk.
    c().tabTab->setCurrentIndex(3);
    // Just a text for the control; the test needs no such file or folder to exist.
    m_dialogs->textAnswers.enqueue(QStringLiteral("/lists/chosen.txt"));
    c().cmdSaveList->click();
    QCOMPARE(c().txtOutputFile->text(), QStringLiteral("/lists/chosen.txt"));
    m_window->close();

    // The close must not create the folder to have a place for its values. The next check widens
    // this to anything else at the top of the program's folder.
    QVERIFY(!m_folder->exists("Settings"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A start and a close with nothing changed leave a theme as another editor wrote it.
void TestStartup::unchangedSessionLeavesThemeAlone()
{
    // Bare line feeds make a rewrite visible even where the values stay the same. The seven
    // options and Convert Case are all there, so the close has no missing one of them to add.
    const QByteArray theme =
        "[Header]\nHeader=Top\n[Options]\nInsert Header=1\nInsert Footer=0\n"
        "Strip File Extensions=0\nConvert Underscores To Spaces=0\nConvert %20 To Space=0\n"
        "Convert Case=1\n[Formatting]\nForce Filename Widths=0\nForce Filename Widths Value=35\n";
    m_folder->write("Themes/Plain.txt", theme);
    start();
    m_window->close();
    QCOMPARE(m_folder->read("Themes/Plain.txt"), theme);
}

void TestStartup::noCurrentThemeWritesNoThemeFile()
{
    m_folder->write("Themes/Plain.txt", "[Header]\r\nHeader=\r\n");
    start();
    // Read after the start, so whatever start-up does to the file does not count; the comparison
    // is about the close alone.
    const QByteArray before = m_folder->read("Themes/Plain.txt");
    // An empty path means no current theme. The box is changed next, so the close has something it
    // could write to the wrong place.
    m_window->setThemeINI(QString());
    c().chkInsertHeader->setCheckState(Qt::Unchecked);
    m_window->close();

    QCOMPARE(m_folder->read("Themes/Plain.txt"), before);
    // No file may turn up under an empty or made-up name either.
    QCOMPARE(QDir(m_folder->filePath("Themes")).entryList(QDir::Files), QStringList{"Plain.txt"});
    // The settings are still written, so the close did its work and merely left out the theme.
    QCOMPARE(ini("Settings", "Selected Tab"), QStringLiteral("0"));
}

void TestStartup::fullDiskOnFirstStartIsShown()
{
    SmallFileSystem disk;
    // Without the mounted disk there is nothing to fill, so the test is skipped with the reason
    // instead of failing.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNotMounted()));
    // An installed tree; the user's configuration folder lies on a disk without room.
    TestFolder program(false);
    program.write("share/quorva/Themes/Alpha.txt", "[Header]\r\nHeader=a\r\n");
    const QString binaryFolder = program.mkdir("bin");
    // The disk has to be full before ProgramFolder::setUp() and the start, since the starter
    // themes are copied to it on a first start.
    disk.fill();

    // Not start(), which uses the test's own folder: here the program and the user's files lie in
    // two places.
    m_window = startQuorva(ProgramFolder::setUp(binaryFolder, disk.path()));
    QCoreApplication::processEvents();
    // The message has to name the folder and the system's reason. The reason is the English text,
    // so the test expects messages in that language.
    const QString expected = "The starter themes could not be copied to " + disk.path() +
                             "/quorva/Themes (No space left on device).";
    QCOMPARE(c().labStatus->text(), expected);
    QCOMPARE(c().cboTheme->findText("Alpha"), -1);
    m_window.reset();
    // PendingSaves is used without an object and can outlast the window. It is cleared once the
    // window is gone, so nothing left there reaches the second start.
    PendingSaves::clear();

    // Once there is room, the next start copies them and has nothing to report.
    disk.unfill();
    // The same two folders as before; the free room is what differs. Alpha in the list and its
    // file on the disk show that the failed first try does not keep the copying from being done
    // later.
    m_window = startQuorva(ProgramFolder::setUp(binaryFolder, disk.path()));
    QCoreApplication::processEvents();
    QVERIFY2(!c().labStatus->text().contains("starter themes"), qPrintable(c().labStatus->text()));
    QCOMPARE(c().cboTheme->currentText(), QStringLiteral("Alpha"));
    QVERIFY(QFile::exists(disk.filePath("quorva/Themes/Alpha.txt")));
}

// Supplies main() with the application object that the widgets need. The class is declared in this
// source file, so the moc output has to be included below it.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
