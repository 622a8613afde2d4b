// Tests of the profile-file engine: reading as the Windows profile functions read, and writing
// that keeps every other line and reads back exactly.

#include "settings/IniFile.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hidden entries and special files such as FIFOs are listed too, so a temporary file left beside
// the target shows up. QDir gives an empty list for a folder that doesn't exist as well, so an
// empty result alone doesn't prove that the folder is there.
QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// No row here stores this text as a value, so getting it back can only mean that the key was not
// found or the file not read. An empty stored value stays distinct from it.
const QString kDefault = QStringLiteral("DEFAULT");

} // namespace

using namespace Qt::StringLiterals;

// Qt Test runs each slot on its own and calls a slot once for each row of the _data slot that has
// its name. Each test builds its own TestFolder, so no test sees another's files and the order of
// the slots doesn't matter.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readLimit_data();
    void readLimit();
    void readValue_data();
    void readValue();
    void readMissingFileCreatesNothing();
    void readOnlyRegularFiles();

    void writeCreatesFile();
    void writeEdit_data();
    void writeEdit();
    void writeKeepsLongValueWhole();
    void mixedEncodingsKeptPerLine_data();
    void mixedEncodingsKeptPerLine();
    void roundTrip_data();
    void roundTrip();
    void lineBreaksBecomeMarks_data();
    void lineBreaksBecomeMarks();
    void refusedNames_data();
    void refusedNames();
    void failsIntoMissingFolder();
    void failsIntoReadOnlyFile();
    void failsOnNonRegularFile();
    void neverReplacesUnreadableFile();

    void hugeSingleLine();
    void binaryFile();
};

// The rows sit on both sides of the limit: 254 is the longest value read whole and 255 the
// shortest that is cut. The last row shows that the limit belongs to ReadIni and not to the file
// or to ReadIniWhole.
void TestIniFile::readLimit_data()
{
    QTest::addColumn<int>("storedLength");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("254 characters read whole") << 254 << false << 254;
    QTest::newRow("255 characters cut to 254") << 255 << false << 254;
    QTest::newRow("300 characters cut to 254") << 300 << false << 254;
    QTest::newRow("ReadIniWhole gives all 300") << 300 << true << 300;
}

void TestIniFile::readLimit()
{
    QFETCH(int, storedLength);
    QFETCH(bool, whole);
    QFETCH(int, expectedLength);

    // Non-ASCII characters, written as Windows-1252, so the limit is seen to count characters.
    QByteArray stored;
    QString expected;
    for (int i = 0; i < storedLength; ++i) {
        // Even positions get a letter and odd ones the byte 0xAC, so the value starts a, 0xAC, c,
        // 0xAC. A 0xAC after an ASCII letter is not valid UTF-8, which makes the line read as
        // Windows-1252, one byte to a character.
        stored += (i % 2) ? '\xAC' : char('a' + i % 26);
        // Only the first expectedLength characters are expected, so for 300 stored characters and
        // a limit of 254 the last 46 are missing from the expected text.
        if (i < expectedLength)
            expected += (i % 2) ? QChar(0x00AC) : QChar('a' + i % 26);
    }
    TestFolder folder(false);
    const QString file = folder.write("t.txt", "[Body]\r\nBody=" + stored + "\r\n");
    const QString value = whole ? INI::ReadIniWhole("Body", "Body", kDefault, file)
                                : INI::ReadIni("Body", "Body", kDefault, file);
    // The length is compared first, because a failed QCOMPARE ends the test and two numbers say
    // more than two strings of 254 characters.
    QCOMPARE(value.size(), qsizetype(expectedLength));
    QCOMPARE(value, expected);
}

// Each row gives the raw bytes of a file, the names asked for and the value due. ReadIni and
// ReadIniWhole must agree on all of them, so values here have to stay within the limit of ReadIni.
void TestIniFile::readValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString d = kDefault;
    QTest::newRow("plain value") << bytes("[S]\r\nK=v\r\n") << "S"
                                 << "K"
                                 << "v";
    QTest::newRow("missing key gives the default") << bytes("[S]\r\nJ=v\r\n") << "S"
                                                   << "K" << d;
    QTest::newRow("missing section gives the default") << bytes("[T]\r\nK=v\r\n") << "S"
                                                       << "K" << d;
    QTest::newRow("empty file gives the default") << QByteArray() << "S"
                                                  << "K" << d;
    // A key that is present with nothing after the = counts as found. Callers can therefore store
    // an empty text and not get their default back.
    QTest::newRow("empty value is empty, not the default") << bytes("[S]\r\nK=\r\n") << "S"
                                                           << "K"
                                                           << "";
    QTest::newRow("blank value is empty") << bytes("[S]\r\nK= \t \r\n") << "S"
                                          << "K"
                                          << "";
    QTest::newRow("names match in any case")
        << bytes("[wINDOW pOSITIONS]\r\nmAIN x=1\r\n") << "Window Positions"
        << "Main X"
        << "1";
    QTest::newRow("blanks around names ignored")
        << bytes(" \t[ \tWindow Positions  ]\r\n \tMain X \t= 1\r\n") << "Window Positions"
        << "Main X"
        << "1";
    QTest::newRow("blanks around the asked names ignored") << bytes("[S]\r\nK=v\r\n") << " S\t"
                                                           << "\tK "
                                                           << "v";
    QTest::newRow("blanks around value removed") << bytes("[S]\r\nK= \t a b \t \r\n") << "S"
                                                 << "K"
                                                 << "a b";
    // Blanks outside the quotes go first, then the one pair of quotes, and what was inside stays
    // as it is. The stored value is blank, quote, blank, a b, blank, quote, blank, and the result
    // keeps the inner blanks.
    QTest::newRow("double quotes removed") << bytes("[S]\r\nK= \" a b \" \r\n") << "S"
                                           << "K"
                                           << " a b ";
    QTest::newRow("single quotes removed") << bytes("[S]\r\nK='\ta '\r\n") << "S"
                                           << "K"
                                           << "\ta ";
    // Taking one pair off \""x"\" style values leaves the inner pair: two quotes on each side of x
    // become one on each side. Stripping in a loop would lose quotes that belong to the value.
    QTest::newRow("only one pair of quotes removed") << bytes("[S]\r\nK=\"\"x\"\"\r\n") << "S"
                                                     << "K"
                                                     << "\"x\"";
    QTest::newRow("unmatched quotes kept") << bytes("[S]\r\nK=\"x'\r\n") << "S"
                                           << "K"
                                           << "\"x'";
    // A single quote character is both the first and the last character of the value. It must not
    // be taken for a pair, which would need at least two characters.
    QTest::newRow("a lone quote kept") << bytes("[S]\r\nK=\"\r\n") << "S"
                                       << "K"
                                       << "\"";
    QTest::newRow("quotes inside kept") << bytes("[S]\r\nK=a \"b\" c\r\n") << "S"
                                        << "K"
                                        << "a \"b\" c";
    QTest::newRow("value is all after the first =") << bytes("[S]\r\nK==a=b\r\n") << "S"
                                                    << "K"
                                                    << "=a=b";
    QTest::newRow("first key of a name wins") << bytes("[S]\r\nK=1\r\nk=2\r\n") << "S"
                                              << "K"
                                              << "1";
    // Sections of the same name are not merged. The search stops at the end of the first [S], so
    // the B=3 under the later [s] is not seen and the default comes back.
    QTest::newRow("first section of a name wins")
        << bytes("[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nB=3\r\n") << "S"
        << "B" << d;
    QTest::newRow("key of the first section found past others")
        << bytes("[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nA=3\r\n") << "S"
        << "A"
        << "1";
    QTest::newRow("key of another section not found") << bytes("[S]\r\n[T]\r\nK=v\r\n") << "S"
                                                      << "K" << d;
    QTest::newRow("keys before any section belong to none") << bytes("K=v\r\n[S]\r\n") << "S"
                                                            << "K" << d;
    QTest::newRow("text after ] ignored") << bytes("[S] ; the start\r\nK=v\r\n") << "S"
                                          << "K"
                                          << "v";
    // A line that opens with [ but has no ] doesn't end the section before it, so K still belongs
    // to S here.
    QTest::newRow("line without ] opens no section") << bytes("[S]\r\nA=1\r\n[T\r\nK=v\r\n") << "S"
                                                     << "K"
                                                     << "v";
    QTest::newRow("line without ] is no section of its name") << bytes("[T\r\nK=v\r\n") << "T"
                                                              << "K" << d;
    QTest::newRow("line without = is no key") << bytes("[S]\r\nK\r\nK v\r\nK=v\r\n") << "S"
                                              << "K"
                                              << "v";
    QTest::newRow("only lines without =") << bytes("[S]\r\nK\r\n") << "S"
                                          << "K" << d;
    // A blank and a tab before the semicolon don't turn the line back into a key: the comment test
    // has to look at the first character that is not a blank.
    QTest::newRow("comment lines are no keys") << bytes("[S]\r\n;K=c\r\n \t;K=d\r\nK=v\r\n") << "S"
                                               << "K"
                                               << "v";
    QTest::newRow("commented key alone") << bytes("[S]\r\n;K=c\r\n") << "S"
                                         << "K" << d;
    // The literal is split after \xAC because a hex escape takes in every hex digit that follows,
    // and the b of the value is one. The same split is needed wherever a letter from a to f comes
    // after such a byte.
    QTest::newRow("Windows-1252 0xAC is the line break mark") << bytes("[S]\r\nK=a\xAC"
                                                                       "b\r\n")
                                                              << "S"
                                                              << "K" << u"a\u00ACb"_s;
    QTest::newRow("UTF-8 line break mark") << bytes("[S]\r\nK=a\xC2\xAC"
                                                    "b\r\n")
                                           << "S"
                                           << "K" << u"a\u00ACb"_s;
    QTest::newRow("Windows-1252 names") << bytes("[F\xFCr]\r\nGr\xF6\xDF"
                                                 "e=1\r\n")
                                        << u"F\u00FCr"_s << u"Gr\u00F6\u00DFe"_s << "1";
    QTest::newRow("LF only") << bytes("[A]\nX=1\n[S]\nK=v\n") << "S"
                             << "K"
                             << "v";
    QTest::newRow("CR only") << bytes("[A]\rX=1\r[S]\rK=v\r") << "S"
                             << "K"
                             << "v";
    // With CR alone as the line end, [T] must still be seen as a line of its own. Otherwise the K
    // below it would be found under S.
    QTest::newRow("CR only, section ends at the next") << bytes("[S]\rA=1\r[T]\rK=v\r") << "S"
                                                       << "K" << d;
    QTest::newRow("no final line end") << bytes("[S]\r\nK=v") << "S"
                                       << "K"
                                       << "v";
    QTest::newRow("UTF-8 byte-order mark ignored") << bytes("\xEF\xBB\xBF[S]\r\nK=v\r\n") << "S"
                                                   << "K"
                                                   << "v";
    // A byte-order mark does not force UTF-8 on the lines after it. The lone 0xAC is not valid
    // UTF-8, so its line is still read as Windows-1252.
    QTest::newRow("byte-order mark before a Windows-1252 file")
        << bytes("\xEF\xBB\xBF[S]\r\nK=\xAC\r\n") << "S"
        << "K" << u"\u00AC"_s;
    // The value has three characters, with the NUL in the middle. The _s literal keeps its full
    // length, so a reader that stopped at the NUL would give only a and fail.
    QTest::newRow("NUL bytes kept in a value") << bytes("[S]\r\nK=a\0b\r\n") << "S"
                                               << "K" << u"a\0b"_s;
    // The NULs sit on a line of their own, after a section's ] and as a key name. None of them may
    // end the scan before it reaches K.
    QTest::newRow("NUL bytes in other lines") << bytes("\0\0\r\n[S]\0\r\n\0=x\r\nK=v\r\n") << "S"
                                              << "K"
                                              << "v";
}

void TestIniFile::readValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    TestFolder folder(false);
    const QString file = folder.write("t.txt", content);
    // Both readers get the same names and default and must give the same result, as no value in
    // these rows is long enough to be cut.
    QCOMPARE(INI::ReadIni(section, key, kDefault, file), expected);
    QCOMPARE(INI::ReadIniWhole(section, key, kDefault, file), expected);
    // Reading must not write: the bytes are compared after both reads, so line ends, marks and odd
    // lines have to be as they were.
    QCOMPARE(folder.read("t.txt"), content);
}

// Two cases are covered, a missing file in a folder that exists and a missing file whose folder is
// missing too. The listing at the end shows that neither the files nor the Settings folder were
// made by asking.
void TestIniFile::readMissingFileCreatesNothing()
{
    TestFolder folder(false);
    QCOMPARE(INI::ReadIni("Main", "Theme", kDefault, folder.filePath("Quorva.ini")), kDefault);
    QCOMPARE(INI::ReadIniWhole("Main", "Theme", kDefault, folder.filePath("Settings/Quorva.ini")), kDefault);
    QCOMPARE(folderEntries(folder.path()), QStringList());
}

void TestIniFile::readOnlyRegularFiles()
{
    TestFolder folder(false);
    const QString dir = folder.mkdir("dir.txt");
    QCOMPARE(INI::ReadIni("S", "K", kDefault, dir), kDefault);
    // A FIFO is never opened: opening it for reading would wait for a writer forever.
    const QString fifo = folder.filePath("fifo.txt");
    // encodeName gives the path in the bytes the file system uses, which the C call needs. Mode
    // 0600 lets the owner read and write, so the default that comes back is not due to missing
    // permission.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(INI::ReadIni("S", "K", kDefault, fifo), kDefault);
}

void TestIniFile::writeCreatesFile()
{
    TestFolder folder(false);
    const QString file = folder.filePath("New Theme.txt");
    QString error;
    QVERIFY(INI::WriteIni("Options", "Insert Header", "1", file, &error));
    QCOMPARE(folder.read("New Theme.txt"), QByteArray("[Options]\r\nInsert Header=1\r\n"));
    // The file was replaced atomically: nothing else is left beside it.
    QCOMPARE(folderEntries(folder.path()), QStringList{"New Theme.txt"});
    QCOMPARE(INI::ReadIni("Options", "Insert Header", kDefault, file), u"1"_s);
}

// Each row holds the whole file before and after one write, so every byte that must survive is
// spelled out. The test also reads the value back, which means that a row whose value can't be
// read back as given doesn't belong here.
void TestIniFile::writeEdit_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The old line is replaced as a whole: its indent, the blanks around = and the text after the
    // semicolon, which is part of the value, all go. The new line stands in the same place and
    // takes the caller's spelling K, while X and Y keep their blanks and quotes.
    QTest::newRow("replaced in place, other lines kept")
        << bytes("; top\r\n\r\n[A]\r\nX = 1 \r\n  k = old ; not a comment\r\n\tY='2'\r\n\r\n[B]\r\nK=b\r\n")
        << "A"
        << "K"
        << "new" << bytes("; top\r\n\r\n[A]\r\nX = 1 \r\nK=new\r\n\tY='2'\r\n\r\n[B]\r\nK=b\r\n");
    // Names are matched in any case, so a finds [A] and k finds K. The section line stays as it
    // was, but the key line is written anew as k=3. K=2 below it remains, hidden from readers by
    // the first one.
    QTest::newRow("first of duplicate keys replaced") << bytes("[A]\r\nK=1\r\nK=2\r\n") << "a"
                                                      << "k"
                                                      << "3" << bytes("[A]\r\nk=3\r\nK=2\r\n");
    // The new key goes after the last line of the section that is not blank. The two blank lines
    // then still separate [A] from [B] and don't end up in the middle of the keys.
    QTest::newRow("new key at the end of its section, blank lines kept after it")
        << bytes("[A]\r\nX=1\r\n\r\n\r\n[B]\r\nY=2\r\n") << "A"
        << "K"
        << "v" << bytes("[A]\r\nX=1\r\nK=v\r\n\r\n\r\n[B]\r\nY=2\r\n");
    QTest::newRow("new key in an empty section") << bytes("[A]\r\n[B]\r\n") << "A"
                                                 << "K"
                                                 << "v" << bytes("[A]\r\nK=v\r\n[B]\r\n");
    QTest::newRow("new key after a comment that ends the section")
        << bytes("[A]\r\nX=1\r\n;K=old\r\n[B]\r\n") << "A"
        << "K"
        << "v" << bytes("[A]\r\nX=1\r\n;K=old\r\nK=v\r\n[B]\r\n");
    // The old K stands in a second [A], which readers never reach. Replacing it there would leave
    // the new value unreadable, so the key is added to the first [A] instead.
    QTest::newRow("new key goes into the first section of the name")
        << bytes("[A]\r\nX=1\r\n[B]\r\n[A]\r\nK=old\r\n") << "A"
        << "K"
        << "v" << bytes("[A]\r\nX=1\r\nK=v\r\n[B]\r\n[A]\r\nK=old\r\n");
    // X=1 has no line end, so one has to be added before the new key. Without it the two would run
    // together as X=1K=v.
    QTest::newRow("new key in the last section, no final line end") << bytes("[A]\r\nX=1") << "A"
                                                                    << "K"
                                                                    << "v" << bytes("[A]\r\nX=1\r\nK=v\r\n");
    QTest::newRow("new key after a section line that ends the file") << bytes("[A]") << "A"
                                                                     << "K"
                                                                     << "v" << bytes("[A]\r\nK=v\r\n");
    QTest::newRow("new section at the end") << bytes("[A]\r\nX=1\r\n\r\n") << "B"
                                            << "K"
                                            << "v" << bytes("[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n");
    QTest::newRow("new section, no final line end") << bytes("[A]\r\nX=1") << "B"
                                                    << "K"
                                                    << "v" << bytes("[A]\r\nX=1\r\n[B]\r\nK=v\r\n");
    QTest::newRow("new section in an empty file") << QByteArray() << "B"
                                                  << "K"
                                                  << "v" << bytes("[B]\r\nK=v\r\n");
    // Readers do not take [A for a section, so a key put below it could not be found again. A
    // proper [A] is added at the end and the odd line stays.
    QTest::newRow("a line without ] is no section to write into")
        << bytes("[A\r\nX=1\r\n") << "A"
        << "K"
        << "v" << bytes("[A\r\nX=1\r\n[A]\r\nK=v\r\n");
    QTest::newRow("a line without = is not replaced") << bytes("[A]\r\nK\r\n") << "A"
                                                      << "K"
                                                      << "v" << bytes("[A]\r\nK\r\nK=v\r\n");
    // A last line without a line end is left without one when the edit is elsewhere. Compare the
    // row that adds a key after such a line, where the line end is needed.
    QTest::newRow("unfinished last line kept unfinished") << bytes("[A]\r\nK=1\r\nX=2") << "A"
                                                          << "K"
                                                          << "3" << bytes("[A]\r\nK=3\r\nX=2");
    // Once a file is rewritten, every line that had an end gets CR LF, not just the edited one.
    // The rows below, in which the value is already held, show that without a change even the line
    // ends stay.
    QTest::newRow("LF and CR ends become CR LF") << bytes("[A]\nK=1\rX=2\n\n[B]\r") << "A"
                                                 << "K"
                                                 << "3" << bytes("[A]\r\nK=3\r\nX=2\r\n\r\n[B]\r\n");
    // The same character ends up in two forms in one file: the untouched line keeps the single
    // byte 0xAC, while the new line has the two bytes C2 AC. Each is valid because encodings are
    // judged line by line.
    QTest::newRow("Windows-1252 lines kept, the new line in UTF-8")
        << bytes("[A]\r\nX=\xAC\r\n") << "A"
        << "K" << u"\u00AC"_s << bytes("[A]\r\nX=\xAC\r\nK=\xC2\xAC\r\n");
    // Writing what the file already holds is no change: the file stays byte for byte as it is.
    QTest::newRow("value already held leaves LF ends alone") << bytes("[A]\nK=1\nX=2\n") << "A"
                                                             << "k"
                                                             << "1" << bytes("[A]\nK=1\nX=2\n");
    // The comparison is made on the decoded text, not on bytes: the stored E9 reads as the same
    // letter as the one given, so nothing is written and the line is not turned into UTF-8.
    QTest::newRow("value already held leaves Windows-1252 alone") << bytes("[A]\r\nK=caf\xE9\r\n") << "A"
                                                                  << "K"
                                                                  << "café" << bytes("[A]\r\nK=caf\xE9\r\n");
    // What counts is the value as a reader gets it, after blanks and quotes are removed. That is
    // already a with a blank on each side, so the line keeps its own layout.
    QTest::newRow("quoted value already held") << bytes("[A]\nK = \" a \"\n") << "A"
                                               << "K"
                                               << " a " << bytes("[A]\nK = \" a \"\n");
    QTest::newRow("byte-order mark kept") << bytes("\xEF\xBB\xBF[A]\r\nK=1\r\n") << "A"
                                          << "K"
                                          << "2" << bytes("\xEF\xBB\xBF[A]\r\nK=2\r\n");
    // X holds a NUL and the first line consists of one. Both must pass through the rewrite, so no
    // step may treat the contents as a C string.
    QTest::newRow("NUL bytes kept") << bytes("\0\r\n[A]\r\nX=a\0b\r\n") << "A"
                                    << "K"
                                    << "v" << bytes("\0\r\n[A]\r\nX=a\0b\r\nK=v\r\n");
    QTest::newRow("names stored without blanks around them")
        << QByteArray() << " Find And Replace\t"
        << "\tFind & Replace Entry 1 "
        << "a" << bytes("[Find And Replace]\r\nFind & Replace Entry 1=a\r\n");
    // CR LF counts as one break and gives one mark, just as the lone LF does. A raw break in a
    // name would split the section or key line in two.
    QTest::newRow("line breaks in names become marks") << QByteArray() << "S\nT"
                                                       << "K\r\nL"
                                                       << "v" << bytes("[S\xC2\xACT]\r\nK\xC2\xACL=v\r\n");
}

void TestIniFile::writeEdit()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    TestFolder folder(false);
    const QString file = folder.write("t.txt", before);
    QString error;
    QVERIFY2(INI::WriteIni(section, key, value, file, &error), qPrintable(error));
    QCOMPARE(folder.read("t.txt"), after);
    // The value is read back with the names as they were given, including those with blanks or
    // line breaks. The reader must therefore clean up names in the same way as the writer, or such
    // a key could be written but never found.
    QCOMPARE(INI::ReadIniWhole(section, key, kDefault, file), value);
}

void TestIniFile::mixedEncodingsKeptPerLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // UTF-8 "Grüße" beside one Windows-1252 line: each line is read in its own encoding and an
    // untouched line is written back with its own bytes.
    QTest::newRow("UTF-8 line kept beside a Windows-1252 line") << bytes("[T]\r\nHeader=Gr\xC3\xBC\xC3\x9F"
                                                                         "e\r\nBody=caf\xE9\r\nFooter=x\r\n")
                                                                << "Footer"
                                                                << "y"
                                                                << bytes("[T]\r\nHeader=Gr\xC3\xBC\xC3\x9F"
                                                                         "e\r\nBody=caf\xE9\r\nFooter=y\r\n");
    // Only the replaced line changes its encoding: the new value is written as UTF-8, while the
    // Header line, already UTF-8, keeps its bytes.
    QTest::newRow("Windows-1252 line replaced, UTF-8 line kept") << bytes("[T]\r\nHeader=Gr\xC3\xBC\xC3\x9F"
                                                                          "e\r\nBody=caf\xE9\r\n")
                                                                 << "Body" << u"th\u00E9"_s
                                                                 << bytes("[T]\r\nHeader=Gr\xC3\xBC\xC3\x9F"
                                                                          "e\r\nBody=th\xC3\xA9\r\n");
    QTest::newRow("new key added, Windows-1252 line kept")
        << bytes("[T]\r\nBody=caf\xE9\r\n") << "Header" << u"\u00FC"_s
        << bytes("[T]\r\nBody=caf\xE9\r\nHeader=\xC3\xBC\r\n");
}

void TestIniFile::mixedEncodingsKeptPerLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    TestFolder folder(false);
    const QString file = folder.write("t.txt", before);
    // This runs before the write. The UTF-8 word has five characters, so left(5) takes all of it;
    // in the row without a Header the reader gives the default, cut to DEFAU on both sides.
    QCOMPARE(INI::ReadIniWhole("T", "Header", kDefault, file).left(5),
             before.contains("Header=") ? u"Gr\u00FC\u00DFe"_s : kDefault.left(5));
    QString error;
    QVERIFY2(INI::WriteIni("T", key, value, file, &error), qPrintable(error));
    QCOMPARE(folder.read("t.txt"), after);
    QCOMPARE(INI::ReadIniWhole("T", key, kDefault, file), value);
    // The check applies only where the write was to another key, because a row that replaces Body
    // no longer holds the old word.
    if (before.contains("Body=caf") && key != "Body")
        QCOMPARE(INI::ReadIniWhole("T", "Body", kDefault, file), u"caf\u00E9"_s);
}

// The value has 303 characters. It must be stored in full although ReadIni gives back only its
// start: the limit is one of reading, and writing must not shorten what ReadIniWhole can still
// deliver.
void TestIniFile::writeKeepsLongValueWhole()
{
    TestFolder folder(false);
    const QString file = folder.filePath("t.txt");
    const QString value = QString(300, 'x') + "end";
    QVERIFY(INI::WriteIni("Body", "Body", value, file));
    QCOMPARE(folder.read("t.txt"), QByteArray("[Body]\r\nBody=" + value.toUtf8() + "\r\n"));
    QCOMPARE(INI::ReadIniWhole("Body", "Body", kDefault, file), value);
    QCOMPARE(INI::ReadIni("Body", "Body", kDefault, file), value.left(INI::kReadLimit));
}

// Many of these values would change if they were put after the = as they are, since a reader
// removes outer blanks and one pair of quotes. A leading blank would be lost, and two quotes alone
// would read as empty. The writer has to store them so that the reader's clean-up gives back the
// original.
void TestIniFile::roundTrip_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "plain text";
    QTest::newRow("empty") << "";
    QTest::newRow("leading blank") << " a";
    QTest::newRow("trailing blank") << "a ";
    QTest::newRow("tabs around") << "\ta\t";
    QTest::newRow("only blanks") << "  \t ";
    QTest::newRow("double quotes around") << "\"x\"";
    QTest::newRow("single quotes around") << "'x'";
    QTest::newRow("quote at the start only") << "\"x";
    QTest::newRow("quote at the end only") << "x'";
    QTest::newRow("a lone quote") << "\"";
    QTest::newRow("two quotes") << "\"\"";
    QTest::newRow("quotes and blanks") << " \" ' ";
    QTest::newRow("quotes inside") << "a \"b\" 'c' d";
    QTest::newRow("line break mark") << u"\u00AC"_s;
    QTest::newRow("template with marks") << u"%filename\u00AC\u00AC%filesizeKB KB\u00AC"_s;
    QTest::newRow("equals signs") << "=a=b=";
    QTest::newRow("looks like a comment") << "; not a comment";
    // After the write to Body the file holds this text inside a value. The next write looks for a
    // section named Header, and must not take that line for it.
    QTest::newRow("looks like a section") << "[Header]";
    // The last character lies outside the 16-bit range, so QString holds it as two units, and
    // Windows-1252 has no byte for it. It survives only if the line is written as UTF-8.
    QTest::newRow("non-ASCII") << u"J\u00F6rg \u20AC \U0001F600"_s;
}

void TestIniFile::roundTrip()
{
    QFETCH(QString, value);

    TestFolder folder(false);
    const QString file = folder.write("t.txt", "[Body]\r\nBody=old\r\n[Footer]\r\nFooter=f\r\n");
    // The first write replaces a key that exists and the second has to add a new section, so each
    // value goes through both ways of storing it.
    QVERIFY(INI::WriteIni("Body", "Body", value, file));
    QCOMPARE(INI::ReadIniWhole("Body", "Body", kDefault, file), value);
    QVERIFY(INI::WriteIni("Header", "Header", value, file));
    QCOMPARE(INI::ReadIniWhole("Header", "Header", kDefault, file), value);
    // The neighbours are untouched: the file has its four lines plus the new two.
    QCOMPARE(INI::ReadIni("Footer", "Footer", kDefault, file), u"f"_s);
    // Four lines were there at the start, and [Header] with its key makes six. A higher count
    // would mean that a value had spilled over into a line of its own.
    QCOMPARE(folder.read("t.txt").count("\r\n"), qsizetype(6));
}

// A raw line break in a value would end its line and turn the rest into lines of their own. CR LF
// is one break, but LF CR is two, because only the first order forms a pair.
void TestIniFile::lineBreaksBecomeMarks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF") << "a\r\nb" << u"a\u00ACb"_s;
    QTest::newRow("lone CR") << "a\rb" << u"a\u00ACb"_s;
    QTest::newRow("lone LF") << "a\nb" << u"a\u00ACb"_s;
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << u"a\u00AC\u00ACb"_s;
    QTest::newRow("blank line") << "a\r\n\r\nb" << u"a\u00AC\u00ACb"_s;
    // Stored raw, this value would add a section [Evil] with a key K to the file. With marks it
    // stays on one line, and the test then asks for that key and must get the default.
    QTest::newRow("breaks at the ends") << "\r\n[Evil]\r\nK=v\n" << u"\u00AC[Evil]\u00ACK=v\u00AC"_s;
}

void TestIniFile::lineBreaksBecomeMarks()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);

    TestFolder folder(false);
    const QString file = folder.filePath("t.txt");
    QVERIFY(INI::WriteIni("Body", "Body", value, file));
    // A second write has to parse the file made by the first one. After must land straight below
    // Body in the same section, which shows that the value did not open another.
    QVERIFY(INI::WriteIni("Body", "After", "x", file));
    QCOMPARE(folder.read("t.txt"), QByteArray("[Body]\r\nBody=" + expected.toUtf8() + "\r\nAfter=x\r\n"));
    QCOMPARE(INI::ReadIniWhole("Body", "Body", kDefault, file), expected);
    QCOMPARE(INI::ReadIni("Evil", "K", kDefault, file), kDefault);
}

// Each name would make a line that reads back as something else: [a]b] is the section a, a=b=v is
// the key a with the value b=v, a line starting with a semicolon is a comment, and [T]=v is the
// section T. Marks can't help here, so the write is refused.
void TestIniFile::refusedNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");

    QTest::newRow("section with ]") << "a]b"
                                    << "K";
    QTest::newRow("key with =") << "S"
                                << "a=b";
    // The blank before the semicolon must not hide it, since names are stored without outer blanks
    // and the line would then start with the semicolon.
    QTest::newRow("key starting with ;") << "S"
                                         << " ;K";
    QTest::newRow("key that is a section line") << "S"
                                                << "[T]";
}

void TestIniFile::refusedNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);

    TestFolder folder(false);
    const QByteArray before("[S]\r\nK=1\r\n");
    const QString file = folder.write("t.txt", before);
    QString error;
    QVERIFY(!INI::WriteIni(section, key, "v", file, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(folder.read("t.txt"), before);
    // The names must be refused before anything is created, so a refusal for a new path leaves no
    // file behind. The call also shows that the error argument may be left out.
    QVERIFY(!INI::WriteIni(section, key, "v", folder.filePath("new.txt")));
    QVERIFY(!folder.exists("new.txt"));
}

// Writing makes a missing file but not a missing folder. The failure is reported through the error
// text and nothing is left in the parent folder.
void TestIniFile::failsIntoMissingFolder()
{
    TestFolder folder(false);
    QString error;
    QVERIFY(!INI::WriteIni("S", "K", "v", folder.filePath("Settings/Quorva.ini"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(folderEntries(folder.path()), QStringList());
}

// Replacing a file by a rename needs write permission on its folder, not on the file. Read-only
// bits alone would therefore not stop it, and the write has to respect them by itself.
void TestIniFile::failsIntoReadOnlyFile()
{
    TestFolder folder(false);
    const QByteArray before("[S]\r\nK=1\r\n");
    const QString file = folder.write("t.txt", before);
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QString error;
    QVERIFY(!INI::WriteIni("S", "K", "2", file, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(folder.read("t.txt"), before);
    // Only the original may remain, so a failed write must not leave a temporary file beside it.
    QCOMPARE(folderEntries(folder.path()), QStringList{"t.txt"});
}

void TestIniFile::failsOnNonRegularFile()
{
    TestFolder folder(false);
    const QString dir = folder.mkdir("dir.txt");
    QString error;
    QVERIFY(!INI::WriteIni("S", "K", "v", dir, &error));
    QVERIFY(!error.isEmpty());
    const QString fifo = folder.filePath("fifo.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Nobody holds the other end of this FIFO, so a plain open of it would block and the test
    // would hang, not fail. The write must see what kind of file it is before opening it.
    QVERIFY(!INI::WriteIni("S", "K", "v", fifo));
    // A null path must give a plain failure too, again without an error argument.
    QVERIFY(!INI::WriteIni("S", "K", "v", QString()));
}

void TestIniFile::neverReplacesUnreadableFile()
{
    // The permission bits don't hold root back, so the file would be read and the write would
    // rightly succeed.
    if (::geteuid() == 0)
        QSKIP("root reads a file without read permission, so it cannot be made unreadable here");
    TestFolder folder(false);
    const QByteArray before("[S]\r\nK=1\r\n");
    const QString file = folder.write("t.txt", before);
    // The file can now be written but not read. A writer that took a failed read for an empty file
    // would replace it with just the new key and lose K=1.
    QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
    QVERIFY(!INI::WriteIni("S", "J", "2", file));
    // The owner's read permission must be back before the check below, which reads the file
    // itself.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(folder.read("t.txt"), before);
}

void TestIniFile::hugeSingleLine()
{
    TestFolder folder(false);
    const qsizetype size = 50 * 1024 * 1024;
    // The file is one short section line and one line of 50 MB without a line end, so any work
    // that grows faster than the line's length would show as a very slow test.
    const QString file = folder.write("t.txt", "[S]\r\nK=" + QByteArray(size, 'x'));
    QCOMPARE(INI::ReadIni("S", "K", kDefault, file), QString(INI::kReadLimit, 'x'));
    QCOMPARE(INI::ReadIniWhole("S", "K", kDefault, file).size(), size);
    QCOMPARE(INI::ReadIni("S", "J", kDefault, file), kDefault);
    QVERIFY(INI::WriteIni("S", "J", "v", file));
    const QByteArray after = folder.read("t.txt");
    // The first 7 bytes are [S], CR LF and K=. The last 7 are the line end that K was missing, J=v
    // and its own line end. Any other total means that the long value was cut or changed.
    QCOMPARE(after.size(), 7 + size + 7);
    QVERIFY(after.endsWith("x\r\nJ=v\r\n"));
}

void TestIniFile::binaryFile()
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    QByteArray junk(256 * 1024, Qt::Uninitialized);
    // Every byte from 0 to 255 can occur, including NUL, CR, LF, brackets and =. The array is
    // created uninitialized, so this loop has to fill all of it.
    for (char& c : junk)
        c = char(random.bounded(256));
    TestFolder folder(false);
    const QString file = folder.write("t.bin", junk);
    QCOMPARE(INI::ReadIni("Quorva Test", "K", kDefault, file), kDefault);
    QVERIFY(INI::WriteIni("Quorva Test", "K", "v", file));
    QCOMPARE(INI::ReadIni("Quorva Test", "K", kDefault, file), u"v"_s);
    // The new section must start on a line of its own even after junk, or it could not be found by
    // the read above. Only the tail is compared, because a rewrite may turn lone CR and LF bytes
    // in the junk into CR LF.
    QVERIFY(folder.read("t.bin").endsWith("\r\n[Quorva Test]\r\nK=v\r\n"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
