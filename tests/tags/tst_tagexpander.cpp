// Tag expansion: every tag, the fixed order, the header and footer rule and the error count.

#include "tags/TagExpander.h"

#include "controls/ControlValues.h"

#include "support/TestFolder.h"

#include <QLocale>
#include <QTest>

#include <ctime>

namespace {

// The designed options with "CONTROL=VALUE;..." applied by the controls' names, as the command
// line applies them, so that a table row can say what differs.
ExpansionOptions optionsFrom(const QString& spec)
{
    // The row's settings go on top of the designed values, so an empty spec tests the designed
    // options, apart from the three members set below.
    ControlValues o = designedControlValues();
    QList<QPair<QString, QString>> settings;
    // Only the first "=" divides name from value, so a value may contain "=" but not ";".
    // "lvwFind=" gives an empty value. A list, not a map, keeps repeated names in order, which the
    // rows with several find and replace pairs rely on.
    for (const QString& part : spec.split(';', Qt::SkipEmptyParts))
        settings.append({part.section('=', 0, 0), part.section('=', 1)});
    QString error;
    // A setting that is refused aborts the whole run; otherwise a misspelt control would quietly
    // test the default.
    if (!applyControlOptions(o, settings, &error))
        qFatal("%s", qPrintable(error));
    o.saveList = "/home/u/My_List.txt";
    // This runs after the row's settings, so it must leave a theme alone that the row has chosen.
    if (!spec.contains("cboTheme="))
        o.themeName = "Plain";
    o.totalDirs = 3;
    return o;
}

} // namespace

class TestTagExpander : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void expand_data();
    void expand();
    void fileThatCannotBeMeasured();
    void hugeFileUsesItsRealLength();
    void currentDateOnADayWithoutMidnight();
    void mp3AndPictureValuesAreFetchedEvenWithoutTheirTags();

private:
    TestFolder m_folder{false};
    QString m_dir;
};

void TestTagExpander::initTestCase()
{
    // The rows expect English separators, as in "1,536b", whatever the machine's locale. Qt Test
    // calls initTestCase before the first test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The slash at the end lets the tests form a path by appending the file name.
    m_dir = m_folder.mkdir("files") + '/';
}

void TestTagExpander::expand_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("file"); // empty: the header or footer
    QTest::addColumn<int>("size");     // the file's length in bytes
    QTest::addColumn<int>("number");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("errors");

    // "1,536b" has 6 characters, so 29 spaces fill it up to 35.
    const QString pad29(29, ' ');
    // 1,536 bytes are 1.5 KB, which the designed format shows as 2; the number 7 is filled up to
    // three digits.
    QTest::newRow("default body") << "%filenumber %filename %filesizeKB"
                                  << "a.txt" << 1536 << 7 << 1536.0 << ""
                                  << "007 a.txt 2KB" << 0;
    QTest::newRow("1,536-byte sizes") << "%filesizeB|%filesizeKB|%filesizeMB|%filesizeGB"
                                      << "a.txt" << 1536 << 1 << 1536.0 << ""
                                      << "1,536b|2KB|0MB|0GB" << 0;
    QTest::newRow("0-byte sizes") << "%filesizeB|%filesizeKB|%filesizeMB|%filesizeGB"
                                  << "a.txt" << 0 << 1 << 0.0 << ""
                                  << "0b|0KB|0MB|0GB" << 0;
    QTest::newRow("forced size width 35")
        << "[%filesizeB]"
        << "a.txt" << 1536 << 1 << 1536.0 << "chkFormattingFilesizeWidths=1;txtFormattingFilesizeWidths=35"
        << "[1,536b" + pad29 + "]" << 0;
    // The width covers the unit too: "1,536b" is cut to "1,5", while "2KB" just fits.
    QTest::newRow("forced size width 3 cuts")
        << "[%filesizeB][%filesizeKB]"
        << "a.txt" << 1536 << 1 << 1536.0 << "chkFormattingFilesizeWidths=1;txtFormattingFilesizeWidths=3"
        << "[1,5][2KB]" << 0;
    // Each of the four size units counts an error although the template uses two, and the tags
    // stay as they were written.
    QTest::newRow("forced size width out of range")
        << "%filesizeB %filesizeKB"
        << "a.txt" << 1536 << 1 << 1536.0 << "chkFormattingFilesizeWidths=1;txtFormattingFilesizeWidths=99999"
        << "%filesizeB %filesizeKB" << 4;
    // Each emoji takes two UTF-16 units. A width of 3 keeps three whole ones, 6 units; a cut after
    // 3 units would split the second.
    QTest::newRow("name width counts characters, never halves one")
        << "[%filename]"
        << "😀😀😀😀.txt" << 1 << 1 << 1.0 << "chkForceFilenameWidths=1;txtFormattingFilenameWidths=3"
        << "[😀😀😀]" << 0;
    QTest::newRow("size format with decimals")
        << "%filesizeKB"
        << "a.txt" << 1536 << 1 << 1536.0 << "txtFormattingFilesize=0.00"
        << "1.50KB" << 0;
    // Without a file only %filename is replaced, by the empty name. The other file tags stay as
    // text, and that is no error.
    QTest::newRow("header drops file tags") << "%filename|%filesizeB|%fileextension|%mp3_title|%img_width"
                                            << "" << 0 << 0 << 0.0 << ""
                                            << "|%filesizeB|%fileextension|%mp3_title|%img_width" << 0;
    QTest::newRow("header number and totals") << "%filenumber|%filesizeTotalB|"
                                              << "" << 0 << 0 << 0.0 << "txtFormattingFilesizeTotalWidths=0"
                                              << "000|0|" << 0;
    // Totals are padded without any checkbox being set, unlike the sizes of a single file: "0" and
    // 34 spaces make 35.
    QTest::newRow("totals padded to 35") << "[%filesizeTotalB]"
                                         << "" << 0 << 0 << 0.0 << ""
                                         << "[0" + QString(34, ' ') + "]" << 0;
    // 3 * 1024^3 is 3,221,225,472, more than a signed 32-bit number holds, and each further unit
    // divides by 1024.
    QTest::newRow("totals in powers of 1024")
        << "%filesizeTotalB|%filesizeTotalKB|%filesizeTotalMB|%filesizeTotalGB"
        << "" << 0 << 5 << 3.0 * 1024 * 1024 * 1024 << "txtFormattingFilesizeTotalWidths=0"
        << "3,221,225,472|3,145,728|3,072|3" << 0;
    QTest::newRow("totals width out of range")
        << "%filesizeTotalB"
        << "" << 0 << 5 << 10.0 << "txtFormattingFilesizeTotalWidths=40000"
        << "%filesizeTotalB" << 4;
    // %filenames is %filename followed by an "s": a tag needs no boundary after it.
    QTest::newRow("tags are case-sensitive") << "%FileName %filenames"
                                             << "a.txt" << 1 << 1 << 1.0 << ""
                                             << "%FileName a.txts" << 0;
    // Tags are replaced one after another over the whole text, so a later tag is also found inside
    // a name that is already in place. Here %savelist becomes the path, and the name's own ".txt"
    // follows it.
    QTest::newRow("inserted name searched by later tags") << "%filename"
                                                          << "a%savelist.txt" << 1 << 1 << 1.0 << ""
                                                          << "a/home/u/My_List.txt.txt" << 0;
    // The search for a tag goes on behind the text just inserted; starting over would find
    // %filename in the name again and never end.
    QTest::newRow("name's own tag not searched again") << "%filename"
                                                       << "x%filename" << 1 << 1 << 1.0 << ""
                                                       << "x%filename" << 0;
    QTest::newRow("totaldirs and savelist") << "%totaldirs %savelist"
                                            << "" << 0 << 0 << 0.0 << ""
                                            << "3 /home/u/My_List.txt" << 0;
    QTest::newRow("date and time") << "%currentdate %currenttime"
                                   << "" << 0 << 0 << 0.0 << ""
                                   << "21/12/2002 14:05" << 0;
    // The time tag formats a time that has no date of its own, so date codes show day zero,
    // 30/12/1899, and not the clock's 21/12/2002.
    QTest::newRow("date code in time format") << "%currenttime"
                                              << "" << 0 << 0 << 0.0 << "txtFormattingTime=dd/mm/yyyy hh:nn"
                                              << "30/12/1899 14:05" << 0;
    QTest::newRow("theme") << "%currenttheme"
                           << "" << 0 << 0 << 0.0 << "cboTheme=My Theme"
                           << "My Theme" << 0;
    QTest::newRow("extension") << "%fileextension"
                               << "archive.tar.gz" << 1 << 1 << 1.0 << ""
                               << "gz" << 0;
    QTest::newRow("extension of README is the name") << "%fileextension"
                                                     << "README" << 1 << 1 << 1.0 << ""
                                                     << "README" << 0;
    // The case style is applied before the extension is taken from the name.
    QTest::newRow("extension follows case style")
        << "%fileextension"
        << "song.MP3" << 1 << 1 << 1.0 << "cboConvertCase=lower case"
        << "mp3" << 0;
    // No photo.jpeg is written for this row, so nothing can be measured. Both tags become empty
    // without an error.
    QTest::newRow("non-picture kinds give empty image tags") << "[%img_width][%img_height]"
                                                             << "photo.jpeg" << 1 << 1 << 1.0 << ""
                                                             << "[][]" << 0;
    QTest::newRow("strip extension") << "%filename"
                                     << "archive.tar.gz" << 1 << 1 << 1.0 << "chkStripFileExtensions=1"
                                     << "archive.tar" << 0;
    // The only dot is the first character, so everything from there on goes and the name is empty,
    // again without an error.
    QTest::newRow("strip dot file") << "[%filename]"
                                    << ".htaccess" << 1 << 1 << 1.0 << "chkStripFileExtensions=1"
                                    << "[]" << 0;
    // With no dot there is nothing to strip: the name stays and one error is counted.
    // %fileextension on the same name counts none.
    QTest::newRow("strip without dot fails once") << "%filename"
                                                  << "README" << 1 << 1 << 1.0 << "chkStripFileExtensions=1"
                                                  << "README" << 1;
    // The order shows in the result: the caps step sees "my_song_title" as one word and raises
    // only the "m", and the underscores become spaces afterwards. The other way round it would
    // give "My Song Title".
    QTest::newRow("caps, underscores and strip")
        << "%filename"
        << "my_song_title.mp3" << 1 << 1 << 1.0
        << "cboConvertCase=Initial Caps;chkConvertUnderscoresToSpaces=1;chkStripFileExtensions=1"
        << "My song title" << 0;
    QTest::newRow("%20 to space") << "%filename"
                                  << "my%20song.mp3" << 1 << 1 << 1.0 << "chkConvert20ToSpace=1"
                                  << "my song.mp3" << 0;
    // "%2520" does not contain the characters "%20", and the step is a plain replacement, not a
    // URL decoding that would turn "%25" into "%".
    QTest::newRow("%2520 stays") << "%filename"
                                 << "%2520" << 1 << 1 << 1.0 << "chkConvert20ToSpace=1"
                                 << "%2520" << 0;
    QTest::newRow("filename width pads") << "[%filename]"
                                         << "a.txt" << 1 << 1 << 1.0 << "chkForceFilenameWidths=1"
                                         << "[a.txt" + QString(30, ' ') + "]" << 0;
    QTest::newRow("filename width cuts") << "%filename"
                                         << "averyveryverylongname.txt" << 1 << 1 << 1.0
                                         << "chkForceFilenameWidths=1;txtFormattingFilenameWidths=10"
                                         << "averyveryv" << 0;
    // A bad width counts one error and leaves the name at its own length, but the tag is still
    // replaced. The size and directory tags stay in the text in that case.
    QTest::newRow("filename width out of range")
        << "%filename"
        << "a.txt" << 1 << 1 << 1.0 << "chkForceFilenameWidths=1;txtFormattingFilenameWidths=-40000"
        << "a.txt" << 1;
    // Spaces and dots count as positions: "m" is at 0 and lower, "Y" at 1 and upper, the space at
    // 2, so "S" at 3 is upper.
    QTest::newRow("alternate caps") << "%filename"
                                    << "my song.mp3" << 1 << 1 << 1.0 << "cboConvertCase=aLtErNaTe cApS"
                                    << "mY SoNg.mP3" << 0;
    QTest::newRow("upper case") << "%filename"
                                << "Song.mp3" << 1 << 1 << 1.0 << "cboConvertCase=UPPER CASE"
                                << "SONG.MP3" << 0;
    // Each pair works on the result of the one before: "a" becomes "b", and the second pair turns
    // that into "c".
    QTest::newRow("pairs chain in order")
        << "a"
        << "" << 0 << 0 << 0.0 << "lvwFind=a;lvwReplace=b;lvwFind=b;lvwReplace=c"
        << "c" << 0;
    // The search goes on behind each "aa" it has put in, so every original "a" is doubled once and
    // the pair cannot feed on its own output.
    QTest::newRow("pair scans on behind its output") << "banana"
                                                     << "" << 0 << 0 << 0.0 << "lvwFind=a;lvwReplace=aa"
                                                     << "baanaanaa" << 0;
    QTest::newRow("pair is case-sensitive") << "foo"
                                            << "" << 0 << 0 << 0.0 << "lvwFind=Foo;lvwReplace=Bar"
                                            << "foo" << 0;
    QTest::newRow("pair brackets every name")
        << "%filename"
        << "a.txt" << 1 << 1 << 1.0 << "lvwFind=%filename;lvwReplace=[%filename]"
        << "[a.txt]" << 0;
    // Pairs are applied to the template before the tags are expanded, so a pair may bring in a
    // tag. For the same reason the row below finds no "a.txt" to replace: the name is not there
    // yet.
    QTest::newRow("pair inserting a tag")
        << "[size]"
        << "a.txt" << 1536 << 1 << 1536.0 << "lvwFind=[size];lvwReplace=%filesizeKB"
        << "2KB" << 0;
    QTest::newRow("pairs never touch inserted names")
        << "%filename"
        << "a.txt" << 1 << 1 << 1.0 << "lvwFind=a.txt;lvwReplace=b"
        << "a.txt" << 0;
    QTest::newRow("empty find changes nothing") << "abc"
                                                << "" << 0 << 0 << 0.0 << "lvwFind=;lvwReplace=x"
                                                << "abc" << 0;
    // expand() passes "DIRECTORY" to rows that name this checkbox, and three characters of it are
    // left.
    QTest::newRow("directory width") << "[%directory]"
                                     << "" << 0 << 0 << 0.0
                                     << "chkForceDirectoryWidths=1;txtFormattingDirectoryWidth=3"
                                     << "[DIR]" << 0;
    QTest::newRow("directory width out of range")
        << "%directory"
        << "" << 0 << 0 << 0.0 << "chkForceDirectoryWidths=1;txtFormattingDirectoryWidth=70000"
        << "%directory" << 1;
    // The designed theme width is 12: the 5 letters of "Plain" and 7 spaces.
    QTest::newRow("theme width pads") << "[%currenttheme]"
                                      << "" << 0 << 0 << 0.0 << "chkForceThemeWidths=1"
                                      << "[Plain       ]" << 0;
    QTest::newRow("theme width unchecked does nothing") << "[%currenttheme]"
                                                        << "" << 0 << 0 << 0.0 << "txtFormattingThemeWidth=2"
                                                        << "[Plain]" << 0;
}

void TestTagExpander::expand()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(int, number);
    QFETCH(double, total);
    QFETCH(QString, options);
    QFETCH(QString, expected);
    QFETCH(int, errors);

    FileInfo info;
    TagExpander expander(info);
    // The clock is pinned so that the date and time rows have a constant answer.
    expander.setClock([] { return QDateTime(QDate(2002, 12, 21), QTime(14, 5, 9)); });
    // The rows create no files: the length comes from the table, and the path is only needed by
    // tags that open the file. For an empty name this struct is filled in but not passed on.
    ExpansionFile listed;
    listed.name = file;
    listed.nativePath = (m_dir + file).toUtf8();
    listed.length = size;
    // The directory of the header row is replaced by "DIR" in the width rows; otherwise the real one.
    const QString directory =
        options.contains("chkForceDirectoryWidths") ? QStringLiteral("DIRECTORY") : m_dir;

    qint32 errorCount = 0;
    QString name = file;
    const QString result =
        expander.ProcessString(tmpl, name, number, total, directory, file.isEmpty() ? nullptr : &listed,
                               optionsFrom(options), errorCount);
    QCOMPARE(result, expected);
    QCOMPARE(errorCount, errors);
}

void TestTagExpander::fileThatCannotBeMeasured()
{
    FileInfo info;
    TagExpander expander(info);
    // An empty length says that the size could not be found. The name is still inserted, while the
    // size tag stays in the text.
    ExpansionFile gone{"gone.txt", (m_dir + "gone.txt").toUtf8(), std::nullopt};
    QString name = gone.name;
    qint32 errors = 0;
    const QString result =
        expander.ProcessString("%filename %filesizeB", name, 1, 0, m_dir, &gone, optionsFrom(""), errors);
    QCOMPARE(result, QString("gone.txt %filesizeB"));
    QCOMPARE(errors, 4); // the four size steps fail, whether or not their tags are used
}

void TestTagExpander::hugeFileUsesItsRealLength()
{
    FileInfo info;
    TagExpander expander(info);
    const qint64 fiveGiB = 5LL * 1024 * 1024 * 1024;
    // The path does not exist, so the length can only come from the struct. 5 GiB needs more than
    // 32 bits; cut to 32 it would read 1,073,741,824 bytes, or 1GB.
    ExpansionFile big{"big.iso", "/nonexistent/big.iso", fiveGiB};
    QString name = big.name;
    qint32 errors = 0;
    QCOMPARE(expander.ProcessString("%filesizeB %filesizeGB", name, 1, double(fiveGiB), m_dir, &big,
                                    optionsFrom(""), errors),
             QString("5,368,709,120b 5GB"));
    QCOMPARE(errors, 0);
}

// In Santiago the clocks went from 23:59:59 on 7 September 2024 straight to 01:00 on the 8th.
void TestTagExpander::currentDateOnADayWithoutMidnight()
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Santiago");
    // The C library takes over a changed TZ only when tzset() is called, so each change of the
    // variable is followed by it.
    tzset();
    const QDateTime noon(QDate(2024, 9, 8), QTime(12, 0));
    // Both signs of the zone data are required: three hours behind UTC at noon, and no 00:30 on
    // that day. Without the data the day would be an ordinary one and the test would prove
    // nothing.
    if (noon.offsetFromUtc() != -3 * 3600 || QDateTime(QDate(2024, 9, 8), QTime(0, 30)).isValid()) {
        // QSKIP leaves the function, so the old zone is put back first.
        qputenv("TZ", zone);
        tzset();
        QSKIP("no time zone data for America/Santiago (package tzdata)");
    }
    FileInfo info;
    TagExpander expander(info);
    expander.setClock([noon] { return noon; });
    QString name;
    qint32 errors = 0;
    const QString result = expander.ProcessString("%currentdate %currenttime", name, 0, 0.0, m_dir, nullptr,
                                                  optionsFrom(""), errors);
    // The zone is restored before the comparisons, because a failed QCOMPARE returns at once and
    // would leave Santiago time to the tests that follow.
    qputenv("TZ", zone);
    tzset();
    QCOMPARE(result, QString("08/09/2024 12:00"));
    QCOMPARE(errors, 0);
}

void TestTagExpander::mp3AndPictureValuesAreFetchedEvenWithoutTheirTags()
{
    // An MP3 file's tag is read even when the template uses none of its tags: the values stay for
    // the next file that asks for them only until another examination replaces them.
    QByteArray mp3(200, '\0');
    // The parts add up to 128 bytes: 3 + 30 + 30 + 30 + 4 + 30 + 1. They replace bytes 72 to 199,
    // the end of the file where ID3v1 is looked for, and the file keeps its 200 bytes.
    QByteArray tag = "TAG" + QByteArray("Title").leftJustified(30, '\0') +
                     QByteArray("Artist").leftJustified(30, '\0') +
                     QByteArray("Album").leftJustified(30, '\0') + "2001" + QByteArray(30, '\0') + '\x01';
    mp3.replace(mp3.size() - 128, 128, tag);
    m_folder.write("files/song.mp3", mp3);

    FileInfo info;
    TagExpander expander(info);
    ExpansionFile song{"song.mp3", (m_dir + "song.mp3").toUtf8(), mp3.size()};
    QString name = song.name;
    qint32 errors = 0;
    QCOMPARE(expander.ProcessString("%filename", name, 1, 0, m_dir, &song, optionsFrom(""), errors),
             QString("song.mp3"));
    // The template asked for the name alone, so a title in info shows that the tag was read
    // anyway.
    QCOMPARE(info.values().sMP3Title, QString("Title"));
    // name is a variable handed to ProcessString, so it is set to the listed name again, whatever
    // the first call left in it.
    name = song.name;
    QCOMPARE(expander.ProcessString("%mp3_artist - %mp3_title (%mp3_year)", name, 1, 0, m_dir, &song,
                                    optionsFrom(""), errors),
             QString("Artist - Title (2001)"));
}

QTEST_GUILESS_MAIN(TestTagExpander)
#include "tst_tagexpander.moc"
