// Photo facts read with Exiv2 from small photos with EXIF (one turned, one with a position), and
// from damaged files.

#include "fileinfo/PhotoFacts.h"

#include "support/TestFolder.h"

#include <QTest>

namespace {

// QUORVA_MEDIA_FIXTURES has to be a string literal, since it is joined to the slash at compile
// time. The path is UTF-8 bytes because readPhotoFacts takes bytes; cutAnywhere turns them back
// into a QString for readWholeFile.
QByteArray fixture(const QString& name)
{
    return QByteArray(QUORVA_MEDIA_FIXTURES "/") + name.toUtf8();
}

} // namespace

class TestPhotoFacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void facts_data();
    void facts();
    void noExif();
    void cutAnywhere();
    void isPhotoKindByExtension();
};

void TestPhotoFacts::facts_data()
{
    QTest::addColumn<QString>("file");
    // One entry for each of the nine facts, in the order in which facts() collects them. A fact
    // the photo lacks is an empty string that keeps its place, because QCOMPARE also compares the
    // lengths of the lists.
    QTest::addColumn<QStringList>("expected");

    // date, camera, lens, iso, exposure, f-number, focal length, orientation, position
    QTest::newRow("JPEG, every fact, with the offset of its time") << "photo.jpg"
                                                                   << QStringList{"2024-03-05T14:07:09+01:00",
                                                                                  "Canon EOS 5D Mark IV",
                                                                                  "EF24-70mm f/2.8L II USM",
                                                                                  "400",
                                                                                  "1/250",
                                                                                  "f/2.8",
                                                                                  "35 mm",
                                                                                  "1",
                                                                                  ""};
    // An exposure of a part of a second is a fraction (1/250 above), this longer one a decimal
    // number of seconds.
    QTest::newRow("turned, long exposure, the make in the model's first word")
        << "rotated.jpg"
        << QStringList{"2023-12-31T23:59:58", "NIKON D750", "", "", "2.5", "f/8", "4.2 mm", "6", ""};
    // The position is latitude, comma, longitude, in decimal degrees with five decimals.
    QTest::newRow("with a position") << "gps.jpg"
                                     << QStringList{
                                            "2022-07-14T10:00:00", "Apple iPhone 12", "", "", "", "", "", "",
                                            "48.85837,2.29448"};
    QTest::newRow("PNG") << "photo.png"
                         << QStringList{"2021-01-02T03:04:05", "Google Pixel 7", "", "", "", "", "", "", ""};
    QTest::newRow("TIFF") << "photo.tif"
                          << QStringList{"2020-05-06T07:08:09", "FUJIFILM X-T4", "", "", "", "", "", "1", ""};
}

void TestPhotoFacts::facts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const std::optional<PhotoFacts> facts = readPhotoFacts(fixture(file));
    // QVERIFY leaves the function on failure, so the reads below never go through an empty
    // optional.
    QVERIFY(facts);
    const QStringList read = {facts->date,        facts->camera,      facts->lens,
                              facts->iso,         facts->exposure,    facts->fNumber,
                              facts->focalLength, facts->orientation, facts->gps};
    QCOMPARE(read, expected);
}

void TestPhotoFacts::noExif()
{
    // A picture without EXIF has no facts to give, and is no failure; what is no picture at all
    // gives no value.
    const std::optional<PhotoFacts> plain = readPhotoFacts(fixture("size.webp"));
    QVERIFY(plain);
    QVERIFY(plain->date.isEmpty() && plain->camera.isEmpty() && plain->gps.isEmpty());
    QVERIFY(!readPhotoFacts(fixture("silence.mp3")));
    QVERIFY(!readPhotoFacts("/dev/null"));
    QVERIFY(!readPhotoFacts(fixture("missing.jpg")));
    QVERIFY(!photoFactsFromBytes(QByteArrayView()));
}

void TestPhotoFacts::cutAnywhere()
{
    // A photo cut short at any place gives what survives, never an exception or a crash.
    const QByteArray whole = readWholeFile(QString::fromUtf8(fixture("photo.jpg")));
    TestFolder folder(false);
    int withDate = 0;
    // Starts with no bytes at all and moves the cut on by 7, stopping short of the whole photo.
    for (qsizetype cut = 0; cut < whole.size(); cut += 7) {
        const std::optional<PhotoFacts> inMemory = photoFactsFromBytes(QByteArrayView(whole).first(cut));
        if (inMemory && !inMemory->date.isEmpty()) {
            // The date comes whole or not at all: a cut inside its text, or before its offset,
            // must not give a shortened one.
            QCOMPARE(inMemory->date, QString("2024-03-05T14:07:09+01:00"));
            ++withDate;
        }
    }
    // Without this the test would pass having compared nothing, for example if the fixture could
    // not be read.
    QVERIFY(withDate > 0);
    // The same through a file on disk. The result is dropped because either outcome is allowed;
    // the call only has to return.
    const QString path = folder.write("cut.jpg", whole.left(whole.size() / 3));
    readPhotoFacts(path.toUtf8());
}

void TestPhotoFacts::isPhotoKindByExtension()
{
    // Extensions come without a dot and in any case, as "JPEG" shows.
    for (const char* kind :
         {"jpg", "JPEG", "jpe", "tif", "tiff", "png", "webp", "heic", "dng", "cr2", "nef", "arw"})
        QVERIFY2(isPhotoKind(QString(kind)), kind);
    // "jpgx" shows that the whole extension must match, not just its beginning.
    for (const char* kind : {"", "mp3", "txt", "gif", "jpgx"})
        QVERIFY2(!isPhotoKind(QString(kind)), kind);
}

QTEST_GUILESS_MAIN(TestPhotoFacts)
#include "tst_photofacts.moc"
