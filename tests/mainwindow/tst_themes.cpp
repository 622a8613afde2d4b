// Tests of the themes on the real window: the theme list, loading, the remembered position,
// creating a theme, and the automatic saves with their failures.

#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownText.h"
#include "support/TestFolder.h"
#include "widgets/ItemTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {

// Relative to the test folder, so it goes through m_folder before use.
const QString kIni = QStringLiteral("Settings/Quorva.ini");

// Every file below the folder with its content, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Covers the files directly in Themes and Settings. Files elsewhere in the test folder are not
    // seen, so a test that cares about those has to check them itself. A subfolder that does not
    // exist simply adds no entries.
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QString& sub : {QStringLiteral("Themes"), QStringLiteral("Settings")})
        for (const QFileInfo& info : QDir(dir.filePath(sub)).entryInfoList(QDir::Files | QDir::Hidden))
            files.insert(sub + '/' + info.fileName(), readWholeFile(info.filePath()));
    return files;
}

} // namespace

// Works on a folder that init() fills with four themes and some files that must not be listed.
// Tests change the widgets and read the result back from disk, or change the files and call
// start() to see what a new window makes of them. Since the folder outlives the window within a
// test, this also checks what is remembered between two runs. Data-driven tests get a new folder
// for each row.
class TestThemes : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void themeListFromFolder();
    void loadThemeCopiesAndSelects();
    void saveThemeMakesACopyToChange();
    void selectionKeptByName();
    void rememberedPosition_data();
    void rememberedPosition();
    void noThemeInFolder_data();
    void noThemeInFolder();
    void loadingFillsEditors();
    void loadingWritesNoThemeFile_data();
    void loadingWritesNoThemeFile();
    void multiLineTemplatesRoundTrip();
    void typedMarkLoadsAsLineBreak();
    void blanksAndSpecialCharactersComeBackExactly();
    void longTemplatesStayWhole();
    void listedNameWithoutFile();
    void editsSavedAtOnce();
    void savesWithNoThemeCurrent();
    void failedSaveShownOnce();
    void listFileTakesTheThemesExtension();
    void createTheme();
    void titleLikeMarkupShownAsItIs();
    void refusedTitles_data();
    void refusedTitles();
    void createThemeThatCannotBeWritten();

private:
    // Replaces the window but keeps the folder. With false the window opens with no theme current.
    void start(bool loadThemes = true);
    QString stored(const QString& theme, const char* section, const char* key) const
    {
        // Returns the text as stored, with line breaks still as ¬ marks. An absent key gives
        // "<missing>", which differs from a key stored empty.
        return INI::ReadIniWhole(section, key, "<missing>", m_folder->filePath("Themes/" + theme + ".txt"));
    }
    // A name that is not listed gives index -1 and so clears the selection. Choosing the entry
    // that is already current does not change the index, so tests that need a reload go to another
    // theme and back.
    void select(const QString& theme) { c().cboTheme->setCurrentIndex(c().cboTheme->findText(theme)); }
};

void TestThemes::init()
{
    setUpFolder();
    // Holds a value for every editor, so leftovers show up when another theme is loaded after it.
    // In the replace entries the mark separates the text to find from its replacement: "_¬" turns
    // "_" into nothing, "a¬b" turns "a" into "b".
    m_folder->write("Themes/Plain.txt", "[Header]\r\nHeader=Files:¬-----\r\n"
                                        "[Body]\r\nBody Main=%filenumber %filename¬\r\n"
                                        "[Footer]\r\nFooter=%filenumber files\r\n"
                                        "[Options]\r\nConvert Case=2\r\n"
                                        "[Find And Replace]\r\nTotal Find & Replace=2\r\n"
                                        "Find & Replace Entry 1=_¬\r\nFind & Replace Entry 2=a¬b\r\n");
    // The dot inside the name checks that just the final ".txt" is cut off. The theme has no other
    // keys, so the remaining editors must fall back to their defaults.
    m_folder->write("Themes/My.List.txt", "[Header]\r\nHeader=My header\r\n");
    // Empty files count as themes too. A file named just ".txt" gives an entry with an empty name,
    // which comes first and makes the positions "" 0, My.List 1, Plain 2 and Readme 3.
    m_folder->write("Themes/Readme.txt", "");
    m_folder->write("Themes/.txt", "");
    // Not themes: another extension, and temporary files that a kill during a save leaves.
    m_folder->write("Themes/Readme.doc", "not a theme file");
    m_folder->write("Themes/Aaa.txt.OESazv", "[Header]\r\nHeader=left\r\n");
    m_folder->write("Themes/.Plain.txt.Xy12ab.quorva-tmp", "[Header]\r\nHeader=left\r\n");
    // Last, because the window reads the theme list from the folder when it opens.
    start();
}

void TestThemes::cleanup()
{
    tearDown();
}

void TestThemes::start(bool loadThemes)
{
    // The old window is destroyed before the new one is built, so two windows never work on the
    // same files at once.
    m_window.reset();
    openWindow(loadThemes);
}

void TestThemes::themeListFromFolder()
{
    QCOMPARE(itemTexts(c().cboTheme), (QStringList{"", "My.List", "Plain", "Readme"}));
    // No remembered position: the first entry, whose file is ".txt" again.
    QCOMPARE(c().cboTheme->currentIndex(), 0);
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/.txt"));
    // The position is stored at start-up, although no theme was chosen by hand.
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme", "", m_folder->filePath(kIni)), QString("0"));
}

void TestThemes::loadThemeCopiesAndSelects()
{
    const QByteArray theme = "[Body]\r\nBody Main=from elsewhere %filename\r\n";
    const QString elsewhere = m_folder->write("elsewhere/Shared.txt", theme);
    // The answer has to be queued before the click, because the scripted dialog returns at once
    // instead of waiting for a user.
    m_dialogs->textAnswers.enqueue(elsewhere);
    c().cmdThemeLoad->click();
    QCOMPARE(m_dialogs->calls.last().kind, QString("pickOpenFile"));
    // The starter themes as shipped are offered beside the Themes folder.
    QVERIFY(m_dialogs->calls.last().extra.contains(m_window->programFolder().starterThemesFolder()));
    // The bytes are compared, so the file must be copied unchanged and not read and written anew.
    QCOMPARE(m_folder->read("Themes/Shared.txt"), theme);
    QCOMPARE(c().cboTheme->currentText(), QString("Shared"));
    QCOMPARE(c().txtBody->toPlainText(), QString("from elsewhere %filename"));
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme Name", "", m_folder->filePath(kIni)),
             QString("Shared"));

    // A theme of the same name is replaced only when the user says so.
    m_folder->write("elsewhere/Plain.txt", theme);
    m_dialogs->textAnswers.enqueue(m_folder->filePath("elsewhere/Plain.txt"));
    // Two answers are waiting here: the file picked first, then "no" to replacing the theme that
    // exists. The default button is No as well, so pressing Enter by mistake cannot overwrite a
    // theme.
    m_dialogs->yesNoAnswers.enqueue(false);
    c().cmdThemeLoad->click();
    QCOMPARE(m_dialogs->calls.last().kind, QString("askYesNo"));
    QCOMPARE(m_dialogs->calls.last().defaultAnswer, DialogLayer::Default::No);
    QVERIFY(m_folder->read("Themes/Plain.txt").startsWith("[Header]\r\nHeader=Files:"));
    // The refusal also leaves the theme loaded before it current.
    QCOMPARE(c().cboTheme->currentText(), QString("Shared"));
}

void TestThemes::saveThemeMakesACopyToChange()
{
    c().cboTheme->setCurrentText("Plain");
    const QByteArray plain = m_folder->read("Themes/Plain.txt");
    // Given without an extension, so the ".txt" on the copy below must come from the program.
    m_dialogs->textAnswers.enqueue(m_folder->filePath("Themes/Plain variation"));
    c().cmdThemeSave->click();
    QCOMPARE(m_dialogs->calls.last().kind, QString("pickSaveFile"));
    QCOMPARE(m_dialogs->calls.last().text, m_window->programFolder().themesFolder());
    QCOMPARE(m_folder->read("Themes/Plain variation.txt"), plain);
    // The copy is current: a change goes into it, and the original stays as it was.
    QCOMPARE(c().cboTheme->currentText(), QString("Plain variation"));
    // Saved at once into the current theme, which shows whether the copy or the original is the
    // one being edited.
    c().txtBody->setPlainText("changed");
    QCOMPARE(m_folder->read("Themes/Plain.txt"), plain);
    QVERIFY(m_folder->read("Themes/Plain variation.txt").contains("Body Main=changed"));
}

void TestThemes::selectionKeptByName()
{
    // Starting and closing without choosing a theme adds no key.
    m_window->close();
    // Start-up stores the position alone. The name is added when a theme is chosen.
    QVERIFY(!m_folder->read(kIni).contains("Selected Theme Name"));
    // Once stored, the name wins over the index, so a theme added before it keeps the selection.
    m_folder->write(kIni, "[Settings]\r\nSelected Theme=1\r\nSelected Theme Name=Plain\r\n");
    m_folder->write("Themes/Another.txt", "");
    start();
    QCOMPARE(c().cboTheme->currentText(), QString("Plain"));
    // The outdated position has been replaced by the one at which Plain was found.
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme", "", m_folder->filePath(kIni)),
             QString::number(c().cboTheme->currentIndex()));
}

void TestThemes::rememberedPosition_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("in range") << QByteArray("2") << "Plain";
    // Leading digits are enough: "1 theme" counts as 1.
    QTest::newRow("number with text after") << QByteArray("1 theme") << "My.List";
    // The list has positions 0 to 3, so 7 falls back to the last entry. Negative numbers end up
    // there as well.
    QTest::newRow("past the end") << QByteArray("7") << "Readme";
    QTest::newRow("no entry") << QByteArray("-1") << "Readme";
    QTest::newRow("below -1") << QByteArray("-5") << "Readme";
    // 65538 is 65536 + 2. Cut down to 16 bits it would become 2 and load Plain, so Readme shows
    // that the full number is used.
    QTest::newRow("does not fit 16 bits") << QByteArray("65538") << "Readme";
    // Text without a leading number counts as 0, the entry with the empty name.
    QTest::newRow("no number") << QByteArray("Plain") << "";
}

void TestThemes::rememberedPosition()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, loaded);
    m_folder->write(kIni, "[Settings]\r\nSelected Theme=" + stored + "\r\n");
    start();
    QCOMPARE(c().cboTheme->currentText(), loaded);
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/" + loaded + ".txt"));
    QCOMPARE(m_window->themes().currentThemeName(), loaded);
    // The position actually loaded is remembered.
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme", "", m_folder->filePath(kIni)),
             QString::number(c().cboTheme->currentIndex()));
}

void TestThemes::noThemeInFolder_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("empty Themes folder") << true;
    QTest::newRow("no Themes folder") << false;
}

void TestThemes::noThemeInFolder()
{
    QFETCH(bool, folderExists);
    // The window from init() is still open at this point. start() below replaces it with one that
    // finds no themes.
    QVERIFY(QDir(m_folder->filePath("Themes")).removeRecursively());
    if (folderExists)
        m_folder->mkdir("Themes");
    start();
    // With nothing to list, a single fallback name is offered and treated as current although it
    // has no file behind it.
    QCOMPARE(itemTexts(c().cboTheme), QStringList{"Quillnook's List"});
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/Quillnook's List.txt"));
    QCOMPARE(c().txtHeader->toPlainText(), QString());
    QCOMPARE(c().cboConvertCase->currentIndex(), 0);
    QCOMPARE(c().lvwFind->count(), 0);

    c().txtHeader->setPlainText("Typed");
    // The first edit creates the theme file, but not a missing Themes folder. In that case the
    // save fails and says so in the status line, while the typed text stays in the editor.
    QCOMPARE(QFileInfo::exists(m_window->ThemeINI()), folderExists);
    if (folderExists)
        QCOMPARE(stored("Quillnook's List", "Header", "Header"), QString("Typed"));
    else
        QVERIFY(c().labStatus->text().startsWith("Changes could not be saved to "));
    QCOMPARE(c().txtHeader->toPlainText(), QString("Typed"));
}

void TestThemes::loadingFillsEditors()
{
    select("Plain");
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/Plain.txt"));
    QCOMPARE(c().txtHeader->toPlainText(), QString("Files:\n-----"));
    // The mark at the end of the stored value becomes a line break too, so the editor ends with an
    // empty line.
    QCOMPARE(c().txtBody->toPlainText(), QString("%filenumber %filename\n"));
    QCOMPARE(c().txtFooter->toPlainText(), QString("%filenumber files"));
    QCOMPARE(c().cboConvertCase->currentText(), QString("UPPER CASE"));
    QCOMPARE(itemTexts(c().lvwFind), (QStringList{"_", "a"}));
    // The first replacement is empty but still has its row, which keeps both lists at the same
    // length and their rows paired.
    QCOMPARE(itemTexts(c().lvwReplace), (QStringList{"", "b"}));
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme", "", m_folder->filePath(kIni)), QString("2"));

    // Another theme replaces everything, its missing keys giving the defaults.
    select("My.List");
    QCOMPARE(c().txtHeader->toPlainText(), QString("My header"));
    QCOMPARE(c().txtBody->toPlainText(), QString());
    QCOMPARE(c().txtFooter->toPlainText(), QString());
    QCOMPARE(c().cboConvertCase->currentIndex(), 0);
    QCOMPARE(c().lvwFind->count(), 0);
    QCOMPARE(c().lvwReplace->count(), 0);
    // Loading wrote nothing wrong back: Plain is as it was.
    QCOMPARE(stored("Plain", "Header", "Header"), QString("Files:¬-----"));
    QCOMPARE(stored("Plain", "Options", "Convert Case"), QString("2"));
}

void TestThemes::loadingWritesNoThemeFile_data()
{
    QTest::addColumn<QByteArray>("theme");
    // As another editor or a version-control checkout leaves a theme.
    QTest::newRow("LF line ends") << QByteArray("[Header]\nHeader=Top\n[Body]\nBody Main=%filename\xC2\xAC\n"
                                                "[Options]\nConvert Case=3\n");
    // E9 is "é" in Windows-1252, but not valid UTF-8 at this place. Any conversion during loading
    // would alter the byte.
    QTest::newRow("Windows-1252") << QByteArray("[Header]\r\nHeader=caf\xE9\r\n");
    QTest::newRow("keys missing") << QByteArray("[Body]\r\nBody Main=only the body\r\n");
    // The list has the positions 0 to 4, so 9 cannot be shown, and whatever is selected instead
    // must not replace it in the file.
    QTest::newRow("case out of range") << QByteArray("[Options]\r\nConvert Case=9\r\n");
    QTest::newRow("empty file") << QByteArray();
}

void TestThemes::loadingWritesNoThemeFile()
{
    QFETCH(QByteArray, theme);
    m_folder->write("Themes/Other.txt", theme);
    // Themes are listed when the window opens, so the new file needs a new window before it can be
    // selected.
    start();
    const QMap<QString, QByteArray> before = snapshot(m_folder->path());
    // The theme is loaded, left and loaded again, which covers a write on leaving as well as one
    // on loading.
    select("Other");
    select("Plain");
    select("Other");
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/Other.txt"));
    QMap<QString, QByteArray> after = snapshot(m_folder->path());
    after.remove("Settings/Quorva.ini"); // the selected position is remembered there
    QMap<QString, QByteArray> themes = before;
    themes.remove("Settings/Quorva.ini");
    QCOMPARE(after, themes);
}

void TestThemes::multiLineTemplatesRoundTrip()
{
    select("My.List");
    c().txtHeader->setPlainText("A\nB");
    // The blank line gives two marks in a row and the final line break a mark at the end, so
    // neither may be trimmed or merged.
    c().txtBody->setPlainText("line 1\n\nline 3\n");
    c().txtFooter->setPlainText("\nend");
    QCOMPARE(stored("My.List", "Header", "Header"), QString("A¬B"));
    QCOMPARE(stored("My.List", "Body", "Body Main"), QString("line 1¬¬line 3¬"));
    QCOMPARE(stored("My.List", "Footer", "Footer"), QString("¬end"));
    // The literal is split before the B because a hex escape takes in all hex digits that follow,
    // and B is one of them.
    QVERIFY(m_folder->read("Themes/My.List.txt")
                .contains("Header=A\xC2\xAC"
                          "B\r\n"));

    // Going to another theme and back makes the editors load from the file again instead of
    // showing what was typed.
    select("Plain");
    select("My.List");
    QCOMPARE(c().txtHeader->toPlainText(), QString("A\nB"));
    QCOMPARE(c().txtBody->toPlainText(), QString("line 1\n\nline 3\n"));
    QCOMPARE(c().txtFooter->toPlainText(), QString("\nend"));
}

void TestThemes::typedMarkLoadsAsLineBreak()
{
    select("My.List");
    // The mark has no escaped form in the file. Typed by hand it is stored just like a line break,
    // and so it comes back as one.
    c().txtHeader->setPlainText("x¬y");
    QCOMPARE(stored("My.List", "Header", "Header"), QString("x¬y"));
    select("Plain");
    select("My.List");
    QCOMPARE(c().txtHeader->toPlainText(), QString("x\ny"));
}

void TestThemes::blanksAndSpecialCharactersComeBackExactly()
{
    select("My.List");
    // Holds what INI readers often strip or change: blanks at both ends, quotes and no-break
    // spaces.
    const QString header = QString::fromUtf8("  indented\n\"quoted\"\n\u00A0no-break\u00A0 ");
    c().txtHeader->setPlainText(header);
    select("Plain");
    select("My.List");
    // toPlainText() would turn the no-break spaces into ordinary ones and hide a loss. The raw
    // text keeps them but separates paragraphs with U+2029, which is changed back to a line break
    // for the comparison.
    QCOMPARE(c().txtHeader->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), header);
}

void TestThemes::longTemplatesStayWhole()
{
    QString body;
    // Each piece has 19 characters, a number and a mark. The pieces for 0 to 44 make 10 * 21 + 35
    // * 22 = 980 characters, the next one brings 1002, and the cut to 1000 removes its "5¬". The
    // text therefore ends in a digit and not in a blank or a mark. arg() leaves "%filename" alone,
    // since it replaces just % followed by a number.
    for (int i = 0; body.size() < 1000; ++i)
        body += QStringLiteral("<td>%filename</td> %1¬").arg(i);
    body.truncate(1000);
    m_folder->write("Themes/My.List.txt", "[Header]\r\nHeader=" + QByteArray(600, 'h') +
                                              "\r\n[Body]\r\nBody Main=" + body.toUtf8() + "\r\n");
    select("My.List");
    QCOMPARE(c().txtHeader->toPlainText(), QString(600, u'h'));
    QCOMPARE(c().txtBody->toPlainText(), QString(body).replace(u'¬', u'\n'));
    // The write-back of the load kept it whole too.
    QCOMPARE(stored("My.List", "Header", "Header"), QString(600, u'h'));
    QCOMPARE(stored("My.List", "Body", "Body Main"), body);

    // One more character forces a save of the whole text, so the way out is checked for length as
    // well as the way in.
    c().txtBody->moveCursor(QTextCursor::End);
    c().txtBody->insertPlainText("!");
    QCOMPARE(stored("My.List", "Body", "Body Main"), body + '!');
}

void TestThemes::listedNameWithoutFile()
{
    select("Plain");
    // The list was filled when the window opened, so it still offers the name.
    QVERIFY(QFile::remove(m_folder->filePath("Themes/Readme.txt"))); // removed meanwhile
    select("Readme");
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/Readme.txt"));
    QCOMPARE(c().txtHeader->toPlainText(), QString());
    QCOMPARE(c().txtBody->toPlainText(), QString());
    QCOMPARE(c().cboConvertCase->currentIndex(), 0);
    QCOMPARE(c().lvwFind->count(), 0);
    // It has the same base name as the removed theme, and it must be neither taken for it nor
    // changed.
    QCOMPARE(m_folder->read("Themes/Readme.doc"), QByteArray("not a theme file"));

    // The next edit creates the file again under the listed name.
    c().txtBody->setPlainText("%filename");
    QCOMPARE(stored("Readme", "Body", "Body Main"), QString("%filename"));
}

void TestThemes::editsSavedAtOnce()
{
    select("My.List");
    c().txtBody->setFocus();
    // Sends one key after the other, and the file is read right after them with no waiting. A
    // delayed save would fail here.
    QTest::keyClicks(c().txtBody, "ab");
    QCOMPARE(stored("My.List", "Body", "Body Main"), QString("ab"));
    QTest::keyClick(c().txtBody, Qt::Key_Return);
    QTest::keyClicks(c().txtBody, "c");
    QCOMPARE(stored("My.List", "Body", "Body Main"), QString("ab¬c"));
    QTest::keyClick(c().txtBody, Qt::Key_Backspace);
    QCOMPARE(stored("My.List", "Body", "Body Main"), QString("ab¬"));

    c().cboConvertCase->setCurrentIndex(4);
    QCOMPARE(stored("My.List", "Options", "Convert Case"), QString("4"));
    // The first entry is stored as "0" and not by dropping the key.
    c().cboConvertCase->setCurrentIndex(0);
    QCOMPARE(stored("My.List", "Options", "Convert Case"), QString("0"));
    // Only the current theme changed.
    QCOMPARE(stored("Plain", "Options", "Convert Case"), QString("2"));
}

void TestThemes::savesWithNoThemeCurrent()
{
    // Taken before the new window opens, so it also shows that starting without a theme leaves the
    // settings as they were.
    const QMap<QString, QByteArray> before = snapshot(m_folder->path());
    start(false);
    QVERIFY(m_window->ThemeINI().isEmpty());
    c().txtHeader->setPlainText("header");
    c().txtBody->setPlainText("body");
    c().txtFooter->setPlainText("footer");
    c().cboConvertCase->setCurrentIndex(3);
    QCOMPARE(snapshot(m_folder->path()), before);
    // With no theme current there is nowhere to save to. The edits pass silently instead of being
    // reported as failed saves.
    QCOMPARE(c().labStatus->text(), QString("Waiting ..."));
}

void TestThemes::failedSaveShownOnce()
{
    select("My.List");
    const QString themes = m_folder->filePath("Themes");
    const QString away = m_folder->filePath("Themes away");
    // Moves the whole folder, so the path of the current theme leads nowhere and each save fails
    // until the folder is back.
    QVERIFY(QDir().rename(themes, away));

    c().txtBody->setPlainText("a");
    const QString failure = c().labStatus->text();
    QVERIFY2(failure.startsWith("Changes could not be saved to " + m_window->ThemeINI() + " ("),
             qPrintable(failure));
    // Overwrites the message, so that a repeated one would be seen. The next two edits fail as
    // well, one of them in another editor, and must leave this text alone.
    m_window->Status("Something else");
    c().txtBody->setPlainText("ab");
    c().txtHeader->setPlainText("h");
    QCOMPARE(c().labStatus->text(), QString("Something else"));
    QCOMPARE(c().txtBody->toPlainText(), QString("ab"));

    // Once a save succeeds again, the next failure is shown again.
    QVERIFY(QDir().rename(away, themes));
    c().txtBody->setPlainText("abc");
    QCOMPARE(stored("My.List", "Body", "Body Main"), QString("abc"));
    // A save that succeeds says nothing itself. It merely allows the next failure to be reported.
    QCOMPARE(c().labStatus->text(), QString("Something else"));
    QVERIFY(QDir().rename(themes, away));
    c().txtBody->setPlainText("abcd");
    QCOMPARE(c().labStatus->text(), failure);
}

// A title that looks like markup is a name like any other: the status line shows it as typed and
// loads nothing (no red italics, no picture read from the working folder).
void TestThemes::titleLikeMarkupShownAsItIs()
{
    // Long enough that the line is cut and shows the whole text as its tooltip.
    const QString title = "<i><font color=red>x<img src=p.png> & R&&B " + QString(120, 'w');
    m_dialogs->textAnswers.enqueue(title);
    QTest::mouseClick(c().cmdThemeNew, Qt::LeftButton);
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/" + title + ".txt"));
    const QString status = "New " + title + " theme created and loaded...";
    QCOMPARE(shownText(c().labStatus), status);
    QCOMPARE(c().labStatus->textFormat(), Qt::PlainText);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Sent straight to the label, so the test depends neither on the mouse position nor on the
    // hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), c().labStatus->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(c().labStatus, &help);
    // Tries again for a while, as the tooltip need not be there as soon as the event returns.
    QTRY_VERIFY(shownToolTip());
    QCOMPARE(shownText(shownToolTip()).trimmed(), status);
    // Tooltips belong to the application and not to this window, so this one could still be
    // showing in the next test.
    QToolTip::hideText();
}

void TestThemes::listFileTakesTheThemesExtension()
{
    // Written before the theme is selected, as the key is read when the theme loads.
    INI::WriteIni("Options", "List Extension", "json", m_folder->filePath("Themes/Readme.txt"));
    c().txtOutputFile->setText("/lists/files.txt");
    select("Readme");
    QCOMPARE(c().txtOutputFile->text(), QString("/lists/files.json"));
    select("Plain"); // a theme without the key names "txt"
    QCOMPARE(c().txtOutputFile->text(), QString("/lists/files.txt"));
    // An extension set by the user, which belongs to neither of the two themes, stays when the
    // theme changes.
    c().txtOutputFile->setText("/lists/mine.list");
    select("Readme");
    QCOMPARE(c().txtOutputFile->text(), QString("/lists/mine.list"));
}

void TestThemes::createTheme()
{
    // Starting from a theme with a value in every editor shows whether anything is carried over
    // into the new one.
    select("Plain");
    m_dialogs->textAnswers.enqueue("Test");
    QTest::mouseClick(c().cmdThemeNew, Qt::LeftButton);

    // A single dialog asks for the title, with no further question and nothing suggested, as the
    // empty extra text shows.
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].kind, QString("promptText"));
    QCOMPARE(m_dialogs->calls[0].text, QString("Enter a title for this new theme..."));
    QCOMPARE(m_dialogs->calls[0].title, QString("New Theme..."));
    QCOMPARE(m_dialogs->calls[0].extra, QString());

    QCOMPARE(itemTexts(c().cboTheme), (QStringList{"", "My.List", "Plain", "Readme", "Test"}));
    QCOMPARE(c().cboTheme->currentIndex(), 4);
    QCOMPARE(m_window->ThemeINI(), m_folder->filePath("Themes/Test.txt"));
    // The header is stored as an empty value, so the key exists from the start. stored() would
    // otherwise give "<missing>" below.
    QVERIFY(m_folder->read("Themes/Test.txt").startsWith("[Header]\r\nHeader=\r\n"));
    QCOMPARE(stored("Test", "Header", "Header"), QString());
    // Its lists are written with LF, where Plain, made before the choice, keeps CR LF.
    QCOMPARE(stored("Test", "Options", "Line Ends"), QString("1"));
    QCOMPARE(m_window->findChild<QComboBox*>("cboLineEnds")->currentText(), QString("Unix (LF)"));
    // It starts empty: nothing of Plain came along.
    QCOMPARE(c().txtHeader->toPlainText(), QString());
    QCOMPARE(c().txtBody->toPlainText(), QString());
    QCOMPARE(c().cboConvertCase->currentIndex(), 0);
    QCOMPARE(c().lvwFind->count(), 0);
    QCOMPARE(c().labStatus->text(), QString("New Test theme created and loaded..."));
    QCOMPARE(INI::ReadIni("Settings", "Selected Theme", "", m_folder->filePath(kIni)), QString("4"));

    // The first edit goes into the new file, and the theme that was current before keeps its own
    // text.
    c().txtHeader->setPlainText("mine");
    QCOMPARE(stored("Test", "Header", "Header"), QString("mine"));
    QCOMPARE(stored("Plain", "Header", "Header"), QString("Files:¬-----"));
}

void TestThemes::refusedTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    // The program treats cancelling like an empty title, so one row covers both.
    QTest::newRow("empty (also cancel)") << ""
                                         << "No title entered. New theme was not created.";
    // Joined to the folder path, this title would name Escape.txt next to Themes instead of a file
    // in it. The row with ".." contains no slash and so needs a check of its own.
    QTest::newRow("slash") << "../Escape"
                           << "A theme title cannot hold \"/\" and cannot be \".\" or \"..\". "
                              "New theme was not created.";
    QTest::newRow("dot dot") << ".."
                             << "A theme title cannot hold \"/\" and cannot be \".\" or \"..\". "
                                "New theme was not created.";
    QTest::newRow("existing theme file") << "Plain"
                                         << "A theme called Plain already exists. New theme was not created.";
    QTest::newRow("listed theme") << "Readme"
                                  << "A theme called Readme already exists. New theme was not created.";
}

void TestThemes::refusedTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, status);
    select("My.List");
    // Taken after the selection, because selecting a theme stores its position in the settings
    // file.
    const QMap<QString, QByteArray> before = snapshot(m_folder->path());
    const QString themeBefore = m_window->ThemeINI();
    m_dialogs->textAnswers.enqueue(title);
    QTest::mouseClick(c().cmdThemeNew, Qt::LeftButton);
    QCOMPARE(c().labStatus->text(), status);
    QCOMPARE(itemTexts(c().cboTheme), (QStringList{"", "My.List", "Plain", "Readme"}));
    QCOMPARE(c().cboTheme->currentText(), QString("My.List"));
    QCOMPARE(m_window->ThemeINI(), themeBefore);
    QCOMPARE(c().txtHeader->toPlainText(), QString("My header"));
    QCOMPARE(snapshot(m_folder->path()), before);
    // The snapshot covers Themes and Settings, not the folder above them, so a file that ended up
    // there has to be looked for separately.
    QVERIFY(!QFileInfo::exists(m_folder->filePath("Escape.txt")));
}

void TestThemes::createThemeThatCannotBeWritten()
{
    select("My.List");
    const QString themeBefore = m_window->ThemeINI();
    // The title itself is acceptable here. What fails is writing the file, since its folder is
    // gone.
    QVERIFY(QDir().rename(m_folder->filePath("Themes"), m_folder->filePath("Themes away")));
    m_dialogs->textAnswers.enqueue("New");
    QTest::mouseClick(c().cmdThemeNew, Qt::LeftButton);
    QVERIFY2(c().labStatus->text().startsWith("New theme New could not be created ("),
             qPrintable(c().labStatus->text()));
    // The failed theme is not added to the list, and the theme loaded before stays current, so
    // list and files still agree.
    QCOMPARE(c().cboTheme->count(), 4);
    QCOMPARE(m_window->ThemeINI(), themeBefore);
}

QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
