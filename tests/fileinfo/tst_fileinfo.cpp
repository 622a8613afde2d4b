// The file-information reader: ID3v1 blocks, metafile headers, and GetFileInfo on generated files.

#include "fileinfo/FileInfo.h"
#include "fileinfo/Id3v1.h"
#include "fileinfo/MetafileHeader.h"

#include "support/PictureBytes.h"
#include "support/TaggedAudio.h"
#include "support/TestFolder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds small pictures, metafiles, icons and ID3v1 blocks byte by byte, writes them to a
// temporary folder and checks what GetFileInfo reports for them. Most GetFileInfo tests first call
// fillAllValues, so that stale values are there to be seen: a failed examination must empty all
// seven, while a successful one must replace its own group and leave the other alone. The picture
// preview is replaced by a recorder that is attached only after this filling. Further tests look
// at what a call does besides its values: bytes read, text on standard error, and blocking on a
// FIFO.
QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char((value >> 8) & 0xFF);
    return bytes;
}

// Takes qint64 so that unsigned values above the int range, such as 0x9AC6CDD7, pass unchanged.
// Negative values come out as two's complement: -48 gives D0 FF FF FF.
QByteArray le32(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// What this process writes to standard error while work runs with Qt's default message handler,
// as the window has it.
QByteArray standardErrorOf(const std::function<void()>& work)
{
    // Flushed before the switch, so that text buffered earlier does not land in the pipe and count
    // as output of the work.
    std::fflush(stderr);
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    // Keeps the real standard error reachable while descriptor 2 points into the pipe. The pipe is
    // read only after the work returns, so the output has to fit in the pipe's buffer.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[1]);
    // QTest installs its own handler, which would take Qt warnings away from standard error;
    // nullptr brings back the default one until the work is done.
    const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
    work();
    qInstallMessageHandler(testHandler);
    // Must come before descriptor 2 is restored, or buffered text would go to the real standard
    // error.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    QByteArray written;
    char chunk[4096];
    ssize_t n = 0;
    // Ends on 0 when no write end is open, or on -1 when one is still held elsewhere and the pipe
    // is empty; the non-blocking flag prevents a wait in that second case.
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0)
        written.append(chunk, n);
    ::close(fds[0]);
    return written;
}

// A field padded to its size with the pad byte.
QByteArray padded(const QByteArray& text, int size, char pad)
{
    // Longer text is cut first, so the pad length below is never negative.
    QByteArray field = text.left(size);
    field.append(QByteArray(size - field.size(), pad));
    return field;
}

// With a three-byte marker the block is 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, the exact size
// of an ID3v1 tag. The marker and pad parameters exist for the rows that vary them.
QByteArray id3Block(const QByteArray& title, const QByteArray& artist = "", const QByteArray& album = "",
                    const QByteArray& year = "", const QByteArray& comment = "",
                    const QByteArray& marker = "TAG", char pad = '\0')
{
    QByteArray block = marker + padded(title, 30, pad) + padded(artist, 30, pad) + padded(album, 30, pad) +
                       padded(year, 4, pad) + padded(comment, 30, pad);
    block.append('\x11'); // genre
    return block;
}

// Qt writes no GIF, so this one is built by hand: one frame, four colours, all pixels colour 0. The
// LZW stream sends a clear code before every second pixel so that the code width stays at 3 bits.
QByteArray gifBytes(int width, int height)
{
    // The screen size here and the frame size below are the same, so the one frame covers the
    // whole picture.
    QByteArray gif = "GIF89a" + le16(width) + le16(height);
    // The top bit of 0x81 announces a global colour table and the low three bits give its size,
    // 2^(1 + 1) = 4 entries. The length arguments here and below keep the NUL bytes.
    gif += QByteArray("\x81\x00\x00", 3);                                      // 4-colour global table
    gif += QByteArray("\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff", 12); // the table
    gif += "\x2c" + le16(0) + le16(0) + le16(width) + le16(height) + QByteArray(1, '\0'); // frame
    // With a minimum size of 2, codes 0 to 3 are colours, 4 is clear and 5 is end, and codes start
    // 3 bits wide.
    gif += '\x02';                                                                        // minimum code size
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs codes from the low bit up. Clear and then colour 0 gives 4 | 0 << 3, six bits; the
    // next code's low two bits complete the first byte.
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // A decoder adds at most one table entry between two clears, so the table never grows enough
    // to need 4-bit codes.
    for (int pixel = 0; pixel < width * height; ++pixel) {
        if (pixel % 2 == 0)
            put(4);
        put(0);
    }
    put(5);
    // The last bits go out in a byte padded with zeros at the top.
    if (bitCount > 0)
        data.append(char(bits & 0xFF));
    // Each sub-block starts with a one-byte length, so it holds at most 255 bytes. A 40 by 30
    // picture needs 1801 codes, 5403 bits or 676 bytes, which makes blocks of 255, 255 and 166.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray chunk = data.mid(at, 255);
        gif += char(chunk.size()) + chunk;
    }
    // A sub-block of length zero ends the image data; the byte after it ends the file.
    gif += '\0';
    gif += '\x3b';
    return gif;
}

// An icon (type 1) or cursor (type 2) directory with one PNG image per size; 0 stands for 256.
QByteArray iconBytes(int type, const QList<QSize>& sizes)
{
    // The images are encoded first because the directory, which precedes them, needs their
    // lengths.
    QList<QByteArray> images;
    for (const QSize& size : sizes)
        images.append(
            imageBytes(size.width() ? size.width() : 256, size.height() ? size.height() : 256, "png"));
    QByteArray icon = le16(0) + le16(type) + le16(int(sizes.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image, so at 54 for
    // three images. Each entry then moves the offset on by its image's length, and the images must
    // follow in the same order.
    qint64 offset = 6 + 16 * sizes.size();
    for (int i = 0; i < sizes.size(); ++i) {
        // Width and height have one byte each, which cannot hold 256; that is why 0 stands for it.
        icon += char(sizes[i].width()) + QByteArray(1, char(sizes[i].height())) + QByteArray(2, '\0');
        icon += type == 1 ? le16(1) + le16(32) : le16(3) + le16(4); // planes and bits, or the hot spot
        icon += le32(images[i].size()) + le32(offset);
        offset += images[i].size();
    }
    for (const QByteArray& image : images)
        icon += image;
    return icon;
}

// A placeable metafile: the 22-byte placeable header, the metafile header, the end record.
QByteArray wmfBytes(int left, int top, int right, int bottom, int unitsPerInch)
{
    // These are the first 20 bytes, 4 + 2 + 4 * 2 + 2 + 4; the checksum completes the 22. Negative
    // box edges fit, since they are stored as 16-bit two's complement.
    QByteArray placeable = le32(0x9AC6CDD7) + le16(0) + le16(left) + le16(top) + le16(right) + le16(bottom) +
                           le16(unitsPerInch) + le32(0);
    // XOR of the ten 16-bit words before it. It is worked out for each box, so a row with an odd
    // box or zero units still has a matching checksum and differs only in its geometry.
    int checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint8(placeable[i]) | (quint8(placeable[i + 1]) << 8);
    placeable += le16(checksum);
    // Sizes here count 16-bit words: 9 for this header and 3 for the end record, together the 12
    // given as the file size.
    const QByteArray header = le16(1) + le16(9) + le16(0x300) + le32(12) + le16(0) + le32(3) + le16(0);
    return placeable + header + le32(3) + le16(0);
}

// An enhanced metafile: the header record with its frame in 0.01 mm, then the end record.
QByteArray emfBytes(int left, int top, int right, int bottom, quint32 signature = 0x464D4520)
{
    // The header record is 88 bytes and the end record 20, which gives the 108 bytes and 2 records
    // stated further down. A field added to either one changes these numbers too.
    QByteArray emf = le32(1) + le32(88);
    emf += le32(0) + le32(0) + le32(100) + le32(50); // bounds in device pixels
    // The frame, not the pixel bounds above, is what the expected sizes follow: 2540 units of 0.01
    // mm are one inch.
    emf += le32(left) + le32(top) + le32(right) + le32(bottom);
    emf += le32(signature) + le32(0x10000) + le32(108) + le32(2) + le16(1) + le16(0);
    emf += le32(0) + le32(0) + le32(0);                         // description, palette
    emf += le32(1920) + le32(1080) + le32(508) + le32(286);     // device in pixels and millimetres
    emf += le32(14) + le32(20) + le32(0) + le32(16) + le32(20); // end record
    return emf;
}

// The default audio length makes the file exactly 4096 bytes with a 128-byte tag. The filler 0xAA
// cannot be taken for a tag marker.
QByteArray mp3Bytes(const QByteArray& tag, int audioBytes = 4096 - 128)
{
    return QByteArray(audioBytes, '\xAA') + tag;
}

// A small JPEG whose frame header claims 60000 by 50000 pixels.
QByteArray hugeJpeg()
{
    QByteArray jpeg = imageBytes(16, 16, "jpg");
    // After the two marker bytes come a 2-byte length and 1 byte of precision, so the height is at
    // +5 and the width at +7, both high byte first. 50000 is stored as C3 50.
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    jpeg[frame + 5] = char(50000 >> 8);
    jpeg[frame + 6] = char(50000 & 0xFF);
    jpeg[frame + 7] = char(60000 >> 8);
    jpeg[frame + 8] = char(60000 & 0xFF);
    return jpeg;
}

// Records the calls instead of showing a picture, so a test can check that a picture was reported
// once with the right path, or that a failure was reported. It has to outlive the calls made on
// the FileInfo it is attached to.
class FakePreview : public PicturePreview {
public:
    void pictureMeasured(const QString& path, const QByteArray& nativePath) override
    {
        measured.append(path);
        nativePaths.append(nativePath);
    }
    void pictureFailed() override { ++failed; }

    QStringList measured;
    QList<QByteArray> nativePaths;
    int failed = 0;
};

// Bytes read by this process so far, as the kernel counts them; -1 where that is not available.
qint64 bytesReadByProcess()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // The whole text is read at once, since files in /proc report no useful size. The counter's
    // name with its colon is the 6 characters skipped below.
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// QTest runs the private slots in the order declared here. They share one temporary folder, so a
// file written under a name already used replaces the earlier one, and tests that make special
// files use a subfolder.
class TestFileInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void genreListNamedInHelp();
    void id3v1_data();
    void id3v1();

    void mp3Examination_data();
    void mp3Examination();
    void mp3ReadsOnlyTheLastBlock();
    void mp3ThroughNativeBytesAndLinks();

    void pictureSizes_data();
    void pictureSizes();
    void unreadablePictures_data();
    void unreadablePictures();
    void damagedPicturesSayNothing_data();
    void damagedPicturesSayNothing();

    void otherKinds();
    void notRegularFiles_data();
    void notRegularFiles();

private:
    // Leaves every one of the seven values set, from a good bitmap and a good MP3 file.
    void fillAllValues(FileInfo& info);

    TestFolder m_folder{false};
};

void TestFileInfo::id3v1_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("valid");
    // A row has to fill every column, so rows that are not valid carry an empty list that is never
    // compared.
    QTest::addColumn<QStringList>("fields"); // title, artist, album, year, comment

    QTest::newRow("NUL padding") << id3Block("Song", "Band", "Album", "1999", "Nice") << true
                                 << QStringList{"Song", "Band", "Album", "1999", "Nice"};
    QTest::newRow("space padding") << id3Block("Song", "Band", "Album", "1999", "Nice", "TAG", ' ') << true
                                   << QStringList{"Song", "Band", "Album", "1999", "Nice"};
    // Only the end of a field is trimmed; spaces at the start belong to the text.
    QTest::newRow("leading spaces kept")
        << id3Block("  Song", " Band  ") << true << QStringList{"  Song", " Band", "", "", ""};
    // The literal has 12 bytes: "Song ", a NUL and "hidden". The field is cut at the NUL and then
    // loses its trailing space.
    QTest::newRow("text after the NUL ignored")
        << id3Block(QByteArray("Song \0hidden", 12)) << true << QStringList{"Song", "", "", "", ""};
    QTest::newRow("fields of NULs and of spaces")
        << id3Block("", "", "", "", "", "TAG", ' ') << true << QStringList{"", "", "", "", ""};
    QTest::newRow("full fields, genre not shown")
        << id3Block(QByteArray(30, 't'), QByteArray(30, 'a'), QByteArray(30, 'b'), "2002",
                    QByteArray(30, 'c'))
        << true
        << QStringList{QString(30, 't'), QString(30, 'a'), QString(30, 'b'), "2002", QString(30, 'c')};
    QTest::newRow("lower-case marker")
        << id3Block("Song", "", "", "", "", "tag") << true << QStringList{"Song", "", "", "", ""};
    QTest::newRow("mixed-case marker")
        << id3Block("Song", "", "", "", "", "TaG") << true << QStringList{"Song", "", "", "", ""};
    // A lone E9 is not valid UTF-8, so the field is read as Windows-1252, where 80 is the euro
    // sign.
    QTest::newRow("Windows-1252 byte")
        << id3Block("Caf\xe9", "\x80uro") << true << QStringList{"Café", "€uro", "", "", ""};
    // Here C3 A9 is valid UTF-8 and gives one letter, where Windows-1252 would give two.
    QTest::newRow("valid UTF-8") << id3Block("Caf\xc3\xa9", "B\xc3\xb6rk") << true
                                 << QStringList{"Café", "Börk", "", "", ""};
    QTest::newRow("no marker") << id3Block("Song", "", "", "", "", "TAH") << false << QStringList{};
    // The letters T and A are present but one byte late; the marker counts only at the very start.
    QTest::newRow("marker-like bytes elsewhere")
        << id3Block("Song", "", "", "", "", "xTA") << false << QStringList{};
    // The parser takes exactly 128 bytes: one fewer or one more is refused even with a good
    // marker.
    QTest::newRow("127 bytes") << id3Block("Song").left(127) << false << QStringList{};
    QTest::newRow("129 bytes") << id3Block("Song") + 'x' << false << QStringList{};
    QTest::newRow("empty") << QByteArray() << false << QStringList{};
}

void TestFileInfo::id3v1()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, valid);
    QFETCH(QStringList, fields);

    const std::optional<Id3v1Tag> tag = parseId3v1(block);
    QCOMPARE(tag.has_value(), valid);
    if (tag)
        QCOMPARE((QStringList{tag->title, tag->artist, tag->album, tag->year, tag->comment}), fields);
}

// The bitmap goes first and the MP3 second, so the closing checks also show that the MP3
// examination kept the 7 by 5 size. Call it before attaching a preview, otherwise the fill bitmap
// is recorded as well.
void TestFileInfo::fillAllValues(FileInfo& info)
{
    const QString bmp = m_folder.write("fill.bmp", imageBytes(7, 5, "bmp"));
    info.GetFileInfo(bmp, bmp.toUtf8(), "bmp");
    const QString mp3 = m_folder.write("fill.mp3", mp3Bytes(id3Block("Old", "Old", "Old", "1970", "Old")));
    info.GetFileInfo(mp3, mp3.toUtf8(), "mp3");
    const FileInfoValues& v = info.values();
    QVERIFY(!v.sMP3Title.isEmpty() && !v.sMP3Artist.isEmpty() && !v.sMP3Album.isEmpty() &&
            !v.sMP3Year.isEmpty() && !v.sMP3Comment.isEmpty());
    QCOMPARE(v.sImgWidth, QString("7"));
    QCOMPARE(v.sImgHeight, QString("5"));
}

void TestFileInfo::mp3Examination_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title"); // empty: the examination fails

    const QByteArray tag = id3Block("New", "Artist", "Album", "2003", "Comment");
    QTest::newRow("tag at the end") << mp3Bytes(tag) << "mp3"
                                    << "New";
    QTest::newRow("kind in capitals") << mp3Bytes(tag) << "MP3"
                                      << "New";
    QTest::newRow("file is the tag alone") << tag << "mp3"
                                           << "New";
    // The last 128 bytes of this file start at the A of "TAG", so the marker does not match.
    QTest::newRow("tag not at the very end") << mp3Bytes(tag + "x") << "mp3"
                                             << "";
    QTest::newRow("no tag") << QByteArray(4096, '\0') << "mp3"
                            << "";
    QTest::newRow("shorter than 128 bytes") << tag.left(100) << "mp3"
                                            << "";
    QTest::newRow("empty file") << QByteArray() << "mp3"
                                << "";
}

void TestFileInfo::mp3Examination()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, title);

    FileInfo info;
    // Without old values, an examination that forgot to clear would look the same as one that did.
    fillAllValues(info);
    const QString path = m_folder.write("song.mp3", content);
    info.GetFileInfo(path, path.toUtf8(), kind);

    const FileInfoValues& v = info.values();
    // A failed MP3 examination empties the picture values too, not just its own five.
    if (title.isEmpty()) {
        for (const QString& value :
             {v.sMP3Title, v.sMP3Artist, v.sMP3Album, v.sMP3Year, v.sMP3Comment, v.sImgWidth, v.sImgHeight})
            QCOMPARE(value, QString());
    } else {
        QCOMPARE((QStringList{v.sMP3Title, v.sMP3Artist, v.sMP3Album, v.sMP3Year, v.sMP3Comment}),
                 (QStringList{title, "Artist", "Album", "2003", "Comment"}));
        QCOMPARE(v.sImgWidth, QString("7")); // the picture values are left alone
        QCOMPARE(v.sImgHeight, QString("5"));
    }
}

void TestFileInfo::mp3ReadsOnlyTheLastBlock()
{
    // A mebibyte of filler makes reading the whole file stand out against the 128 bytes allowed.
    const QString path = m_folder.write("large.mp3", mp3Bytes(id3Block("Large"), 1 << 20));
    FileInfo info;
    // Reading the counter is itself counted; measure that first and take it off.
    const qint64 start = bytesReadByProcess();
    const qint64 before = bytesReadByProcess();
    if (start < 0 || before < 0)
        QSKIP("the kernel's read counter is not available");
    info.GetFileInfo(path, path.toUtf8(), "mp3");
    const qint64 after = bytesReadByProcess();
    QCOMPARE(info.values().sMP3Title, QString("Large"));
    // The second bracket is the cost of one reading of the counter, which the first bracket also
    // contains; what is left was read by GetFileInfo.
    QCOMPARE((after - before) - (before - start), qint64(128));
}

void TestFileInfo::mp3ThroughNativeBytesAndLinks()
{
    // A name that is not valid UTF-8 is opened through its real bytes.
    const QByteArray nativeName = QFile::encodeName(m_folder.path()) + "/caf\xe9.mp3";
    const QByteArray content = mp3Bytes(id3Block("Native"));
    // Created through the system call because the byte E9 alone cannot pass through a QString and
    // back.
    const int fd = ::open(nativeName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);

    FileInfo info;
    // The text form has a replacement character where E9 was and names no file, so only the native
    // bytes can lead to the content.
    info.GetFileInfo(QString::fromUtf8(nativeName), nativeName, "mp3");
    QCOMPARE(info.values().sMP3Title, QString("Native"));

    // A link to a regular file is followed.
    const QByteArray link = QFile::encodeName(m_folder.filePath("link.mp3"));
    QCOMPARE(::symlink(nativeName.constData(), link.constData()), 0);
    FileInfo viaLink;
    viaLink.GetFileInfo(QString::fromUtf8(link), link, "mp3");
    QCOMPARE(viaLink.values().sMP3Title, QString("Native"));
    ::unlink(link.constData());
    ::unlink(nativeName.constData());
}

void TestFileInfo::pictureSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");

    QTest::newRow("bmp") << "a.bmp" << imageBytes(640, 480, "bmp") << 96.0 << 96.0 << "640"
                         << "480";
    QTest::newRow("jpeg") << "a.jpg" << imageBytes(320, 200, "jpg") << 96.0 << 96.0 << "320"
                          << "200";
    QTest::newRow("gif") << "a.gif" << gifBytes(40, 30) << 96.0 << 96.0 << "40"
                         << "30";
    // The largest image stands in the middle, so taking the first or the last one would fail.
    QTest::newRow("icon, largest image")
        << "a.ico" << iconBytes(1, {{16, 16}, {48, 32}, {24, 24}}) << 96.0 << 96.0 << "48"
        << "32";
    // A size byte of 0 must win over 32, which shows that it is read as 256 before sizes are
    // compared.
    QTest::newRow("icon of 256") << "a.ico" << iconBytes(1, {{32, 32}, {0, 0}}) << 96.0 << 96.0 << "256"
                                 << "256";
    QTest::newRow("cursor") << "a.cur" << iconBytes(2, {{32, 24}}) << 96.0 << 96.0 << "32"
                            << "24";
    // Size is box / units per inch * resolution: 2880 / 1440 * 96 = 192 and 1440 / 1440 * 96 = 96.
    QTest::newRow("placeable wmf") << "a.wmf" << wmfBytes(0, 0, 2880, 1440, 1440) << 96.0 << 96.0 << "192"
                                   << "96";
    // Each axis uses its own resolution: 2 inches at 120 give 240, and 1 inch at 144 gives 144.
    QTest::newRow("wmf at other resolutions")
        << "a.wmf" << wmfBytes(0, 0, 2880, 1440, 1440) << 120.0 << 144.0 << "240"
        << "144";
    // The size is the distance between the edges, 1440 - (-1440) = 2880 and 1540 - 100 = 1440, not
    // the right and bottom values.
    QTest::newRow("wmf box away from the origin")
        << "a.wmf" << wmfBytes(-1440, 100, 1440, 1540, 1440) << 96.0 << 96.0 << "192"
        << "96";
    // Top lies below bottom in number here, and the height still has to come out positive.
    QTest::newRow("wmf box drawn upwards")
        << "a.wmf" << wmfBytes(0, 1440, 2880, 0, 1440) << 96.0 << 96.0 << "192"
        << "96";
    // 100 / 1000 * 96 = 9.6; fractions are kept, not rounded to whole pixels.
    QTest::newRow("wmf fraction of a pixel")
        << "a.wmf" << wmfBytes(0, 0, 100, 50, 1000) << 96.0 << 96.0 << "9.6"
        << "4.8";
    QTest::newRow("emf") << "a.emf" << emfBytes(0, 0, 2540, 1270) << 96.0 << 96.0 << "96"
                         << "48";
    QTest::newRow("emf frame away from the origin")
        << "a.emf" << emfBytes(1000, 500, 6080, 3040) << 96.0 << 96.0 << "192"
        << "96";
    // 1000 / 2540 * 96 is 37.7952755..., and the nearest single-precision number is about
    // 37.7952766, which gives the last digit expected here. A change to double precision would
    // alter this text.
    QTest::newRow("emf fraction of a pixel")
        << "a.emf" << emfBytes(0, 0, 1000, 2540) << 96.0 << 96.0 << "37.795277"
        << "96";
    QTest::newRow("kind in capitals") << "A.BMP" << imageBytes(640, 480, "bmp") << 96.0 << 96.0 << "640"
                                      << "480";
    QTest::newRow("content decides, not the name")
        << "really-png.jpg" << imageBytes(12, 34, "png") << 96.0 << 96.0 << "12"
        << "34";
    QTest::newRow("metafile under a bitmap's name")
        << "meta.bmp" << wmfBytes(0, 0, 1440, 2880, 1440) << 96.0 << 96.0 << "96"
        << "192";
    // Only the header is read, so a claim of a huge picture is reported, never allocated.
    QTest::newRow("huge jpeg header") << "huge.jpg" << hugeJpeg() << 96.0 << 96.0 << "60000"
                                      << "50000";
    QByteArray wideBmp = imageBytes(2, 2, "bmp");
    // In a BMP the width is the four bytes at 18 and the height the four at 22.
    wideBmp.replace(18, 4, le32(100000));
    QTest::newRow("very wide bitmap header") << "wide.bmp" << wideBmp << 96.0 << 96.0 << "100000"
                                             << "2";
    // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, so the size has to
    // come from the header with no pixel data at all.
    QTest::newRow("png") << "a.png" << imageBytes(70000, 3, "png").left(33) << 96.0 << 96.0 << "70000"
                         << "3";
    QTest::newRow("tiff") << "a.tif" << imageBytes(33, 44, "tiff") << 96.0 << 96.0 << "33"
                          << "44";
    QTest::newRow("big-endian tiff") << "a.tiff" << readWholeFile(mediaFixture("size-msb.tiff")) << 96.0
                                     << 96.0 << "12"
                                     << "7";
    // Screenshot tools store rows top-down, which the header says with a negative height.
    QByteArray topDown = imageBytes(64, 48, "bmp");
    topDown.replace(22, 4, le32(-48));
    QTest::newRow("top-down bitmap") << "shot.bmp" << topDown << 96.0 << 96.0 << "64"
                                     << "48";
}

void TestFileInfo::pictureSizes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    QFETCH(QString, width);
    QFETCH(QString, height);

    FakePreview preview;
    FileInfo info(nullptr, dpiX, dpiY);
    fillAllValues(info);
    // Attached after the filling, so the lists below hold this one picture and not fill.bmp.
    info.setPreview(&preview);
    const QString path = m_folder.write(name, content);
    // The kind is the suffix of the row's name, even where the content is of another format.
    info.GetFileInfo(path, path.toUtf8(), QFileInfo(name).suffix());

    QCOMPARE(info.values().sImgWidth, width);
    QCOMPARE(info.values().sImgHeight, height);
    QCOMPARE(info.values().sMP3Title, QString("Old")); // the MP3 values are left alone
    // Comparing whole lists also fails on a second report of the same picture.
    QCOMPARE(preview.measured, QStringList{path});
    QCOMPARE(preview.nativePaths, QList<QByteArray>{path.toUtf8()});
    QCOMPARE(preview.failed, 0);
}

void TestFileInfo::unreadablePictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("garbage named jpg")
        << "x.jpg" << QByteArray("this is not a picture at all, not even close");
    QTest::newRow("empty gif") << "x.gif" << QByteArray();
    QTest::newRow("jpeg cut inside its header") << "x.jpg" << imageBytes(320, 200, "jpg").left(100);
    // Without its first 22 bytes the metafile has neither a box nor units per inch to work out a
    // size from.
    QTest::newRow("wmf without the placeable header") << "x.wmf" << wmfBytes(0, 0, 2880, 1440, 1440).mid(22);
    QTest::newRow("wmf of no width") << "x.wmf" << wmfBytes(100, 0, 100, 1440, 1440);
    // The units are the divisor of the size, so zero must be refused before the division.
    QTest::newRow("wmf of zero units per inch") << "x.wmf" << wmfBytes(0, 0, 2880, 1440, 0);
    QTest::newRow("wmf with only the placeable header")
        << "x.wmf" << wmfBytes(0, 0, 2880, 1440, 1440).left(22);
    QTest::newRow("emf without its signature") << "x.emf" << emfBytes(0, 0, 2540, 2540, 0x12345678);
    // Sixty bytes contain the frame and the signature but not the whole 88-byte header.
    QTest::newRow("emf cut short") << "x.emf" << emfBytes(0, 0, 2540, 2540).left(60);
    QTest::newRow("emf of no height") << "x.emf" << emfBytes(0, 7, 2540, 7);
    for (const char* damaged : {"damaged-checksum.png", "damaged-chunk.png", "damaged-type.tga",
                                "damaged-cut.tiff", "damaged-cut.jpg"})
        QTest::newRow(damaged) << damaged << readWholeFile(mediaFixture(damaged));
}

void TestFileInfo::damagedPicturesSayNothing_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("whole"); // the picture it was made from, which is measured
    QTest::newRow("png checksum") << "damaged-checksum.png"
                                  << "size.png";
    QTest::newRow("png chunk") << "damaged-chunk.png"
                               << "size.png";
    // No whole counterpart is named for this one, so the second half of the test is skipped.
    QTest::newRow("tga type") << "damaged-type.tga" << QString();
    QTest::newRow("tiff cut") << "damaged-cut.tiff"
                              << "size.tiff";
    QTest::newRow("jpeg cut") << "damaged-cut.jpg"
                              << "photo.jpg";
}

void TestFileInfo::damagedPicturesSayNothing()
{
    // Measuring a damaged picture in the window prints nothing on its terminal: neither what
    // libpng and libtiff print by themselves nor the plugins' warnings. The size is just empty.
    QFETCH(QString, fixture);
    const QString path = mediaFixture(fixture);
    FileInfo info;
    // Only the call itself runs with standard error redirected; the checks come later, so their
    // messages still reach the terminal.
    const QByteArray written =
        standardErrorOf([&] { info.GetFileInfo(path, path.toUtf8(), QFileInfo(path).suffix()); });
    QCOMPARE(written, QByteArray());
    QCOMPARE(info.values().sImgWidth, QString());
    QFETCH(QString, whole);
    // Silence would prove little if the format were not read at all, so the undamaged picture must
    // give a width through the same object.
    if (!whole.isEmpty()) {
        info.GetFileInfo(mediaFixture(whole), mediaFixture(whole).toUtf8(), QFileInfo(whole).suffix());
        QVERIFY(!info.values().sImgWidth.isEmpty());
    }
}

void TestFileInfo::unreadablePictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    FakePreview preview;
    FileInfo info;
    fillAllValues(info);
    info.setPreview(&preview);
    const QString path = m_folder.write(name, content);
    info.GetFileInfo(path, path.toUtf8(), QFileInfo(name).suffix());

    const FileInfoValues& v = info.values();
    for (const QString& value :
         {v.sMP3Title, v.sMP3Artist, v.sMP3Album, v.sMP3Year, v.sMP3Comment, v.sImgWidth, v.sImgHeight})
        QCOMPARE(value, QString());
    // Exactly one failure report per examination, and no measurement next to it.
    QCOMPARE(preview.failed, 1);
    QVERIFY(preview.measured.isEmpty());
}

void TestFileInfo::otherKinds()
{
    FileInfo info;
    fillAllValues(info);
    const QString text = m_folder.write("notes.txt", "hello");
    info.GetFileInfo(text, text.toUtf8(), "txt");
    // A kind that is neither audio nor picture leaves both groups as they were.
    QCOMPARE(info.values().sMP3Title, QString("Old"));
    QCOMPARE(info.values().sImgWidth, QString("7"));

    // Still opened: a file that cannot be opened empties everything, whatever its kind.
    const QString missing = m_folder.filePath("missing.txt");
    info.GetFileInfo(missing, missing.toUtf8(), "txt");
    QCOMPARE(info.values().sMP3Title, QString());
    QCOMPARE(info.values().sImgWidth, QString());
}

void TestFileInfo::notRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fifo");

    QTest::newRow("FIFO named song.mp3") << "song.mp3" << true;
    QTest::newRow("FIFO named photo.jpg") << "photo.jpg" << true;
    QTest::newRow("directory named album.mp3") << "album.mp3" << false;
    QTest::newRow("directory named folder.bmp") << "folder.bmp" << false;
}

void TestFileInfo::notRegularFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, fifo);

    // The subfolder keeps these names apart from ordinary files such as the song.mp3 of another
    // test.
    const QString path = m_folder.filePath("special/" + name);
    const QByteArray native = QFile::encodeName(path);
    m_folder.mkdir("special");
    if (fifo)
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else
        m_folder.mkdir("special/" + name);

    FakePreview preview;
    FileInfo info;
    fillAllValues(info);
    info.setPreview(&preview);

    // Watchdog: a call that blocks on the FIFO is released by opening its other end, then reported.
    auto call =
        std::async(std::launch::async, [&] { info.GetFileInfo(path, native, QFileInfo(name).suffix()); });
    if (call.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A non-blocking open for writing succeeds only if the FIFO has a reader, which is then
        // released and sees end of file after the close; otherwise it fails at once and cannot
        // hang the watchdog.
        const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        // QFAIL returns from the slot, so the thread must be done with the locals first.
        call.wait();
        QFAIL("GetFileInfo blocked on a file that is not a regular file");
    }
    // Passes on an exception thrown in the other thread, which waiting alone would not show.
    call.get();

    QCOMPARE(info.values().sMP3Title, QString());
    QCOMPARE(info.values().sImgWidth, QString());
    QCOMPARE(preview.measured, QStringList());
    // Removed so that the row can run again in the same folder: mkfifo fails on a name that
    // exists.
    if (fifo)
        ::unlink(native.constData());
    else
        ::rmdir(native.constData());
}

void TestFileInfo::genreListNamedInHelp()
{
    // The help says which genre list the names come from, and its range is the table's.
    QFile help(QUORVA_HELP_FILE);
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray text = help.readAll();
    const qsizetype at = text.indexOf("%mp3_genre\n");
    QVERIFY(at >= 0);
    // Takes the text from the entry up to its example and turns line breaks and runs of spaces
    // into single spaces, so the phrase is found however the help is wrapped.
    const QByteArray paragraph = text.mid(at, text.indexOf("Example:", at) - at).simplified();
    QVERIFY2(paragraph.contains("extended ID3v1 genre list (0 to 191"), paragraph.constData());
    // 191 is the last number with a name and 192 the first without, which ties the range in the
    // help to the table.
    QVERIFY(!id3v1GenreName(191).isEmpty());
    QVERIFY(id3v1GenreName(192).isEmpty());
}

// Starts a QCoreApplication, so the tests need no display; QImage works without a GUI application.
// The moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestFileInfo)
#include "tst_fileinfo.moc"
