// Tests of the tag reference list: its rows, the description column, the case styles, and the
// double-click that types a tag into the Body template.

#include "mainwindow/TagReferenceList.h"
#include "mainwindow/ThemeController.h"
#include "mainwindow/WMain.h"
#include "settings/IniFile.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFolder.h"
#include "tags/TagExpander.h"
#include "tags/TagTable.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// Zero-based, so this is the third page of tabTab. The tests that click or measure pixels select
// it before showing the window.
constexpr int kBodyTab = 2;

// Reads the files directly inside the two folders into a map keyed by relative name, such as
// "Themes/Work.txt". Comparing two of these maps shows a file added, removed or changed in
// content. Hidden files count too, but subfolders are not entered.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& sub : {QStringLiteral("Themes"), QStringLiteral("Settings")})
        for (const QFileInfo& info : QDir(folder + '/' + sub).entryInfoList(QDir::Files | QDir::Hidden))
            files.insert(sub + '/' + info.fileName(), readWholeFile(info.filePath()));
    return files;
}

// Whether column x of the image, between top and bottom, holds any pixel unlike the background.
bool inked(const QImage& image, int x, int top, int bottom, QRgb background)
{
    for (int y = top; y < bottom; ++y) {
        const QRgb p = image.pixel(x, y);
        // The difference is taken in grey levels of 0 to 255. Faint anti-aliasing at a glyph's
        // edge stays under the limit of 60 and does not count as ink. The row at bottom is not
        // examined.
        if (std::abs(qGray(p) - qGray(background)) > 60)
            return true;
    }
    return false;
}

} // namespace

// QObject has to be the first base for moc to accept the class. The private slots are what Qt Test
// runs: a slot ending in _data fills the table for its namesake, which then runs once for each
// table row. The fixture supplies c(), m_window and m_folder.
class TestTagReference : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void rows_data();
    void rows();
    void everyTagListedOnce();
    void caseStylesFilledWithoutStoring();
    void descriptionsAlignAtTheStop_data();
    void descriptionsAlignAtTheStop();
    void doubleClickInsertsTag_data();
    void doubleClickInsertsTag();
    void doubleClickReplacesSelection();
    void doubleClickThreeTimes();
    void blankAndHeadingRowsDoNothing_data();
    void blankAndHeadingRowsDoNothing();

private:
    void doubleClick(int row);
    // Reads the body back from the theme file instead of the editor, so a test can tell that an
    // edit reached the disk. The text "<missing>" matches no body expected here, so an absent key
    // cannot pass for an empty one.
    QString storedBody() const
    {
        return INI::ReadIniWhole("Body", "Body Main", "<missing>", m_folder->filePath("Themes/Work.txt"));
    }
};

// Qt Test calls this before each test function and again before each data row, so edits made by
// one row do not carry over to the next.
void TestTagReference::init()
{
    setUpFolder();
    // The theme has to be on disk before the window opens, because the tests count on the editor
    // starting with "ab". Two letters leave a place between them where an insertion can be checked
    // on both sides.
    m_folder->write("Themes/Work.txt", "[Body]\r\nBody Main=ab\r\n");
    openWindow();
}

// Runs after each test or data row, also when a check in it has failed.
void TestTagReference::cleanup()
{
    tearDown();
}

void TestTagReference::doubleClick(int row)
{
    QListWidget* list = c().lvwCodes;
    // Scrolling comes first because visualItemRect gives viewport coordinates, which change with
    // the scroll position. A row out of view would otherwise yield a point outside the visible
    // area.
    list->scrollToItem(list->item(row));
    // As the user does it: press and release, then the second press arrives as the double-click.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // The events go to the viewport, since that is the widget of an item view that receives the
    // mouse and whose coordinates the point uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void TestTagReference::rows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("row");
    const char* rows[] = {
        " %filename\tCurrent filename being processed.",
        " %filenumber\tCurrent file's number in the filelist.",
        " %fileextension\tReturns the file's extension.",
        " %directory\tThe directory that is currently being processed.",
        " %totaldirs\tThe total number of directories selected for processing.",
        " %savelist\tThe filename of the saved list.",
        " %filesizeB\tCurrent file's filesize in bytes.",
        " %filesizeKB\tCurrent file's filesize in kilobytes.",
        " %filesizeMB\tCurrent file's filesize in megabytes.",
        " %filesizeGB\tCurrent file's filesize in gigabytes.",
        " %filesizeTotalB\tTotal size of the files processed so far in bytes.",
        " %filesizeTotalKB\tTotal size of the files processed so far in kilobytes.",
        " %filesizeTotalMB\tTotal size of the files processed so far in megabytes.",
        " %filesizeTotalGB\tTotal size of the files processed so far in gigabytes.",
        " %currentdate\tReturns the current date (default format of dd/mm/yyyy).",
        " %currenttime\tReturns the current time in HH:MM format.",
        " %currenttheme\tReturns the currently selected theme.",
        "",
        "-- MP3 FILE INFORMATION --",
        " %mp3_title\tReturns the MP3's song title.",
        " %mp3_album\tReturns the MP3's album.",
        " %mp3_artist\tReturns the MP3's artist.",
        " %mp3_year\tReturns the MP3's song year.",
        " %mp3_comment\tReturns the MP3's comment.",
        "",
        "-- GRAPHIC FILE INFORMATION --",
        " %img_width\tReturns the image's width.",
        " %img_height\tReturns the image's height.",
        "",
        "-- PATHS, RAW SIZES AND DATES --",
        " %relativepath\tThe file's path below its directory list row.",
        " %relativeurl\tThe same path as a relative URL, for href and src.",
        " %fullpath\tThe file's folder and name.",
        " %filebytes\tCurrent file's size in bytes, digits only.",
        " %filemodified\tLast modified, as 2024-03-05T14:07:09+01:00.",
        " %filedate\tDate last modified, in the Date format.",
        " %filetime\tTime last modified, in the Time format.",
        " %mp3_track\tReturns the MP3's track number.",
        " %mp3_genre\tReturns the MP3's genre.",
        "",
        "-- AUDIO FILE INFORMATION (ANY COMMON FORMAT) --",
        " %audio_title\tThe track's title.",
        " %audio_artist\tThe track's artist.",
        " %audio_album\tThe album.",
        " %audio_albumartist\tThe album's artist.",
        " %audio_year\tThe year of the recording.",
        " %audio_track\tThe track number.",
        " %audio_disc\tThe disc number.",
        " %audio_genre\tThe genre.",
        " %audio_comment\tThe comment.",
        " %audio_composer\tThe composer.",
        " %audio_length\tThe playing time, as 3:07 (1:02:03 from an hour).",
        " %audio_seconds\tThe playing time in whole seconds.",
        " %audio_bitrate\tThe bit rate in kbit/s.",
        " %audio_samplerate\tThe sample rate in Hz.",
        " %audio_channels\tThe number of channels.",
        " %audio_format\tThe audio format: MP3, FLAC, Opus, AAC, ...",
        " %audio_lengthTotal\tTotal playing time of the files processed so far.",
        " %audio_extinf\tLength and title for M3U: 187,Artist - Title.",
        "",
        "-- PHOTO INFORMATION (EXIF) --",
        " %exif_date\tWhen the photo was taken, as 2024-03-05T14:07:09.",
        " %exif_camera\tThe camera's make and model.",
        " %exif_lens\tThe lens.",
        " %exif_iso\tThe ISO speed.",
        " %exif_exposure\tThe exposure time, as 1/250.",
        " %exif_fnumber\tThe aperture, as f/2.8.",
        " %exif_focallength\tThe focal length, as 35 mm.",
        " %exif_orientation\tThe orientation, 1 to 8 (6: turn right to be upright).",
        " %exif_gps\tLatitude and longitude, as 48.85837,2.29448.",
    };
    // The index is the row's position in the list, counting blanks and headings: the first blank
    // is 17 and the MP3 heading is 18. Adding or moving a row shifts the fixed row numbers used by
    // the other tests.
    int index = 0;
    for (const char* row : rows) {
        QTest::newRow(qPrintable(QStringLiteral("row %1").arg(index))) << index << QString(row);
        ++index;
    }
}

void TestTagReference::rows()
{
    QFETCH(int, index);
    QFETCH(QString, row);
    // The count is checked before the item is fetched. QCOMPARE leaves the function on failure, so
    // a list that is too short does not lead to a null item being dereferenced.
    QCOMPARE(c().lvwCodes->count(), 89);
    QCOMPARE(c().lvwCodes->item(index)->text(), row);
}

void TestTagReference::everyTagListedOnce()
{
    // The list and tag expansion know the same tags.
    QStringList listed;
    // Blank and heading rows give an empty tag and are left out.
    for (const QString& row : TagReferenceList::codeRows())
        if (!TagReferenceList::tagOfRow(row).isEmpty())
            listed << TagReferenceList::tagOfRow(row);
    QStringList expanded = tagNames();
    // Sorting makes the order irrelevant but keeps duplicates, so a tag listed twice, or known to
    // one side only, makes the comparison fail.
    listed.sort();
    expanded.sort();
    QCOMPARE(listed, expanded);
}

// Builds a second window on the same folder and compares the files before and after its lists are
// filled.
void TestTagReference::caseStylesFilledWithoutStoring()
{
    // A window of its own, filled as start-up fills it: nothing is written by the case list.
    m_window.reset();
    // Taken after the fixture's window is gone, so that whatever that window does while closing is
    // not blamed on the new one.
    const QMap<QString, QByteArray> before = snapshot(m_folder->path());
    WMain window{ProgramFolder(m_folder->path())};
    window.tagReference().DisplayCodes();
    const QComboBox* box = window.controls().cboConvertCase;
    QCOMPARE(box->count(), 5);
    const QStringList expected{"<No change>", "lower case", "UPPER CASE", "Initial Caps", "aLtErNaTe cApS"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(box->itemText(i), expected[i]);
    QCOMPARE(box->currentIndex(), 0);
    // Compared while the new window is still open, so this covers construction and filling but not
    // closing.
    QCOMPARE(snapshot(m_folder->path()), before);
}

void TestTagReference::descriptionsAlignAtTheStop_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("short tag") << 0;
    QTest::newRow("longest tag") << 11;
    QTest::newRow("below the headings") << 27;
}

// Finds the description by its pixels: it grabs the viewport, starts just past the end of the tag
// and looks for the first inked column, which must lie at the tab stop.
void TestTagReference::descriptionsAlignAtTheStop()
{
    QFETCH(int, row);
    c().tabTab->setCurrentIndex(kBodyTab);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QListWidget* list = c().lvwCodes;
    // A highlighted row would be painted in other colours and could disturb the comparison with
    // the background.
    list->setCurrentRow(-1);
    list->clearSelection();
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    const QImage image = list->viewport()->grab().toImage();

    // Qt's common style insets item text by the focus frame margin plus one pixel, so the same sum
    // gives the left edge of the text.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int textLeft = rect.left() + margin;
    const QString text = list->item(row)->text();
    // The part before the tab keeps the row's leading space, which is drawn as well and so belongs
    // in the width measured below.
    const QString tag = text.left(text.indexOf('\t'));
    const int stop = textLeft + dialogUnitsToPixels(list->font(), 80);
    const int tagEnd = textLeft + list->fontMetrics().horizontalAdvance(tag);
    QVERIFY2(tagEnd < stop, "the tags fit before the stop");

    // The background is sampled near the right end of the row at half height, which relies on the
    // description not reaching that far.
    const QRgb background = image.pixel(rect.right() - 1, rect.center().y());
    // Stays -1 if no ink is found, and the check below then fails because -1 is less than the
    // stop.
    int first = -1;
    for (int x = tagEnd + 1; x < rect.right() && first < 0; ++x)
        if (inked(image, x, rect.top(), rect.bottom(), background))
            first = x;
    // Three pixels of slack allow for the blank space a glyph may have on its left side. A
    // description drawn too early is caught as well, since the scan begins before the stop.
    QVERIFY2(first >= stop && first <= stop + 3,
             qPrintable(QStringLiteral("description starts at %1, stop at %2").arg(first).arg(stop)));
    // 80 dialog units are 20 average characters.
    const double average =
        QFontMetricsF(list->font())
            .horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52.0;
    // The average is the width of the 52 letters divided by 52. With an average of 6.6 pixels, 20
    // characters make 132 pixels; half a pixel of tolerance leaves room for rounding to a whole
    // number.
    QVERIFY(std::abs(dialogUnitsToPixels(list->font(), 80) - 20 * average) <= 0.5);
}

void TestTagReference::doubleClickInsertsTag_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tag");
    QTest::newRow("first") << 0 << "%filename";
    QTest::newRow("no space, tab or description") << 11 << "%filesizeTotalKB";
    QTest::newRow("below a heading") << 19 << "%mp3_title";
    QTest::newRow("last") << 27 << "%img_height";
}

void TestTagReference::doubleClickInsertsTag()
{
    QFETCH(int, row);
    QFETCH(QString, tag);
    c().tabTab->setCurrentIndex(kBodyTab);
    m_window->show();
    // Waits for the window to be active, not just exposed, because focusWidget is null while no
    // window of the application has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTextCursor cursor = c().txtBody->textCursor();
    // Puts the caret between "a" and "b". For row 0 the result is "a%filenameb" with the caret at
    // 1 + 9 = 10, directly after the tag.
    cursor.setPosition(1);
    c().txtBody->setTextCursor(cursor);

    doubleClick(row);
    QCOMPARE(c().txtBody->toPlainText(), "a" + tag + "b");
    QCOMPARE(c().txtBody->textCursor().position(), 1 + tag.size());
    QCOMPARE(storedBody(), "a" + tag + "b");
    // The keyboard focus stays on the list that was clicked and does not move to the editor.
    QCOMPARE(QApplication::focusWidget(), c().lvwCodes);
}

void TestTagReference::doubleClickReplacesSelection()
{
    c().tabTab->setCurrentIndex(kBodyTab);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    c().txtBody->setPlainText("name: NAME here");
    QTextCursor cursor = c().txtBody->textCursor();
    // Positions 6 to 10 cover "NAME". KeepAnchor leaves the anchor at 6 while the caret moves to
    // 10, which makes the selection.
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    c().txtBody->setTextCursor(cursor);

    doubleClick(0);
    QCOMPARE(c().txtBody->toPlainText(), QString("name: %filename here"));
    // The tag starts at 6 and has 9 characters, so the caret ends at 15.
    QCOMPARE(c().txtBody->textCursor().position(), 15);
    QVERIFY(!c().txtBody->textCursor().hasSelection());
}

// Repeats the insertion at the caret left by the one before. If a tag stayed selected after being
// inserted, the next would replace it and only one would remain.
void TestTagReference::doubleClickThreeTimes()
{
    c().tabTab->setCurrentIndex(kBodyTab);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    c().txtBody->clear();
    for (int i = 0; i < 3; ++i)
        doubleClick(6);
    QCOMPARE(c().txtBody->toPlainText(), QString("%filesizeB%filesizeB%filesizeB"));
    QCOMPARE(storedBody(), QString("%filesizeB%filesizeB%filesizeB"));
}

void TestTagReference::blankAndHeadingRowsDoNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("blank") << 17;
    QTest::newRow("MP3 heading") << 18;
    QTest::newRow("second blank") << 24;
    QTest::newRow("picture heading") << 25;
    QTest::newRow("third blank") << 28;
    QTest::newRow("paths heading") << 29;
}

void TestTagReference::blankAndHeadingRowsDoNothing()
{
    QFETCH(int, row);
    c().tabTab->setCurrentIndex(kBodyTab);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Read after the window is shown, so only what the double-click itself writes could make a
    // difference.
    const QByteArray before = m_folder->read("Themes/Work.txt");
    doubleClick(row);
    // Shows that the click really landed on the row; without this, a click that missed would also
    // leave the text and the file unchanged.
    QCOMPARE(c().lvwCodes->currentRow(), row);
    QCOMPARE(c().txtBody->toPlainText(), QString("ab"));
    QCOMPARE(m_folder->read("Themes/Work.txt"), before);
}

// Supplies main with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestTagReference)
#include "tst_tagreference.moc"
