// The list engine fed what nobody meant to give it: pictures that claim huge sizes, names that are
// not UTF-8, crowded folders, huge templates and format strings, and shapes that once went wrong.

#include "controls/ControlValues.h"
#include "fileinfo/FileInfo.h"
#include "format/VarFormat.h"
#include "listing/DirectoryListing.h"
#include "support/MemoryProbe.h"
#include "support/TestFolder.h"
#include "tags/TagExpander.h"

#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Builds small damaged or oversized inputs in memory or on disk, feeds them to the listing,
// measuring, tag expansion and format code, and compares the results with exact expected values.
// The byte helpers assemble picture headers and a tag block, which the tests write into a
// temporary folder and read back through FileInfo. Data functions supply rows that the test of the
// same name fetches by column name, so the columns and their types must agree in both. Expanded
// dates and times come from one fixed moment instead of the system clock. The limits checked are
// both results and cost: sizes, order, error counts and, for pictures, peak memory.
QByteArray littleEndian16(quint16 v)
{
    // The length is passed because the array may hold zero bytes, at which a plain C string would
    // end: 24 becomes 18 00 in hex, and both bytes must stay.
    const char b[] = {char(v & 0xFF), char(v >> 8)};
    return QByteArray(b, sizeof b);
}

QByteArray littleEndian32(qint32 v)
{
    // Shifting the unsigned value keeps the sign bit from being copied into the higher bytes.
    const quint32 u = quint32(v);
    const char b[] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
    return QByteArray(b, sizeof b);
}

// A BMP file header and info header for a 24-bit picture, without any pixels.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    // 54 is both the file size and the offset of the pixels: 14 bytes of file header plus 40 of
    // info header. The file thus ends where its pixels should begin.
    QByteArray b = "BM" + littleEndian32(54) + littleEndian32(0) + littleEndian32(54);
    b += littleEndian32(40) + littleEndian32(width) + littleEndian32(height) + littleEndian16(1) +
         littleEndian16(24);
    // Six zero fields of 4 bytes complete the 40-byte info header: 16 bytes are written above, 24
    // here.
    for (int i = 0; i < 6; ++i)
        b += littleEndian32(0);
    return b;
}

// A GIF whose screen and only image claim the size, with a few bytes of image data.
QByteArray gifHeader(quint16 width, quint16 height)
{
    // The explicit lengths keep the zero bytes inside the literals. The size is written twice,
    // once for the screen and once for the image after the comma; the 8 in the last part also
    // takes in the literal's own terminating zero.
    return "GIF89a" + littleEndian16(width) + littleEndian16(height) + QByteArray("\x00\x00\x00,", 4) +
           littleEndian16(0) + littleEndian16(0) + littleEndian16(width) + littleEndian16(height) +
           QByteArray("\x00\x02\x02\x44\x01\x00;", 8);
}

// An EMF header record whose frame (in 0.01 mm) is the given box.
QByteArray emfHeader(qint32 right, qint32 bottom)
{
    // The record declares 88 bytes. Two fields and two boxes make 40, the next two fields 48, and
    // the padding adds the remaining 40 zeros. Only the second box carries the arguments; the
    // first stays at 100 x 100.
    QByteArray b = littleEndian32(1) + littleEndian32(88);
    for (qint32 v : {0, 0, 100, 100, 0, 0, right, bottom})
        b += littleEndian32(v);
    b += littleEndian32(0x464D4520) + littleEndian32(0x10000);
    return b + QByteArray(88 - b.size(), '\0');
}

// A 128-byte ID3v1 block with only a title.
QByteArray id3v1(const QByteArray& title)
{
    // The third argument truncates a title longer than 30 bytes, so the block cannot outgrow its
    // size: 3 + 30 bytes here, then 95 zeros to reach 128.
    QByteArray block = "TAG" + title.leftJustified(30, '\0', true);
    return block + QByteArray(128 - block.size(), '\0');
}

// The expected texts 01/06/2024, 12:34, 2024 and June in the rows below all derive from this
// moment; change them together.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 34, 56));

} // namespace

// Qt Test runs initTestCase first, then the other slots, calling each test once per row of its
// _data slot. Those slots are found by name, so a test and its _data slot must be renamed
// together.
class TestMalformed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hugePictureHeader_data();
    void hugePictureHeader();
    void invalidUtf8NameOf255Bytes();
    void hundredThousandFiles();
    void nulInAPathNamesNothing_data();
    void nulInAPathNamesNothing();
    void megabyteTemplate_data();
    void megabyteTemplate();
    void longFormatString_data();
    void longFormatString();
};

void TestMalformed::initTestCase()
{
    // Expected texts are English with the day before the month, so the default locale is fixed
    // here instead of being taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestMalformed::hugePictureHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");

    // At 100 dpi, 2,540,000 hundredths of a millimetre are 1000 inches, 100,000 pixels.
    QTest::newRow("EMF of 100000 x 100000") << "a.emf" << emfHeader(2540000, 2540000) << "100000"
                                            << "100000";
    QTest::newRow("GIF of 65535 x 65535, the most it can claim")
        << "a.gif" << gifHeader(65535, 65535) << "65535"
        << "65535";
    QTest::newRow("BMP of 100000 x 10") << "a.bmp" << bmpHeader(100000, 10) << "100000"
                                        << "10";
    QTest::newRow("BMP of 16384 x 16384") << "a.bmp" << bmpHeader(16384, 16384) << "16384"
                                          << "16384";
    // Qt's BMP reader refuses a header of more than 16384 x 16384 pixels: not measured, no values.
    QTest::newRow("BMP of 100000 x 100000") << "a.bmp" << bmpHeader(100000, 100000) << QString() << QString();
}

void TestMalformed::hugePictureHeader()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, width);
    QFETCH(QString, height);

    TestFolder folder(false);
    const QString path = folder.write(name, content);
    // Takes the text after the last dot, so "a.emf" gives "emf".
    const QString kind = name.section('.', -1);
    // 100 dpi is what the expected EMF size is worked out with; another resolution would change
    // that row.
    FileInfo info(nullptr, 100.0, 100.0);
    info.GetFileInfo(path, QFile::encodeName(path), kind);
    QCOMPARE(info.values().sImgWidth, width);
    QCOMPARE(info.values().sImgHeight, height);

    // Measured from the header: the picture (gigabytes of pixels) is never allocated.
    const qint64 base = residentMemory();
    // A fresh FileInfo repeats the whole reading inside the measured call, and the returned
    // comparison tells whether it found the same width.
    const qint64 peak = peakMemoryOf([&] {
        FileInfo again(nullptr, 100.0, 100.0);
        again.GetFileInfo(path, QFile::encodeName(path), kind);
        return again.values().sImgWidth == width;
    });
    // Without this check, a peak of zero would make the difference negative and pass the limit
    // below.
    QVERIFY(base > 0 && peak > 0);
    // The limit is far below the cost of decoding: 16384 x 16384 pixels of 3 bytes are 768 MB.
    QVERIFY2(peak - base < 64 * 1024 * 1024,
             qPrintable(u"peak memory grew by %1 MB"_s.arg((peak - base) >> 20)));
}

void TestMalformed::invalidUtf8NameOf255Bytes()
{
    // 251 bytes that are no UTF-8 (stray continuation bytes, lead bytes without followers, bytes
    // that never occur in UTF-8), then ".mp3".
    const char invalid[] = {'\xFF', '\xFE', '\xC0', '\x80', '\xE9', '\xF8', 'a', '\xBF'};
    QByteArray name;
    // The current length picks the next byte, so the eight values repeat in turn: 31 full rounds
    // make 248 bytes, and three more reach 251.
    while (name.size() < 251)
        name += invalid[name.size() % sizeof invalid];
    name += ".mp3";
    QCOMPARE(name.size(), 255);

    // Declared before the guard below and therefore destroyed after it: the file is gone by the
    // time the folder is cleaned up.
    TestFolder folder(false);
    const QByteArray dir = QFile::encodeName(folder.mkdir("d")) + '/';
    // 32 filler bytes and the 128-byte tag block make the 160 bytes expected below. The block has
    // to come last, since ID3v1 is looked for at the end of a file.
    const QByteArray content = QByteArray(32, '\xFF') + id3v1("Title");
    const QByteArray path = dir + name;
    // The file is created through the system call because its name exists only as bytes; a QString
    // could not carry it unchanged.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    // QTemporaryDir cannot remove a name it cannot decode.
    const auto removeFile = qScopeGuard([&path] { ::unlink(path.constData()); });
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);

    const QString entry = QFile::decodeName(dir);
    // Names are compared as raw bytes, so a listing that decoded and encoded them again would
    // fail, with or without a pattern.
    QCOMPARE(listDirectoryEntry(entry), QList<QByteArray>{name});
    QCOMPARE(listDirectoryEntry(entry + "*.mp3"), QList<QByteArray>{name});
    QCOMPARE(fileLength(path), std::optional<qint64>(content.size()));

    FileInfo info;
    TagExpander expander(info);
    expander.setClock([] { return kNow; });
    // The name is the decoded text, in which invalid bytes have become replacement characters,
    // while the path keeps the real bytes. Only the path can still open the file.
    ExpansionFile file{QString::fromUtf8(name), path, fileLength(path)};
    QString sFile = file.name;
    qint32 errors = 0;
    const QString result = expander.ProcessString("%filename|%filesizeB|%mp3_title|%fileextension", sFile, 1,
                                                  0, entry, &file, designedControlValues(), errors);
    QCOMPARE(result, file.name + "|160b|Title|mp3");
    QCOMPARE(errors, 0);
}

void TestMalformed::hundredThousandFiles()
{
    TestFolder folder(false);
    const QByteArray dir = QFile::encodeName(folder.mkdir("many")) + '/';
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        // Padding to six digits makes byte order equal number order, so the first and last names
        // are known: f000000 and f099999.
        const QByteArray path = dir + 'f' + QByteArray::number(i).rightJustified(6, '0');
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    const QString entry = QFile::decodeName(dir);
    const QList<QByteArray> names = listDirectoryEntry(entry);
    QCOMPARE(names.size(), count);
    QCOMPARE(names.first(), QByteArray("f000000"));
    QCOMPARE(names.last(), QByteArray("f099999"));
    QVERIFY(std::is_sorted(names.begin(), names.end()));
    // The capital F must match the small f of the names, and one number in ten ends in 7, which
    // gives 10,000.
    QCOMPARE(listDirectoryEntry(entry + "F*7").size(), count / 10);
    QCOMPARE(countDirectoryEntry(entry), qint64(count));
}

void TestMalformed::nulInAPathNamesNothing_data()
{
    QTest::addColumn<QString>("entry"); // "@" stands for the test folder
    QTest::addColumn<QByteArray>("path");

    // The system sees a path only up to a NUL, which no real path holds: "@/d<NUL>/x/" would list
    // "@/d", a folder nobody asked for.
    QTest::newRow("in the folder") << u"@/d\0/x/"_s << "@/d/f\0/x"_ba;
    // The _s and _ba suffixes keep the length of the literal, so the NUL and what follows survive.
    // Cut at the NUL, these rows would name "d/f", which the test creates.
    QTest::newRow("in the pattern") << u"@/d/f\0*"_s << "@/d/f\0"_ba;
    QTest::newRow("in the file name") << u"@/d/f\0"_s << "@/d/f\0.txt"_ba;
}

void TestMalformed::nulInAPathNamesNothing()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, path);

    TestFolder folder(false);
    // The file really exists with 5 bytes, so a path cut short at the NUL would give a name, a
    // count or a length instead of nothing.
    folder.write("d/f", "12345");
    entry.replace(u'@', folder.path());
    path.replace('@', QFile::encodeName(folder.path()));
    QCOMPARE(listDirectoryEntry(entry), QList<QByteArray>());
    QCOMPARE(countDirectoryEntry(entry), qint64(0));
    QCOMPARE(fileLength(path), std::nullopt);
    QCOMPARE(countDirectoryEntry(entry, ListingOptions{true, SortOrder::Name, false}), qint64(0));
}

void TestMalformed::megabyteTemplate_data()
{
    QTest::addColumn<QString>("unit");     // repeated to fill 1 MB
    QTest::addColumn<QString>("expected"); // what each copy becomes

    // 1536 bytes are 1.5 KB and round up to 2KB. The total of 10 is padded with 30 blanks to the
    // width of 32 set in the test.
    QTest::newRow("tags") << "%filename %filesizeKB %directory %totaldirs %currentdate %currenttime "
                             "%filesizeTotalB %currenttheme|"
                          << "song.txt 2KB /d/ 3 01/06/2024 12:34 10" + QString(30, u' ') + " Plain|";
    QTest::newRow("percent signs") << "%"
                                   << "%";
    // Each piece starts like a tag but is broken off by the next percent sign, also where one copy
    // meets the next, so the text must come out unchanged.
    QTest::newRow("tags cut short") << "%filesizeTotal%file%mp3_%img_%current"
                                    << "%filesizeTotal%file%mp3_%img_%current";
    QTest::newRow("no tags") << "<tr><td>text</td></tr>\r\n"
                             << "<tr><td>text</td></tr>\r\n";
}

void TestMalformed::megabyteTemplate()
{
    QFETCH(QString, unit);
    QFETCH(QString, expected);

    // Rounds up, so the template has at least 1,048,576 characters: a unit of 37 gives 28,340
    // copies, 1,048,580 characters.
    const qsizetype copies = (1024 * 1024 + unit.size() - 1) / unit.size();
    FileInfo info;
    TagExpander expander(info);
    expander.setClock([] { return kNow; });
    ExpansionOptions options = designedControlValues();
    options.totalDirs = 3;
    options.themeName = "Plain";
    options.filesizeTotalWidth = WidthValue("32");
    // Name and length are given here, so the tags used need no file on disk.
    ExpansionFile file{"song.txt", "/nonexistent/song.txt", 1536};
    QString sFile = file.name;
    qint32 errors = 0;
    const QString result =
        expander.ProcessString(unit.repeated(copies), sFile, 1, 10.0, "/d/", &file, options, errors);
    // Comparing the lengths first reports a wrong size as two numbers, before the long texts are
    // compared as a whole.
    QCOMPARE(result.size(), expected.size() * copies);
    QVERIFY(result == expected.repeated(copies));
    QCOMPARE(errors, 0);
}

void TestMalformed::longFormatString_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("number"); // NaN: the date kNow is formatted instead
    QTest::addColumn<QString>("expected");

    // NaN marks the rows that format a date. It is unequal even to itself, so the test has to ask
    // qIsNaN.
    const double date = qQNaN();
    QTest::newRow("10000 zeros") << QString(10000, u'0') << 1.0 << QString(9999, u'0') + u'1';
    // Each backslash makes the x after it literal and vanishes: 2 + 2 x 4999 characters go in, 2 +
    // 4999 come out.
    QTest::newRow("escaped literals") << "00" + u"\\x"_s.repeated(4999) << 1.0 << "01" + QString(4999, u'x');
    QTest::newRow("quoted literal") << "0\"" + QString(9997, u'q') + u'"' << 1.0 << "1" + QString(9997, u'q');
    QTest::newRow("2500 year codes") << u"yyyy"_s.repeated(2500) << date << u"2024"_s.repeated(2500);
    QTest::newRow("2500 month names") << u"mmmm"_s.repeated(2500) << date << u"June"_s.repeated(2500);
    // After hours, mm means minutes: 34 is expected here, not the month 06.
    QTest::newRow("2000 hours and minutes") << u"hh:mm"_s.repeated(2000) << date << u"12:34"_s.repeated(2000);
    QTest::newRow("10000 section separators") << QString(10000, u';') << -5.0 << "-5";
}

void TestMalformed::longFormatString()
{
    QFETCH(QString, format);
    QFETCH(double, number);
    QFETCH(QString, expected);

    // Guards the rows themselves: each format must have exactly 10,000 characters, so a changed
    // repeat count shows up here.
    QCOMPARE(format.size(), 10000);
    const FormatString parsed(format);
    QCOMPARE(qIsNaN(number) ? parsed.dateTime(kNow) : parsed.number(number), expected);
}

// Supplies main() with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestMalformed)
#include "tst_malformedinput.moc"
