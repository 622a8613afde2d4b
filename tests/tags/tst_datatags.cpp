// Lists that other programs read: the tags of paths, raw sizes, dates and the further MP3 fields,
// and the escaping of values, read back by a real parser for each kind of list.

#include "controls/ControlValues.h"
#include "fileinfo/Id3v1.h"
#include "fileinfo/MediaFacts.h"
#include "tags/Escaping.h"
#include "tags/TagExpander.h"
#include "tags/TagTable.h"

#include "support/CsvReader.h"
#include "support/RepresentableText.h"
#include "support/TestFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <QXmlStreamReader>

#include <ctime>

namespace {

// 5 March 2024, 13:07:09.250 UTC.
const qint64 kModified = QDateTime(QDate(2024, 3, 5), QTime(13, 7, 9, 250), Qt::UTC).toMSecsSinceEpoch();
// It holds the characters the formats treat specially: &, < and > for XML, both kinds of quote, a
// comma for CSV and a backslash for JSON. It ends in a slash, so a file name can be appended to it
// as it stands.
const QString kHostileDirectory = QStringLiteral("/srv/a&b <c> \"d\" 'e', f\\g/");

// The options of a new window.
ExpansionOptions designed()
{
    // The tests below rely on these values having no escaping; a test that wants one sets
    // escapeValues on its own copy.
    return designedControlValues();
}

// What one expansion gave: the finished text and the number of failures. ProcessString gets errors
// by reference, so the count has to start at zero.
struct Expansion {
    QString text;
    qint32 errors = 0;
};

// Runs a template through a TagExpander of its own. A null file stands for a header or footer,
// where a file's tags stay as typed. Without info the call gets a fresh FileInfo; a test passes
// its own to let several expansions share one. A non-null folder supplies the values for the
// sections' tags.
Expansion expand(const QString& tmpl, const ExpansionFile* file, const ExpansionOptions& options,
                 FileInfo* info = nullptr, const ExpansionFolder* folder = nullptr)
{
    FileInfo ownInfo;
    TagExpander expander(info ? *info : ownInfo);
    Expansion result;
    QString name = file ? file->name : QString();
    // The length falls back to 0.0 both without a file and for a file whose length is not known;
    // the expander can still tell these apart, because the file itself is passed as well.
    result.text = expander.ProcessString(tmpl, name, 1, file && file->length ? double(*file->length) : 0.0,
                                         kHostileDirectory, file, options, result.errors, {}, folder);
    return result;
}

// Describes a file without creating it, so tests that use it depend on the fields set here and not
// on a disk. The name may contain a folder, as in "sub/a.txt", and then serves as the relative
// path too. The native path goes through toUtf8(), so a name that is not valid Unicode is already
// altered there.
ExpansionFile listedFile(const QString& name)
{
    ExpansionFile file(name, (kHostileDirectory + name).toUtf8(), 1536);
    file.modified = kModified;
    file.relativePath = name;
    return file;
}

// The value a list of this kind can hold for text: XML has no place for most control characters.
QString representable(const QString& text, Escaping escaping)
{
    return representableText(text, escaping == Escaping::Xml);
}

// Builds the 128 bytes of an ID3v1 tag: 3 for "TAG", three fields of 30, 4 for the year, 30 for
// the comment and 1 for the genre. The text fields are filled up with NUL.
QByteArray id3v1Block(QByteArray comment, char trackMarker, char track, char genre)
{
    // The comment has to be exactly 30 bytes, or the genre would not land on byte 127 and the two
    // writes below would hit the wrong places.
    comment.resize(30, '\0');
    QByteArray block = "TAG" + QByteArray("Title").leftJustified(30, '\0') +
                       QByteArray("Artist").leftJustified(30, '\0') +
                       QByteArray("Album").leftJustified(30, '\0') + "2001" + comment + genre;
    // The comment covers bytes 97 to 126, so these are its last two. In ID3v1.1 a zero at 125
    // followed by a non-zero byte at 126 makes the latter a track number; otherwise both belong to
    // the comment. Whatever the caller's comment had there is overwritten.
    block[125] = trackMarker;
    block[126] = track;
    return block;
}

} // namespace

// Qt Test runs the private slots as tests, initTestCase() before the others. A slot named like a
// test with _data added is not a test itself: it fills the rows for which that test runs, and is
// matched by name, so the order of the two declarations does not matter.
class TestDataTags : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void noTagBeginsWithAnother();
    void fileFacts_data();
    void fileFacts();
    void modifiedCarriesTheLocalOffset();
    void id3v1TrackAndGenre_data();
    void id3v1TrackAndGenre();
    void mp3TrackAndGenreTags();
    void hostileNamesReadBack_data();
    void hostileNamesReadBack();
    void escapingComesAfterTransformsAndWidths();
    void emptyValuesKeepInsertedValuesUnsearched_data();
    void unmeasuredValuesStillParse_data();
    void unmeasuredValuesStillParse();
    void escapingsForOtherFormats_data();
    void escapingsForOtherFormats();
    void emptyValuesKeepInsertedValuesUnsearched();
    void jsonInHtmlHidesMarkup_data();
    void relativeUrlFromTheNameBytes_data();
    void relativeUrlFromTheNameBytes();
    void jsonInHtmlHidesMarkup();

private:
    TestFolder m_folder{false};
};

void TestDataTags::initTestCase()
{
    // Fixes the default locale, so that text formatted through it does not change with the
    // settings of the machine that runs the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestDataTags::noTagBeginsWithAnother()
{
    // Tags are replaced one after another, so a tag that begins with another must be replaced
    // before it: otherwise the shorter tag would eat its start and leave the rest behind.
    const QStringList& tags = tagNames();
    // A tag added to the table or taken from it fails here first, so this number has to change
    // together with the table.
    QCOMPARE(tags.size(), 77);
    // The facts give the audio tags real values. If %audio_album were replaced first,
    // %audio_albumartist would come out as "Albumartist", which ends in the left-over "artist" and
    // is caught. The correct "Album Artist" does not trip the check, since endsWith() respects
    // case. The file keeps a pointer to the facts, so they have to outlive its use.
    MediaFacts facts;
    facts.audio = AudioFacts();
    facts.audio->album = "Album";
    facts.audio->albumArtist = "Album Artist";
    facts.audio->lengthMilliseconds = 61000;
    ExpansionFile file = listedFile("song.mp3");
    file.media = &facts;
    // A folder for the sections' tags, and for the Body's file.
    const ExpansionFolder folder{kHostileDirectory, "f\\g", "", 0, {2, 3072}, FolderTotals{5, 4096}};
    // Compares the tags pair by pair. As every tag occurs once, a == b below skips a tag paired
    // with itself and nothing else.
    for (const QString& a : tags) {
        QVERIFY(a.startsWith(u'%'));
        QCOMPARE(tags.count(a), 1);
        for (const QString& b : tags) {
            if (a == b || !b.startsWith(a))
                continue;
            // What would remain of b if a were replaced inside it.
            const QString rest = b.mid(a.size());
            // The order has to hold with and without a file, because a tag without a value to
            // insert stays in the text. The casts give both list entries one type, which the loop
            // needs to deduce its list.
            for (const ExpansionFile* which :
                 {static_cast<const ExpansionFile*>(&file), static_cast<const ExpansionFile*>(nullptr)}) {
                // The header and footer leave a file's tags as they are.
                for (const ExpansionFolder* in : {&folder, static_cast<const ExpansionFolder*>(nullptr)}) {
                    const QString text = expand(b, which, designed(), nullptr, in).text;
                    // A tag that was left alone ends in the rest as well, so the untouched text is
                    // let through first. The test looks for the left-over and not for a given
                    // value, which lets it cover tags whose values it does not know.
                    QVERIFY2(text == b || !text.endsWith(rest),
                             qPrintable(b + " was eaten by " + a + ": " + text));
                }
            }
        }
    }
}

// In these rows forFile false expands without a file, and measured false takes away the length and
// the modification time. The expected local times need a process whose zone has no offset from UTC
// on 5 March 2024.
void TestDataTags::fileFacts_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<bool>("forFile");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("errors");

    const QString dmy = "dd/mm/yyyy", hm = "HH:MM";
    QTest::newRow("paths") << "%relativepath|%fullpath" << true << true << dmy << hm
                           << "sub/a.txt|" + kHostileDirectory + "sub/a.txt" << 0;
    QTest::newRow("bytes are plain digits") << "%filebytes" << true << true << dmy << hm << "1536" << 0;
    // The modification time has 250 milliseconds, which the ISO form drops: 13:07:09.250 becomes
    // 13:07:09.
    QTest::newRow("modified in ISO 8601")
        << "%filemodified" << true << true << dmy << hm << "2024-03-05T13:07:09+00:00" << 0;
    // The letters m mean different things by place: in "dd/mm/yyyy" they give the month 03, and
    // after the hours in "HH:MM" the minutes 07.
    QTest::newRow("date and time in the formats")
        << "%filedate %filetime" << true << true << dmy << hm << "05/03/2024 13:07" << 0;
    // AM/PM switches the hours to the twelve-hour clock, so 13 is written as 01; nn stands for the
    // minutes.
    QTest::newRow("other formats") << "%filedate|%filetime" << true << true << "yyyy-mm-dd"
                                   << "hh:nn:ss AM/PM"
                                   << "2024-03-05|01:07:09 PM" << 0;
    // %filetime formats the time of day alone, with no days in front. A format that asks for a
    // date therefore shows day zero, 30/12/1899, and not the date of the file.
    QTest::newRow("time of day sits on the zero date") << "%filetime" << true << true << dmy << "dd/mm/yyyy"
                                                       << "30/12/1899" << 0;
    // The tags are replaced by nothing here, unlike in the header row below, where they stay as
    // typed; it is no failure either.
    QTest::newRow("other files have no track or genre")
        << "[%mp3_track][%mp3_genre]" << true << true << dmy << hm << "[][]" << 0;
    // Each unreadable value counts once, and only where its tag is used: a template without the
    // new tags counts the four size steps alone, as it always has.
    QTest::newRow("unmeasured: each used value fails once")
        << "%filebytes %filemodified %filedate %filetime" << true << false << dmy << hm
        << "%filebytes %filemodified %filedate %filetime" << 4 + 4;
    // Shows the base count by itself: a template without any size or date still counts four
    // failures for an unmeasured file.
    QTest::newRow("unmeasured, tags unused") << "%filename" << true << false << dmy << hm << "sub/a.txt" << 4;
    QTest::newRow("header keeps them as typed")
        << "%relativepath|%fullpath|%filebytes|%filemodified|%filedate|%filetime|%mp3_track|%mp3_genre"
        << false << true << dmy << hm
        << "%relativepath|%fullpath|%filebytes|%filemodified|%filedate|%filetime|%mp3_track|%mp3_genre" << 0;
}

void TestDataTags::fileFacts()
{
    QFETCH(QString, tmpl);
    QFETCH(bool, forFile);
    QFETCH(bool, measured);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);
    QFETCH(QString, expected);
    QFETCH(int, errors);

    ExpansionFile file = listedFile("sub/a.txt");
    if (!measured) {
        // Reset means not known, which differs from a length of 0 or a time at the epoch: those
        // would be formatted as values and count no error.
        file.length.reset();
        file.modified.reset();
    }
    ExpansionOptions options = designed();
    options.dateFormat = dateFormat;
    options.timeFormat = timeFormat;
    const Expansion result = expand(tmpl, forFile ? &file : nullptr, options);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.errors, errors);
}

// Expands one moment in several time zones by switching the TZ variable of the whole process. The
// zones are POSIX rules that carry their own offsets and change dates, so no zone database is
// consulted.
void TestDataTags::modifiedCarriesTheLocalOffset()
{
    const QByteArray savedZone = qgetenv("TZ");
    // QCOMPARE returns from the function when it fails. The guard runs on that way out too, so the
    // tests after this one do not run in the last zone tried.
    auto restore = qScopeGuard([&] {
        qputenv("TZ", savedZone);
        tzset();
    });
    ExpansionFile file = listedFile("a.txt");
    // POSIX counts offsets west of UTC as positive, so "CET-1" is an hour ahead: 13:07 UTC becomes
    // 14:07+01:00, "EST5" gives 08:07-05:00 and "IST-5:30" gives 18:37+05:30. On 5 March neither
    // of the first two has changed to summer time: Europe does so on the last Sunday of the month,
    // the American rule on the second.
    const struct {
        const char* zone;
        const char* expected;
    } zones[] = {{"CET-1CEST,M3.5.0,M10.5.0/3", "2024-03-05T14:07:09+01:00"},
                 {"EST5EDT,M3.2.0,M11.1.0", "2024-03-05T08:07:09-05:00"},
                 {"IST-5:30", "2024-03-05T18:37:09+05:30"}};
    for (const auto& zone : zones) {
        qputenv("TZ", zone.zone);
        // The C library has to be told to read TZ again after each change.
        tzset();
        QCOMPARE(expand("%filemodified", &file, designed()).text, QString(zone.expected));
    }
    // Summer time is the offset of that date, not of today.
    qputenv("TZ", zones[0].zone);
    tzset();
    // 1 July lies within the summer time of the first zone, so 10:00 UTC has to become
    // 12:00+02:00, whatever offset holds on the day the test runs.
    file.modified = QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
    QCOMPARE(expand("%filemodified", &file, designed()).text, QString("2024-07-01T12:00:00+02:00"));
}

void TestDataTags::id3v1TrackAndGenre_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("genre");

    // The zero marker makes the byte after it the track, and genre 0 is a real entry, "Blues",
    // that must not be taken for a missing genre.
    QTest::newRow("v1.1 track, first genre") << id3v1Block("Fine", '\0', 7, 0) << "Fine"
                                             << "7"
                                             << "Blues";
    // Where char is signed, char(255) is -1; the parser has to read the byte as unsigned to arrive
    // at "255".
    QTest::newRow("track 255, genre 17") << id3v1Block("", '\0', char(255), 17) << ""
                                         << "255"
                                         << "Rock";
    // 191 is the last index with a name; the next row uses 192 and has to give no genre instead of
    // reading beyond the table.
    QTest::newRow("last genre of the table") << id3v1Block("", '\0', 1, char(191)) << ""
                                             << "1"
                                             << "Psybient";
    QTest::newRow("past the table") << id3v1Block("", '\0', 1, char(192)) << ""
                                    << "1" << QString();
    // 255 is the customary value for no genre. QCOMPARE treats a null and an empty QString as
    // equal, so the rows do not tell these two apart.
    QTest::newRow("no genre") << id3v1Block("", '\0', 1, char(255)) << ""
                              << "1" << QString();
    // A zero in the track byte means that there is no track, not track "0". The genre is read
    // independently of it.
    QTest::newRow("zero track byte: no track") << id3v1Block("", '\0', 0, 12) << "" << QString() << "Other";
    // The text fills all 30 bytes, and its last two letters, "r" and "s", are passed as marker and
    // track so that the helper writes them back unchanged. As byte 125 is not zero, the comment
    // keeps them, no track is found and no NUL ends the field.
    QTest::newRow("v1.0: the comment runs on") << id3v1Block("A comment of thirty characters", 'r', 's', 13)
                                               << "A comment of thirty characters" << QString() << "Pop";
}

void TestDataTags::id3v1TrackAndGenre()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, comment);
    QFETCH(QString, track);
    QFETCH(QString, genre);
    // Checks the helper before the parser, so that a block of the wrong size is not mistaken for a
    // parsing error.
    QCOMPARE(block.size(), 128);
    const std::optional<Id3v1Tag> tag = parseId3v1(block);
    QVERIFY(tag);
    QCOMPARE(tag->comment, comment);
    QCOMPARE(tag->track, track);
    QCOMPARE(tag->genre, genre);
    QCOMPARE(tag->title, QString("Title"));
}

void TestDataTags::mp3TrackAndGenreTags()
{
    // The tag is read from the end of a real file, so the block comes last: 300 filler bytes and
    // 128 of tag make the 428 given as the length below. Genre 8 is "Jazz".
    const QString path = m_folder.write("song.mp3", QByteArray(300, '\xFF') + id3v1Block("c", '\0', 3, 8));
    FileInfo info;
    ExpansionFile song("song.mp3", path.toUtf8(), 428);
    const Expansion result =
        expand("%mp3_track. %mp3_title (%mp3_genre) %mp3_comment", &song, designed(), &info);
    QCOMPARE(result.text, QString("3. Title (Jazz) c"));
    QCOMPARE(result.errors, 0);
    // A file that claims to be an MP3 but holds no tag gives empty values.
    const QString bare = m_folder.write("bare.mp3", QByteArray(300, '\xFF'));
    // This uses the same FileInfo as the song before it, so values kept over from song.mp3 would
    // show up between the brackets.
    ExpansionFile untagged("bare.mp3", bare.toUtf8(), 300);
    QCOMPARE(expand("[%mp3_track][%mp3_genre]", &untagged, designed(), &info).text, QString("[][]"));
}

// Pairs every name with four escapings, 17 times 4 rows. The enum travels as an int and is cast
// back in the test.
void TestDataTags::hostileNamesReadBack_data()
{
    QTest::addColumn<int>("escaping");
    QTest::addColumn<QString>("name");

    // The names cover what the formats treat as syntax, the line breaks and tabs that parsers may
    // normalise, text that looks like tags, and characters that cannot be carried unchanged. The
    // bytes that are not UTF-8 become replacement characters as soon as fromUtf8() reads them.
    const QList<QPair<const char*, QString>> names = {
        {"ampersand", "Rock & Roll.txt"},
        {"less-than", "a<b>.txt"},
        {"double quote", "say \"hi\".txt"},
        {"apostrophe", "it's.txt"},
        {"CDATA end", "]]>.txt"},
        {"comma", "one, two.txt"},
        {"backslash", "back\\slash.txt"},
        {"tab", "tab\there.txt"},
        {"newline", "two\nlines.txt"},
        {"carriage return", "cr\rhere.txt"},
        {"tag in the name", "x%filename%fullpath%directory.txt"},
        {"control character", QString("bell") + QChar(7) + ".txt"},
        {"invalid UTF-8", QString::fromUtf8("caf\xE9 \xFF\xFE.txt")},
        {"lone surrogate", QString("half") + QChar(0xD800) + ".txt"},
        {"outside the BMP", QString::fromUtf8("clef \xF0\x9D\x84\x9E.txt")},
        {"script end and comment", "</script><!--<script>alert(1)</script>.txt"},
        {"line and paragraph separators", QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + ".txt"},
    };
    for (const auto& [kind, escaping] :
         {std::pair("CSV", Escaping::Csv), std::pair("XML", Escaping::Xml), std::pair("JSON", Escaping::Json),
          std::pair("JSON in HTML", Escaping::JsonInHtml)})
        for (const auto& [label, name] : names)
            QTest::addRow("%s: %s", kind, label) << int(escaping) << name;
}

// Expands a template in the shape of a real list and hands the result to a parser of that format.
// The parsed values are compared and not the escaped text, so an escape may change its spelling as
// long as it reads back as the same value.
void TestDataTags::hostileNamesReadBack()
{
    QFETCH(int, escaping);
    QFETCH(QString, name);
    const Escaping how = Escaping(escaping);
    ExpansionOptions options = designed();
    options.escapeValues = how;
    const ExpansionFile file = listedFile(name);
    const QString expectedName = representable(name, how);
    // Taken from the native path and not from the name, because the conversion to UTF-8 in
    // listedFile() has already replaced a lone surrogate there.
    const QString expectedPath = representable(QString::fromUtf8(file.nativePath), how);

    if (how == Escaping::Csv) {
        // The quotes belong to the template, so the escaping has to keep a value from closing
        // them. %filebytes stands without quotes, as digits need none.
        const Expansion result =
            expand("\"%filename\",\"%fullpath\",%filebytes,\"%directory\"", &file, options);
        const std::optional<QList<QStringList>> records = readCsv(QString(result.text + "\r\n"));
        QVERIFY2(records, qPrintable(result.text));
        // The name with a newline must not split the row: a line break inside quotes belongs to
        // the field.
        QCOMPARE(records->size(), 1);
        QCOMPARE(records->first(), (QStringList{expectedName, expectedPath, "1536", kHostileDirectory}));
    } else if (how == Escaping::Xml) {
        // The name stands in a double-quoted attribute and the directory in a single-quoted one,
        // so both quotes need escaping. XML parsers turn a bare tab or line break in an attribute
        // into a space, so those names read back only if they are written as character references.
        const Expansion result = expand("<?xml version=\"1.0\"?><f name=\"%filename\" dir='%directory'>"
                                        "<n>%filename</n><p>%fullpath</p></f>",
                                        &file, options);
        QXmlStreamReader xml(result.text);
        QStringList texts;
        QString attribute, directory;
        while (!xml.atEnd()) {
            xml.readNext();
            // The root has to be handled first: readElementText() stops with an error at a child
            // element, and f contains two. For n and p it consumes everything up to their end tag.
            if (xml.isStartElement() && xml.name() == u"f") {
                attribute = xml.attributes().value("name").toString();
                directory = xml.attributes().value("dir").toString();
            } else if (xml.isStartElement()) {
                texts << xml.readElementText();
            }
        }
        // atEnd() is also true after an error, so the loop ends for broken XML too; this has to be
        // checked before the values are compared.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + ": " + result.text));
        QCOMPARE(attribute, expectedName);
        QCOMPARE(directory, kHostileDirectory);
        QCOMPARE(texts, (QStringList{expectedName, expectedPath}));
    } else {
        const Expansion result = expand("{\"name\": \"%filename\", \"path\": \"%fullpath\", \"size\": "
                                        "%filebytes, \"dir\": \"%directory\"}",
                                        &file, options);
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(result.text.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError,
                 qPrintable(error.errorString() + ": " + result.text));
        const QJsonObject object = json.object();
        QCOMPARE(object.value("name").toString(), expectedName);
        QCOMPARE(object.value("path").toString(), expectedPath);
        // The size stands without quotes and must arrive as a JSON number; toInteger() would give
        // 0 for a string.
        QCOMPARE(object.value("size").toInteger(), 1536);
        QCOMPARE(object.value("dir").toString(), kHostileDirectory);
    }
}

void TestDataTags::escapingComesAfterTransformsAndWidths()
{
    // The name is transformed and cut first, the pairs act on the template, and only the value
    // that goes in is escaped: the cut never falls inside an escape.
    ExpansionOptions options = designed();
    options.escapeValues = Escaping::Xml;
    options.convertCase = CaseStyle::Upper;
    options.convertUnderscoresToSpaces = true;
    options.forceFilenameWidths = true;
    options.filenameWidth = WidthValue("7");
    options.findTexts = {"[name]"};
    options.replaceTexts = {"<n a=\"%filename\">%filename</n>"};
    ExpansionFile file = listedFile("r&b_<x>_tail.txt");
    // Upper case, spaces for underscores and the cut to seven characters turn the name into "R&B
    // <X>", which is then escaped to "R&amp;B &lt;X&gt;". Had the escaping come first, seven
    // characters would have reached no further than "R&amp;B". The markup brought in by the
    // replacement pair stays markup.
    const Expansion result = expand("[name]", &file, options);
    QCOMPARE(result.text, QString("<n a=\"R&amp;B &lt;X&gt;\">R&amp;B &lt;X&gt;</n>"));

    // Without an escaping nothing changes: values go in as they are and later tags find theirs.
    file = listedFile("a%filebytes&.txt");
    QCOMPARE(expand("%filename", &file, designed()).text, QString("a1536&.txt"));
    // Starting again from designed() drops the upper case, the width and the pair set above.
    options = designed();
    options.escapeValues = Escaping::Json;
    QCOMPARE(expand("%filename", &file, options).text, QString("a%filebytes&.txt"));
}

void TestDataTags::emptyValuesKeepInsertedValuesUnsearched_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // With an escaping no inserted value is searched again, also where an empty value went in
    // before it, after it or on both sides; the place of an empty value joins no two halves of
    // the template into a tag.
    QTest::newRow("empty before") << "%img_width%relativepath"
                                  << "x%fullpath.txt"
                                  << "x%fullpath.txt";
    QTest::newRow("empty ID3v1 field before") << "%mp3_artist%relativepath"
                                              << "y%mp3_genre."
                                              << "y%mp3_genre.";
    QTest::newRow("two empty before") << "%img_height%img_width%filename"
                                      << "z%relativepath.txt"
                                      << "z%relativepath.txt";
    QTest::newRow("empty after") << "%relativepath%img_width|"
                                 << "w%filebytes.txt"
                                 << "w%filebytes.txt|";
    QTest::newRow("empty on both sides") << "%mp3_title%filename%img_width%relativepath"
                                         << "v%fullpath"
                                         << "v%fullpathv%fullpath";
    QTest::newRow("empty at the end") << "[%filename]%mp3_comment"
                                      << "u%fullpath.txt"
                                      << "[u%fullpath.txt]";
    // Removing the empty %img_width brings "%full" and "path" together. The result looks like a
    // tag but was never one in the template, so it stays as text, while the true %filename after
    // it is still replaced.
    QTest::newRow("empty between halves") << "%full%img_widthpath %filename"
                                          << "t%filebytes.txt"
                                          << "%fullpath t%filebytes.txt";
}

void TestDataTags::emptyValuesKeepInsertedValuesUnsearched()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const ExpansionFile file = listedFile(name);
    // The names contain nothing that CSV or JSON escapes, so one expected text serves for both.
    for (const Escaping escaping : {Escaping::Csv, Escaping::Json}) {
        ExpansionOptions options = designed();
        options.escapeValues = escaping;
        QCOMPARE(expand(tmpl, &file, options).text, expected);
    }
}

void TestDataTags::unmeasuredValuesStillParse_data()
{
    QTest::addColumn<int>("escaping");
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("expected");
    // A file that cannot be measured: without an escaping the tags stay as typed; with one, each
    // gets what its format reads as no value, and the failures are counted all the same.
    const QString json =
        "{\"n\": \"%filename\", \"s\": %filebytes, \"m\": \"%filemodified\", \"k\": %filesizeKB}";
    QTest::newRow("none") << int(Escaping::None) << "%filebytes,%filedate"
                          << "%filebytes,%filedate";
    // The bare %filebytes leaves an empty field between two commas. The date and the time both
    // vanish, and the space between them stays inside the quotes.
    QTest::newRow("CSV") << int(Escaping::Csv) << "\"%filename\",%filebytes,\"%filedate %filetime\""
                         << "\"a\"\"b\",,\" \"";
    QTest::newRow("XML") << int(Escaping::Xml) << "<f s=\"%filebytes\">%filemodified</f>"
                         << "<f s=\"\"></f>";
    // The place in the template decides: outside a string a missing value has to be null, as an
    // empty text would break the syntax, and inside a string it is empty. The quote in the name
    // a"b must not upset this tracking.
    QTest::newRow("JSON") << int(Escaping::Json) << json
                          << "{\"n\": \"a\\\"b\", \"s\": null, \"m\": \"\", \"k\": null}";
    // The backslash before the quote in the last string keeps that string open, so %filedate still
    // stands inside it and becomes empty, not null.
    QTest::newRow("JSON in HTML") << int(Escaping::JsonInHtml)
                                  << "[\"%filebytes\",%filebytes,\"x\\\"%filedate\"]"
                                  << "[\"\",null,\"x\\\"\"]";
}

void TestDataTags::unmeasuredValuesStillParse()
{
    QFETCH(int, escaping);
    QFETCH(QString, tmpl);
    QFETCH(QString, expected);
    ExpansionFile file("a\"b", QByteArray("/srv/a\"b"), std::nullopt);
    ExpansionOptions options = designed();
    // Expanded once without an escaping to learn the number of failures. The escaping may change
    // what is written for a missing value, but not how many failures are reported.
    const Expansion plain = expand(tmpl, &file, options);
    options.escapeValues = Escaping(escaping);
    const Expansion result = expand(tmpl, &file, options);
    QCOMPARE(result.text, expected);
    // Without this, two counts of zero would pass the comparison below.
    QVERIFY(result.errors > 0);
    QCOMPARE(result.errors, plain.errors);
    if (escaping == int(Escaping::Json)) {
        QJsonParseError error;
        QJsonDocument::fromJson(result.text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }
}

void TestDataTags::escapingsForOtherFormats_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // A leading "=" would make a spreadsheet calculate the cell, so an apostrophe goes in front;
    // the quotes are doubled as in plain CSV.
    QTest::newRow("spreadsheet: formula") << "Spreadsheet"
                                          << "=1+\"2\""
                                          << "'=1+\"\"2\"\"";
    // Signs matter at the start of the value alone; further on they stay as they are.
    QTest::newRow("spreadsheet: later sign") << "Spreadsheet"
                                             << "a=1-2@b"
                                             << "a=1-2@b";
    QTest::newRow("spreadsheet: tab") << "Spreadsheet"
                                      << "\tx"
                                      << "'\tx";
    // U+FF20 is the full-width form of "@" and is treated like the plain sign.
    QTest::newRow("spreadsheet: full-width") << "Spreadsheet" << QString(QChar(0xFF20)) + "x"
                                             << "'" + QString(QChar(0xFF20)) + "x";
    QTest::newRow("plain CSV stays") << "CSV"
                                     << "=1+2"
                                     << "=1+2";
    QTest::newRow("markdown: inline") << "Markdown"
                                      << "a*b_c`d[e]f<g>h&i~j|k\\l"
                                      << "a\\*b\\_c\\`d\\[e\\]f\\<g\\>h\\&i\\~j\\|k\\\\l";
    // "#" would begin a heading at the start of a line. The "-" and the "." later in the text have
    // no such effect and stay readable.
    QTest::newRow("markdown: block at start") << "Markdown"
                                              << "# a-b.c"
                                              << "\\# a-b.c";
    // "12)" at the start would open an ordered list, so its bracket gets a backslash. "3." in the
    // middle of the line does not.
    QTest::newRow("markdown: ordered") << "Markdown"
                                       << "12) x 3. y"
                                       << "12\\) x 3. y";
    // Digits at the start are no list marker unless "." or ")" follows them, so a date stays
    // unchanged.
    QTest::newRow("markdown: date") << "Markdown"
                                    << "2024-03-05"
                                    << "2024-03-05";
    // A leading space and the line breaks become numeric references, which keeps the value on one
    // line and its indent visible; the tab inside the text stays.
    QTest::newRow("markdown: lines") << "Markdown"
                                     << " a\nb\rc\td"
                                     << "&#32;a&#10;b&#13;c\td";
    // An M3U list has one entry to a line and no escapes, so every control character here becomes
    // one space, the last one included.
    QTest::newRow("M3U: control characters") << "M3U"
                                             << "a\nb\rc\x01"
                                             << "a b c ";
}

void TestDataTags::escapingsForOtherFormats()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(escapeValue(value, escapingNamed(kind)), expected);
}

void TestDataTags::jsonInHtmlHidesMarkup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("jsonInHtml");
    // JSON keeps what it always wrote; JSON in HTML writes what a page's parser would act on as
    // escapes, so no value ends the script element, opens a comment or breaks a line in a script.
    QTest::newRow("script end") << "</script>"
                                << "</script>"
                                << "\\u003c/script\\u003e";
    // The angle brackets alone are replaced; without them the dashes and the "!" open or close
    // nothing.
    QTest::newRow("comment") << "<!--x-->"
                             << "<!--x-->"
                             << "\\u003c!--x--\\u003e";
    // The value is not taken for HTML: its ampersand is escaped although "&amp;" already looks
    // like an entity.
    QTest::newRow("ampersand") << "a&amp;b"
                               << "a&amp;b"
                               << "a\\u0026amp;b";
    QTest::newRow("separators") << QString("a") + QChar(0x2028) + QChar(0x2029)
                                << QString("a") + QChar(0x2028) + QChar(0x2029) << "a\\u2028\\u2029";
    QTest::newRow("quote and control") << QString("\"\\") + QChar(1) << "\\\"\\\\\\u0001"
                                       << "\\\"\\\\\\u0001";
}

void TestDataTags::jsonInHtmlHidesMarkup()
{
    QFETCH(QString, name);
    QFETCH(QString, json);
    QFETCH(QString, jsonInHtml);
    QCOMPARE(escapeValue(name, Escaping::Json), json);
    QCOMPARE(escapeValue(name, Escaping::JsonInHtml), jsonInHtml);
    QCOMPARE(escapingNamed(u"JSON in HTML"), Escaping::JsonInHtml);
}

void TestDataTags::relativeUrlFromTheNameBytes_data()
{
    QTest::addColumn<QByteArray>("relative");
    QTest::addColumn<QString>("url");
    // Letters, digits and these four signs may stand in a URL as they are.
    QTest::newRow("plain") << QByteArray("a-b_c.~d.jpg") << "a-b_c.~d.jpg";
    // The slash keeps separating folders, while "#", "?" and "%" would change how the URL is read:
    // "#" becomes %23, the space %20, "?" %3F and "%" %25.
    QTest::newRow("fragment, query, percent, space")
        << QByteArray("sub/#1 ?%.jpg") << "sub/%231%20%3F%25.jpg";
    QTest::newRow("attribute end") << QByteArray("\"><i a='b'>.png") << "%22%3E%3Ci%20a%3D%27b%27%3E.png";
    // With its colon written as %3A the name can no longer be read as a URL with a scheme.
    QTest::newRow("no scheme") << QByteArray("javascript:alert(1)") << "javascript%3Aalert%281%29";
    QTest::newRow("invalid UTF-8 keeps its bytes") << QByteArray("d\xFF/caf\xE9.jpg") << "d%FF/caf%E9.jpg";
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9.jpg") << "%C3%A9t%C3%A9.jpg";
}

void TestDataTags::relativeUrlFromTheNameBytes()
{
    QFETCH(QByteArray, relative);
    QFETCH(QString, url);
    ExpansionFile file = listedFile(QString::fromUtf8(relative));
    // listedFile() made its path from the QString, where bytes that are not UTF-8 have become
    // replacement characters. The raw bytes are put back, because the URL has to name the file on
    // disk: \xE9 is written as %E9.
    file.nativePath = kHostileDirectory.toUtf8() + relative;
    // The value needs no escaping, so every escaping writes it alike; Markdown puts a backslash
    // before "_" and "~", which reads back the same.
    for (qsizetype escaping = 0; escaping < escapingNames().size(); ++escaping) {
        ExpansionOptions options = designed();
        // The loop takes positions in escapingNames() for values of the enum, so the two have to
        // keep the same order.
        options.escapeValues = Escaping(escaping);
        const QString expected = options.escapeValues == Escaping::Markdown
                                     ? QString(url).replace("_", "\\_").replace("~", "\\~")
                                     : url;
        QCOMPARE(expand("%relativeurl", &file, options).text, expected);
    }
    QCOMPARE(expand("%relativeurl", nullptr, designed()).text, QString("%relativeurl"));
}

// Runs with a QCoreApplication, so no display is needed. The class is declared in a .cpp file,
// which is why the moc output is included after it.
QTEST_GUILESS_MAIN(TestDataTags)
#include "tst_datatags.moc"
