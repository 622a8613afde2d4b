// The audio tags in lists: every tag over a real file, the ID3v1 tags beside them, and hostile
// tag values (NUL, undecodable bytes, a 10 MB frame) through every escaping, read back by a parser.

#include "controls/ControlValues.h"
#include "fileinfo/AudioFacts.h"
#include "tags/Escaping.h"
#include "tags/TagExpander.h"

#include "support/CsvReader.h"
#include "support/RepresentableText.h"
#include "support/TaggedAudio.h"
#include "support/TestFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The text and the failure count of one expansion; ProcessString is handed the count by reference,
// so it starts at zero.
struct Expansion {
    QString text;
    qint32 errors = 0;
};

// Expands tmpl for the file at path (read when a tag needs it), or for no file.
Expansion expand(const QString& tmpl, const QString& path, const ExpansionOptions& options,
                 const MediaTotals& totals = {})
{
    // New for each call, so nothing read for one file can show up in the expansion of another.
    FileInfo info;
    TagExpander expander(info);
    Expansion result;
    ExpansionFile file;
    QString name;
    if (!path.isEmpty()) {
        name = path.mid(path.lastIndexOf('/') + 1);
        // The length comes from the file on disk, while the media facts are left unset, so the
        // expander has to read them through info itself.
        file = ExpansionFile{name, path.toUtf8(), QFileInfo(path).size()};
    }
    // An empty path gives an empty name, an empty directory and a null file. Otherwise the
    // directory keeps its last slash. The totals are passed through for tags such as
    // %audio_lengthTotal, which do not belong to a single file.
    result.text = expander.ProcessString(tmpl, name, 1, 0.0, path.left(path.lastIndexOf('/') + 1),
                                         path.isEmpty() ? nullptr : &file, options, result.errors, totals);
    return result;
}

} // namespace

class TestMediaTags : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyAudioTag_data();
    void everyAudioTag();
    void id3v1TagsStayBeside();
    void pictureSizesOfEveryFormat_data();
    void pictureSizesOfEveryFormat();
    void hostileValuesReadBack_data();
    void hostileValuesReadBack();

private:
    // Shared by all tests of the class and their rows, so the files written to it have different
    // names.
    TestFolder m_folder{false};
};

// Some rows write their file while the table is being filled, so the path column already names a
// finished file when the test runs.
void TestMediaTags::everyAudioTag_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString mp3 = mediaFixture("silence.mp3");
    QTest::newRow("the tags") << "%audio_title|%audio_artist|%audio_album|%audio_albumartist|%audio_year|"
                                 "%audio_track|%audio_disc|%audio_genre|%audio_comment|%audio_composer"
                              << mp3
                              << QString::fromUtf8("Stille – Ruhe|Quiet Band|Rests|Various Quiet|2024|3|1|"
                                                   "Ambient|nothing to hear|J. Cage");
    // The same second appears as a clock time, "0:01", and as a plain number, "1".
    QTest::newRow("the stream") << "%audio_length|%audio_seconds|%audio_bitrate|%audio_samplerate|"
                                   "%audio_channels|%audio_format"
                                << mp3 << "0:01|1|131|44100|2|MP3";
    // The last pair of brackets is not empty because the total comes from the totals given to the
    // expander, which are empty here and read "0:00", and not from the file.
    QTest::newRow("a file that is not audio: empty values")
        << "[%audio_title][%audio_length][%audio_format][%audio_lengthTotal]"
        << mediaFixture("make-fixtures.sh") << "[][][][0:00]";
    // Its first four bytes, the marker "fLaC", are kept below and followed by rubbish. The file is
    // thus recognised as FLAC, but nothing in it can be read.
    const QByteArray flac = readWholeFile(mediaFixture("silence.flac"));
    QTest::newRow("damaged audio: empty values")
        << "[%audio_artist][%audio_seconds]"
        << m_folder.write("damaged.flac", flac.left(4) + QByteArray(300, '\x7f')) << "[][]";
    // This picture gives no orientation, so nothing stands between the second and the third bar.
    QTest::newRow("photo facts") << "%exif_date|%exif_camera|%exif_orientation|%exif_gps"
                                 << mediaFixture("gps.jpg")
                                 << "2022-07-14T10:00:00|Apple iPhone 12||48.85837,2.29448";
    QTest::newRow("photo facts of a file without them: empty")
        << "[%exif_date][%exif_camera]" << mediaFixture("silence.mp3") << "[][]";
    // The playlist entry: players read "-1" as an unknown length and show the title given, so a
    // file without tags is named by its name rather than by an empty " - ".
    QTest::newRow("playlist entry") << "%audio_extinf" << mp3
                                    << QString::fromUtf8("1,Quiet Band - Stille – Ruhe");
    // The tag has no frames, but the stream can still be measured: the length is 1 and only the
    // title falls back to the name, without its suffix.
    QTest::newRow("playlist entry without tags: the name")
        << "%audio_extinf" << m_folder.write("Untitled take.mp3", mp3WithId3v2(QByteArray()))
        << "1,Untitled take";
    // The first byte of a text frame gives the encoding, 0 for Latin-1. That NUL would end the
    // literal, so the length is passed too: 1 byte and the 10 of "Only Title" make 11. Without an
    // artist the " - " is left out as well.
    QTest::newRow("playlist entry with a title alone")
        << "%audio_extinf"
        << m_folder.write("t.mp3", mp3WithId3v2(id3v2Frame("TIT2", QByteArray("\0Only Title", 11))))
        << "1,Only Title";
    QTest::newRow("playlist entry of no audio: unknown length")
        << "%audio_extinf" << mediaFixture("make-fixtures.sh") << "-1,make-fixtures";
    // The suffix is removed in capitals too, and the unreadable stream gives the unknown length
    // -1.
    QTest::newRow("playlist entry of damaged audio")
        << "%audio_extinf" << m_folder.write("Broken.FLAC", flac.left(4) + QByteArray(300, '\x7f'))
        << "-1,Broken";
    // A line break in a tag would end the entry and make the rest a line of its own, read as a path.
    QTest::newRow("playlist entry stays one line")
        << "%audio_extinf"
        << m_folder.write("n.mp3", mp3WithId3v2(id3v2Frame("TIT2", QByteArray("\0Line\nhttp://x/y.mp3", 21)) +
                                                id3v2Frame("TPE1", QByteArray("\0A\r\nB\x85", 7))))
        << "1,A  B - Line http://x/y.mp3";
    // The empty path makes expand() pass no file, as for a header or footer.
    QTest::newRow("no file: the file's tags stay, the total is replaced")
        << "%audio_title %audio_lengthTotal" << QString() << "%audio_title 0:00";
}

void TestMediaTags::everyAudioTag()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const Expansion result = expand(tmpl, path, designedControlValues());
    QCOMPARE(result.text, expected);
    // Holds for the damaged and the non-audio files too: a value that is not there is empty and
    // counts as no failure.
    QCOMPARE(result.errors, 0);
}

void TestMediaTags::id3v1TagsStayBeside()
{
    // The ID3v1 tags read the ID3v1 block alone: the ID3v2 tag of a current tagger leaves them
    // empty, and a file with both gives each its own values.
    const QString tmpl = "[%mp3_title][%mp3_artist][%mp3_track] [%audio_title][%audio_artist]";
    QCOMPARE(expand(tmpl, mediaFixture("silence.mp3"), designedControlValues()).text,
             QString::fromUtf8("[][][] [Stille – Ruhe][Quiet Band]"));

    // The parts add up to the 128 bytes of an ID3v1 tag: 3, 30, 30, 30, 4, 28, 2 and 1. The zero
    // before the 7 marks it as the track of version 1.1, and 255 stands for no genre. An ID3v1 tag
    // is looked for at the end of a file, so the block is appended to the fixture.
    QByteArray id3v1 = "TAG" + QByteArray("Old Title").leftJustified(30, '\0') +
                       QByteArray("Old Artist").leftJustified(30, '\0') + QByteArray(30, '\0') + "1999" +
                       QByteArray(28, '\0') + QByteArray("\0\x07", 2) + char(255);
    const QString both = m_folder.write("both.mp3", readWholeFile(mediaFixture("silence.mp3")) + id3v1);
    QCOMPARE(expand(tmpl, both, designedControlValues()).text,
             QString::fromUtf8("[Old Title][Old Artist][7] [Stille – Ruhe][Quiet Band]"));
}

// The contents of fixtureName are written under the name listedAs, which lets a row test a suffix
// apart from the contents. A size of "x" means that both values were empty, as only the letter of
// the template is left.
void TestMediaTags::pictureSizesOfEveryFormat_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("listedAs");
    QTest::addColumn<QString>("size");

    QTest::newRow("PNG") << "size.png"
                         << "size.png"
                         << "7x5";
    // The same JPEG is listed with three suffixes, one in capitals. Its size must not depend on
    // the spelling.
    QTest::newRow("JPEG as .jpeg") << "size.jpeg"
                                   << "size.jpeg"
                                   << "9x4";
    QTest::newRow("JPEG as .jpe") << "size.jpeg"
                                  << "size.jpe"
                                  << "9x4";
    QTest::newRow("JPEG as .JPG") << "size.jpeg"
                                  << "size.JPG"
                                  << "9x4";
    QTest::newRow("WebP") << "size.webp"
                          << "size.webp"
                          << "11x3";
    QTest::newRow("TIFF") << "size.tiff"
                          << "size.tiff"
                          << "6x8";
    QTest::newRow("TIFF as .tif") << "size.tiff"
                                  << "size.tif"
                                  << "6x8";
    QTest::newRow("PPM") << "size.ppm"
                         << "size.ppm"
                         << "5x7";
    QTest::newRow("PGM") << "size.pgm"
                         << "size.pgm"
                         << "4x6";
    QTest::newRow("PBM") << "size.pbm"
                         << "size.pbm"
                         << "3x9";
    QTest::newRow("XPM") << "size.xpm"
                         << "size.xpm"
                         << "8x2";
    // Qt reads TGA files with the TrueVision 2.0 footer only; without it the bytes must not pass for
    // another format's (they would for an icon's, as 256x256).
    QTest::newRow("TGA without its footer: empty") << "size.tga"
                                                   << "size.tga"
                                                   << "x";
    QTest::newRow("SVG") << "size.svg"
                         << "size.svg"
                         << "120x80";
    // The content decides, as for the older kinds: a PNG named .webp is still measured.
    QTest::newRow("PNG named .webp") << "size.png"
                                     << "other.webp"
                                     << "7x5";
    // The suffix makes it a candidate for measuring, the contents then give no size; that leaves
    // the values empty but is no failure.
    QTest::newRow("text named .png: empty, no error") << "make-fixtures.sh"
                                                      << "notes.png"
                                                      << "x";
}

void TestMediaTags::pictureSizesOfEveryFormat()
{
    QFETCH(QString, fixtureName);
    QFETCH(QString, listedAs);
    QFETCH(QString, size);
    const QString path = m_folder.write(listedAs, readWholeFile(mediaFixture(fixtureName)));
    // The "x" after %img_width is plain text and not a part of the tag.
    const Expansion result = expand("%img_widthx%img_height", path, designedControlValues());
    QCOMPARE(result.text, size);
    QCOMPARE(result.errors, 0);
}

void TestMediaTags::hostileValuesReadBack_data()
{
    QTest::addColumn<int>("escaping");
    QTest::newRow("CSV") << int(Escaping::Csv);
    QTest::newRow("XML") << int(Escaping::Xml);
    QTest::newRow("JSON") << int(Escaping::Json);
}

// Checks two steps in turn: first that the reader brings the odd bytes out of the file as
// expected, then that what it read survives the escaping and a parser. The expected values come
// from the facts read here, so a failure further down points to the expansion and not to the
// reader.
void TestMediaTags::hostileValuesReadBack()
{
    QFETCH(int, escaping);
    const Escaping how = Escaping(escaping);
    // A NUL inside a Latin-1 title, UTF-8 bytes (some of them invalid) in a frame that says
    // Latin-1, markup in a UTF-16 album, and a composer of 10 MB of the characters each escaping treats.
    QByteArray hugeComposer;
    // Ends in a space, which the reader trims from the end of the finished value. The 15
    // characters are repeated 699051 times, 10485765 bytes, of which 10485764 remain.
    const QByteArray pattern = "<&\"',\\\t\r\n]]>-- ";
    while (hugeComposer.size() < 10 * 1024 * 1024)
        hugeComposer += pattern;
    const QString album = QString::fromUtf8("</album> \"}, {\" \U0001D11E");
    // Encoding byte 1 announces UTF-16 with a byte order mark, and FF FE marks it as
    // little-endian. The length is given as these are raw bytes, not text. The code units appended
    // below are in the order of the machine, which has to be little-endian to match.
    QByteArray albumUtf16("\x01\xFF\xFE", 3);
    albumUtf16.append(reinterpret_cast<const char*>(album.utf16()), album.size() * 2);
    // The literals contain NUL, so their lengths are passed as well; without them the frames would
    // be cut off at the first byte.
    const QByteArray frames = id3v2Frame("TIT2", QByteArray("\0before\0after\x07", 14)) +
                              id3v2Frame("TPE1", QByteArray("\0caf\xC3\xA9 \xC3\x28 \xFF\xFE \x01", 15)) +
                              id3v2Frame("TALB", albumUtf16) + id3v2Frame("TCOM", '\0' + hugeComposer);
    const QString path = m_folder.write("hostile.mp3", mp3WithId3v2(frames));

    const std::optional<AudioFacts> facts = readAudioFacts(path.toUtf8());
    QVERIFY(facts);
    // The text behind the inner NUL must not be lost.
    QVERIFY2(facts->title.contains("after"), qPrintable(facts->title));
    // The frame says Latin-1, so every byte becomes one character, even where the bytes would be
    // valid UTF-8.
    QVERIFY(facts->artist.startsWith(QString::fromLatin1("caf\xC3\xA9 \xC3\x28 \xFF\xFE")));
    QCOMPARE(facts->album, album);
    QCOMPARE(facts->composer.size(), hugeComposer.trimmed().size());
    // The order is title, artist, album, composer; the branches below have to fill read in the
    // same order, because the comparison goes by position.
    const QStringList expected = {representableText(facts->title, how == Escaping::Xml),
                                  representableText(facts->artist, how == Escaping::Xml),
                                  representableText(facts->album, how == Escaping::Xml),
                                  representableText(facts->composer, how == Escaping::Xml)};

    ExpansionOptions options = designedControlValues();
    options.escapeValues = how;
    QStringList read;
    if (how == Escaping::Csv) {
        const Expansion result =
            expand("\"%audio_title\",\"%audio_artist\",\"%audio_album\",\"%audio_composer\"", path, options);
        const std::optional<QList<QStringList>> records = readCsv(QString(result.text + "\r\n"));
        QVERIFY(records);
        QCOMPARE(records->size(), 1);
        read = records->first();
    } else if (how == Escaping::Xml) {
        const Expansion result =
            expand("<?xml version=\"1.0\"?><t title=\"%audio_title\"><a>%audio_artist</a>"
                   "<b>%audio_album</b><c>%audio_composer</c></t>",
                   path, options);
        QXmlStreamReader xml(result.text);
        while (!xml.atEnd()) {
            xml.readNext();
            // The root comes first and gives the title from its attribute. readElementText() would
            // fail on it, as it has child elements.
            if (xml.isStartElement() && xml.name() == u"t")
                read << xml.attributes().value("title").toString();
            else if (xml.isStartElement())
                read << xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    } else {
        const Expansion result = expand("{\"t\": \"%audio_title\", \"a\": \"%audio_artist\", \"b\": "
                                        "\"%audio_album\", \"c\": \"%audio_composer\"}",
                                        path, options);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(result.text.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        for (const char* key : {"t", "a", "b", "c"})
            read << object.value(key).toString();
    }
    // Stops here if a parser returned too few values, before the loop indexes them.
    QCOMPARE(read.size(), 4);
    // The message shows the position and the first 80 characters, so a mismatch in the composer
    // does not print megabytes.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(read[i] == expected[i], qPrintable(QString::number(i) + ": " + read[i].left(80)));
}

QTEST_GUILESS_MAIN(TestMediaTags)
#include "tst_mediatags.moc"
