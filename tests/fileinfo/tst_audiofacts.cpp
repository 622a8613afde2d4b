// Audio facts read with TagLib from a second of silence in each format, and from damaged files.

#include "fileinfo/AudioFacts.h"

#include "support/TestFolder.h"

#include <QTest>

namespace {

// Runs table-driven QTest checks on the audio-facts reader, with sample media files and with
// damaged bytes made on the spot. Each slot whose name ends in _data fills a table, and QTest
// calls the slot of the same name once per row, where QFETCH takes the columns out by name and
// type. File names reach readAudioFacts as bytes, so the helper joins the compile-time folder and
// the UTF-8 name directly. The one slot without a table checks which extensions count as audio.
QByteArray fixture(const QString& name)
{
    return QByteArray(QUORVA_MEDIA_FIXTURES "/") + name.toUtf8();
}

} // namespace

class TestAudioFacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFormat_data();
    void everyFormat();
    void richTags_data();
    void richTags();
    void damagedFiles_data();
    void damagedFiles();
    void playingTime_data();
    void playingTime();
    void kindsByExtension();
};

void TestAudioFacts::everyFormat_data()
{
    // Values are streamed in column order and must match the column types; QTest turns plain
    // string literals into QString.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("tagged");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");

    QTest::newRow("MP3, ID3v2.4") << "silence.mp3"
                                  << "MP3" << true << 44100 << 2;
    QTest::newRow("FLAC") << "silence.flac"
                          << "FLAC" << true << 44100 << 2;
    QTest::newRow("Ogg Vorbis") << "silence.ogg"
                                << "Vorbis" << true << 44100 << 2;
    // Opus runs on a 48000 Hz clock whatever rate the source had, hence the different number.
    QTest::newRow("Opus") << "silence.opus"
                          << "Opus" << true << 48000 << 2;
    QTest::newRow("Speex") << "silence.spx"
                           << "Speex" << true << 16000 << 1;
    // The expected format is the codec in the file, AAC, not the M4A container.
    QTest::newRow("M4A") << "silence.m4a"
                         << "AAC" << true << 44100 << 2;
    QTest::newRow("WMA") << "silence.wma"
                         << "WMA" << true << 22050 << 1;
    QTest::newRow("WAV, INFO chunk") << "silence.wav"
                                     << "WAV" << true << 8000 << 1;
    QTest::newRow("AIFF, ID3v2 chunk") << "silence.aiff"
                                       << "AIFF" << true << 8000 << 1;
    QTest::newRow("WavPack") << "silence.wv"
                             << "WavPack" << true << 8000 << 1;
    QTest::newRow("Musepack, APEv2") << "silence.mpc"
                                     << "Musepack" << true << 44100 << 2;
    QTest::newRow("Monkey's Audio, APEv2") << "silence.ape"
                                           << "APE" << true << 8000 << 1;
    // The tag that ffmpeg writes into TrueAudio files (APE) is not one TagLib reads there.
    QTest::newRow("TrueAudio") << "silence.tta"
                               << "TrueAudio" << false << 8000 << 1;
}

void TestAudioFacts::everyFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(bool, tagged);
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    const std::optional<AudioFacts> facts = readAudioFacts(fixture(file));
    // QVERIFY leaves the slot on failure, so the optional is not dereferenced when empty.
    QVERIFY(facts);
    QCOMPARE(facts->format, format);
    // seconds() gives an optional itself, so an unknown length would differ from one second and
    // from zero.
    QCOMPARE(facts->seconds(), std::optional<qint64>(1));
    QVERIFY(facts->bitrate > 0);
    QCOMPARE(facts->sampleRate, sampleRate);
    QCOMPARE(facts->channels, channels);
    // The en dash makes this a check of text decoding too. An untagged row must give empty
    // strings, not placeholders.
    QCOMPARE(facts->title, tagged ? QString::fromUtf8("Stille – Ruhe") : QString());
    QCOMPARE(facts->artist, tagged ? QString("Quiet Band") : QString());
    QCOMPARE(facts->track, tagged ? QString("3") : QString());
}

void TestAudioFacts::richTags_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("MP3") << "silence.mp3";
    QTest::newRow("FLAC") << "silence.flac";
    QTest::newRow("Ogg Vorbis") << "silence.ogg";
    QTest::newRow("M4A") << "silence.m4a";
}

void TestAudioFacts::richTags()
{
    QFETCH(QString, file);
    const std::optional<AudioFacts> facts = readAudioFacts(fixture(file));
    QVERIFY(facts);
    // One list compares eight fields at once; its order must stay in step with the expected list
    // below.
    const QStringList values = {facts->album, facts->albumArtist, facts->year,    facts->track,
                                facts->disc,  facts->genre,       facts->comment, facts->composer};
    QCOMPARE(values, (QStringList{"Rests", "Various Quiet", "2024", "3", "1", "Ambient", "nothing to hear",
                                  "J. Cage"}));
}

void TestAudioFacts::damagedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("tagsMaySurvive");

    const QByteArray flac = readWholeFile(QString::fromUtf8(fixture("silence.flac")));
    const QByteArray mp3 = readWholeFile(QString::fromUtf8(fixture("silence.mp3")));
    QTest::newRow("empty") << "empty.flac" << QByteArray() << false;
    QTest::newRow("text named FLAC") << "notes.flac" << QByteArray("just some text\n") << false;
    // Six bytes hold the four of "fLaC" and two of the four-byte header of the first metadata
    // block.
    QTest::newRow("FLAC cut after its marker") << "cut.flac" << flac.left(6) << false;
    // FLAC keeps its metadata ahead of the audio, so half a file may still hold whole tags.
    QTest::newRow("FLAC cut in the middle") << "half.flac" << flac.left(flac.size() / 2) << true;
    // The size is four bytes of seven bits each, so 7f 7f 7f 7f means 268435455 bytes, while only
    // 100 follow. The explicit length 10 keeps the NULs in the literal.
    QTest::newRow("ID3v2 header claiming 256 MB")
        << "huge.mp3" << QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + QByteArray(100, 'x') << false;
    QTest::newRow("MP3 cut inside its tag") << "cut.mp3" << mp3.left(40) << true;
    QTest::newRow("zeros named MP3") << "zeros.mp3" << QByteArray(64 * 1024, '\0') << false;
}

void TestAudioFacts::damagedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, tagsMaySurvive);
    // Damage gives no facts, or facts without the missing part; it never throws or hangs.
    TestFolder folder(false);
    const QString path = folder.write(name, bytes);
    const std::optional<AudioFacts> facts = readAudioFacts(path.toUtf8());
    // The same bytes go in from memory with the extension as the kind: for "half.flac" the last
    // dot is at 4, so the view starts at 5. Both routes must agree on whether there are facts.
    const std::optional<AudioFacts> inMemory =
        audioFactsFromBytes(bytes, QStringView(name).sliced(name.lastIndexOf('.') + 1));
    QCOMPARE(bool(facts), bool(inMemory));
    // The flag permits surviving tags but does not demand them. Facts without tags pass in every
    // row.
    if (!tagsMaySurvive && facts)
        QVERIFY(facts->title.isEmpty() && facts->artist.isEmpty());
}

void TestAudioFacts::playingTime_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // The cast is needed because a plain int would not match the qint64 column.
    QTest::newRow("nothing") << qint64(0) << "0:00";
    QTest::newRow("under a minute") << qint64(7) << "0:07";
    QTest::newRow("minutes") << qint64(187) << "3:07";
    // 3599 and 3600 sit on both sides of the change in form: minutes get a leading zero only once
    // hours are shown.
    QTest::newRow("last before an hour") << qint64(3599) << "59:59";
    QTest::newRow("an hour") << qint64(3600) << "1:00:00";
    QTest::newRow("hours") << qint64(3723) << "1:02:03";
    // Hours are not wrapped into days, and the field grows past two digits.
    QTest::newRow("a hundred hours") << qint64(360000) << "100:00:00";
}

void TestAudioFacts::playingTime()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(playingTimeText(seconds), text);
}

void TestAudioFacts::kindsByExtension()
{
    // Extensions come without a dot and in either case; the second argument names the failing one.
    for (const char* kind :
         {"mp3", "MP3", "flac", "ogg", "opus", "spx", "m4a", "wma", "wav", "aiff", "ape", "wv", "mpc", "tta"})
        QVERIFY2(isAudioKind(QString(kind)), kind);
    // "mp3x" shows that a matching start is not enough.
    for (const char* kind : {"", "txt", "jpg", "mp3x"})
        QVERIFY2(!isAudioKind(QString(kind)), kind);
    // A FIFO is never opened (opening one would block).
    QVERIFY(!readAudioFacts("/dev/null"));
}

QTEST_GUILESS_MAIN(TestAudioFacts)
#include "tst_audiofacts.moc"
