// Tests of the theme-file logic without widgets: line-break marks, the theme list of a folder,
// new titles, the leading numbers and the stored pairs.

#include "settings/IniFile.h"
#include "settings/ProgramFolder.h"
#include "settings/ThemeFile.h"
#include "support/TestFolder.h"
#include "text/LineEnds.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using ThemeFile::TitleCheck;

// Checks the theme-file helpers against fixed expectations. Most tests come in pairs: a _data()
// slot fills a table, and the slot of the same name runs once per row and fetches the columns by
// name, so names and types must agree in both. The text helpers are called directly, while the
// folder, title and stored-pair tests first build real files, links and folders in a TestFolder
// local to the test body. The last test goes both ways, writing a pair with pairValue() and
// WriteIni() and reading it back with readStoredPairs().
class TestThemeFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodeLineBreaks_data();
    void encodeLineBreaks();
    void decodeLineBreaks();
    void themeNameOfFile_data();
    void themeNameOfFile();
    void themeNamesInFolder();
    void themeNamesOfMissingFolder();
    void leadingInt16_data();
    void leadingInt16();
    void convertCaseIndex_data();
    void convertCaseIndex();
    void newThemeTitle_data();
    void newThemeTitle();
    void titleRefusalTexts();
    void storedPairs_data();
    void storedPairs();
    void storedPairsComeBackWhole();
};

void TestThemeFile::encodeLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("CR LF") << "A\r\nB"
                           << "A¬B";
    QTest::newRow("lone LF") << "A\nB"
                             << "A¬B";
    QTest::newRow("lone CR") << "A\rB"
                             << "A¬B";
    // CR LF has to count as one break: here two pairs give two marks and the lone LF after B gives
    // the third. Treating CR and LF separately would give five.
    QTest::newRow("empty lines") << "A\r\n\r\nB\n"
                                 << "A¬¬B¬";
    QTest::newRow("LF then CR is two breaks") << "\n\r"
                                              << "¬¬";
    QTest::newRow("no breaks, blanks kept") << "  indented "
                                            << "  indented ";
    // The mark is stored without any escape, so a typed one reads back exactly like a line break.
    QTest::newRow("a typed mark stays a mark") << "x¬y"
                                               << "x¬y";
}

void TestThemeFile::encodeLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(LineEnds::toStored(text), stored);
}

void TestThemeFile::decodeLineBreaks()
{
    // The caller chooses the line end that each mark turns into, and a mark at the very end still
    // yields one.
    QCOMPARE(LineEnds::fromStored(u"A¬B¬", u"\r\n"), QString("A\r\nB\r\n"));
    QCOMPARE(LineEnds::fromStored(u"¬¬", u"\n"), QString("\n\n"));
    QCOMPARE(LineEnds::fromStored(u"plain", u"\n"), QString("plain"));
}

void TestThemeFile::themeNameOfFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("txt") << "Plain.txt"
                         << "Plain";
    QTest::newRow("up to the last dot") << "My.List.txt"
                                        << "My.List";
    QTest::newRow("any extension") << "Readme.doc"
                                   << "Readme";
    // The last dot is at position 0, so nothing is left in front of it. The folder test below
    // expects this empty name in its list too.
    QTest::newRow("dot file") << ".txt"
                              << "";
    QTest::newRow("no dot: the whole name") << "README"
                                            << "README";
    QTest::newRow("final dot") << "Odd."
                               << "Odd";
}

void TestThemeFile::themeNameOfFile()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QCOMPARE(ThemeFile::themeNameOfFile(file), name);
}

void TestThemeFile::themeNamesInFolder()
{
    TestFolder folder;
    folder.write("Themes/Plain.txt", "[Header]\r\nHeader=\r\n");
    folder.write("Themes/readme.doc", "");
    folder.write("Themes/My.List.txt", "");
    folder.write("Themes/.txt", "");
    folder.write("Themes/Readme.doc", "");
    folder.mkdir("Themes/Folder.txt");
    folder.mkdir("elsewhere");
    const QString themes = folder.filePath("Themes/");
    // What a link points to decides whether it is listed: LinkToPlain is expected in the result,
    // LinkToFolder is not, although both end in .txt.
    QVERIFY(QFile::link(folder.filePath("elsewhere"), themes + "LinkToFolder.txt"));
    QVERIFY(QFile::link(themes + "Plain.txt", themes + "LinkToPlain.txt"));
    // Making a link succeeds even though its target does not exist, which leaves an entry that no
    // theme can be read from.
    QVERIFY(QFile::link(folder.filePath("gone"), themes + "Dangling.txt"));
    // A FIFO has the right extension but is no regular file; opening one for reading normally
    // blocks until a writer appears, so the list must leave it out.
    QCOMPARE(::mkfifo(QFile::encodeName(themes + "Pipe.txt").constData(), 0600), 0);
    // These two names differ only in letter case, so the test needs a file system that tells them
    // apart. They also force a tie in the case-blind sort, which the byte order then has to
    // settle.
    folder.write("Themes/Readme.txt", "");
    folder.write("Themes/readme.txt", "");
    // Not themes: another extension (or ".TXT", whose theme file "UPPER.txt" is another file),
    // and the temporary files a kill leaves behind.
    folder.write("Themes/UPPER.TXT", "");
    // Both of these names contain ".txt" without ending in it, so a search for the extension
    // anywhere in the name would list them by mistake.
    folder.write("Themes/Aaa.txt.OESazv", "[Header]\r\nHeader=\r\n");
    folder.write("Themes/.Plain.txt.Xy12ab.quorva-tmp", "[Header]\r\nHeader=\r\n");

    // Letter case ignored first, exact bytes second: "Readme" before "readme".
    QCOMPARE(ThemeFile::themeNamesInFolder(themes),
             (QStringList{"", "LinkToPlain", "My.List", "Plain", "Readme", "readme"}));
}

void TestThemeFile::themeNamesOfMissingFolder()
{
    // Without its subfolders the TestFolder has no Themes/, and the expected answer is an empty
    // list rather than a failure.
    TestFolder folder(false);
    QVERIFY(ThemeFile::themeNamesInFolder(folder.filePath("Themes/")).isEmpty());
}

// Two outcomes must stay apart: text without a number counts as 0 and fits, while a number outside
// -32768 to 32767 gives no value at all. In the rows that do not fit, the value column is only a
// filler.
void TestThemeFile::leadingInt16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "7" << true << 7;
    QTest::newRow("blanks and text after") << " \t12 themes" << true << 12;
    QTest::newRow("no number") << "abc" << true << 0;
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("sign only") << "-" << true << 0;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("plus") << "+3" << true << 3;
    QTest::newRow("fraction rounds") << "1.9" << true << 2;
    // A tie goes to the even neighbour, so 2.5 becomes 2 and not 3, whereas 1.9 above is no tie
    // and simply goes to 2.
    QTest::newRow("half to even") << "2.5" << true << 2;
    QTest::newRow("largest") << "32767" << true << 32767;
    QTest::newRow("smallest") << "-32768" << true << -32768;
    QTest::newRow("one too large") << "32768" << false << 0;
    QTest::newRow("far too large") << "99999999999999999999" << false << 0;
    QTest::newRow("one too small") << "-32769" << false << 0;
}

void TestThemeFile::leadingInt16()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(int, value);
    const std::optional<qint16> result = ThemeFile::leadingInt16(text);
    QCOMPARE(result.has_value(), fits);
    // Dereferencing an empty optional is undefined behaviour, so the number is compared only where
    // one is expected.
    if (fits)
        QCOMPARE(int(*result), value);
}

// Valid indexes run from 0 to 4; whatever is stored outside that range, or is not a number, falls
// back to 0.
void TestThemeFile::convertCaseIndex_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "0" << 0;
    QTest::newRow("last") << "4" << 4;
    QTest::newRow("past the end") << "5" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("no number") << "UPPER" << 0;
    // 65539 is 65536 + 3, so cutting it to 16 bits would give the valid index 3. Expecting 0 shows
    // that the number is refused and not wrapped.
    QTest::newRow("too large for 16 bits") << "65539" << 0;
}

void TestThemeFile::convertCaseIndex()
{
    QFETCH(QString, stored);
    QFETCH(int, index);
    QCOMPARE(ThemeFile::convertCaseIndex(stored), index);
}

void TestThemeFile::newThemeTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<TitleCheck>("check");
    QTest::newRow("good") << "Mine" << TitleCheck::Accepted;
    QTest::newRow("blanks kept, still good") << " Mine " << TitleCheck::Accepted;
    QTest::newRow("other letter case is another file") << "plain" << TitleCheck::Accepted;
    QTest::newRow("empty") << "" << TitleCheck::Empty;
    QTest::newRow("slash") << "a/b" << TitleCheck::Unsafe;
    QTest::newRow("outside the folder") << "../../etc/x" << TitleCheck::Unsafe;
    QTest::newRow("dot") << "." << TitleCheck::Unsafe;
    QTest::newRow("dot dot") << ".." << TitleCheck::Unsafe;
    // The explicit length of 3 keeps the NUL and the b; without it the string would end after the
    // a and be an acceptable title.
    QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3) << TitleCheck::Unsafe;
    QTest::newRow("file exists") << "Plain" << TitleCheck::Exists;
    // Only the list passed in knows this title, as the test makes no Readme.txt on disk.
    QTest::newRow("listed, no .txt file") << "Readme" << TitleCheck::Exists;
    QTest::newRow("a folder of that name") << "Folder" << TitleCheck::Exists;
    // An existence check that follows links reports a dangling link as missing, so this row needs
    // the link itself to be noticed.
    QTest::newRow("a dangling link of that name") << "Dangling" << TitleCheck::Exists;
}

void TestThemeFile::newThemeTitle()
{
    QFETCH(QString, title);
    QFETCH(TitleCheck, check);
    TestFolder folder;
    folder.write("Themes/Plain.txt", "");
    folder.mkdir("Themes/Folder.txt");
    QVERIFY(QFile::link(folder.filePath("gone"), folder.filePath("Themes/Dangling.txt")));
    // Folder and Dangling are left out of the list on purpose: their rows can only be refused by
    // looking at the disk.
    const QStringList listed{"Plain", "Readme"};
    QCOMPARE(ThemeFile::checkNewThemeTitle(title, listed, ProgramFolder(folder.path())), check);
}

void TestThemeFile::titleRefusalTexts()
{
    QCOMPARE(ThemeFile::titleRefusal(TitleCheck::Empty, QString()),
             QString("No title entered. New theme was not created."));
    // For these two refusals only the telling part is checked, the title or the outcome, so the
    // rest of the wording may change freely.
    QVERIFY(ThemeFile::titleRefusal(TitleCheck::Exists, "Plain").contains("Plain"));
    QVERIFY(ThemeFile::titleRefusal(TitleCheck::Unsafe, "a/b").contains("not created"));
    QVERIFY(ThemeFile::titleRefusal(TitleCheck::Accepted, "x").isEmpty());
}

// Each entry holds find text, mark and replace text, is numbered from 1, and is read only as far
// as the stored count reaches. The expected lists run in parallel, one place per entry.
void TestThemeFile::storedPairs_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("find");
    QTest::addColumn<QStringList>("replace");
    QTest::newRow("only up to the count")
        << QByteArray("Total Find & Replace=2\r\nFind & Replace Entry 1=a¬b\r\n"
                      "Find & Replace Entry 2=c¬d\r\nFind & Replace Entry 3=e¬f\r\n")
        << QStringList{"a", "c"} << QStringList{"b", "d"};
    QTest::newRow("empty replace half")
        << QByteArray("Total Find & Replace=1\r\nFind & Replace Entry 1=_¬\r\n") << QStringList{"_"}
        << QStringList{""};
    QTest::newRow("no mark: all find text")
        << QByteArray("Total Find & Replace=1\r\nFind & Replace Entry 1=lonely\r\n") << QStringList{"lonely"}
        << QStringList{""};
    QTest::newRow("further pieces ignored")
        << QByteArray("Total Find & Replace=1\r\nFind & Replace Entry 1=a¬b¬c\r\n") << QStringList{"a"}
        << QStringList{"b"};
    // Entry 2 is absent but still takes up a place in both lists, so that entry 3 stays at index 2
    // instead of moving up.
    QTest::newRow("missing entry keeps its row")
        << QByteArray(
               "Total Find & Replace=3\r\nFind & Replace Entry 1=a¬b\r\nFind & Replace Entry 3=e¬f\r\n")
        << QStringList{"a", "", "e"} << QStringList{"b", "", "f"};
    QTest::newRow("count with text after")
        << QByteArray("Total Find & Replace=1 pair\r\nFind & Replace Entry 1=a¬b\r\n") << QStringList{"a"}
        << QStringList{"b"};
    QTest::newRow("negative count") << QByteArray("Total Find & Replace=-1\r\nFind & Replace Entry 1=a¬b\r\n")
                                    << QStringList{} << QStringList{};
    // 70000 does not fit 16 bits, where it would wrap to 4464; the expected result is no pairs,
    // even though entry 1 exists.
    QTest::newRow("count beyond 16 bits")
        << QByteArray("Total Find & Replace=70000\r\nFind & Replace Entry 1=a¬b\r\n") << QStringList{}
        << QStringList{};
    // The outer quotes protect the blanks at both ends of the value. Once they are gone, the mark
    // splits the rest into one blank and " x ".
    QTest::newRow("blanks kept through quotes")
        << QByteArray("Total Find & Replace=1\r\nFind & Replace Entry 1=\" ¬ x \"\r\n") << QStringList{" "}
        << QStringList{" x "};
    QTest::newRow("no count") << QByteArray("Find & Replace Entry 1=a¬b\r\n") << QStringList{}
                              << QStringList{};
}

void TestThemeFile::storedPairs()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, find);
    QFETCH(QStringList, replace);
    TestFolder folder;
    const QString file = folder.write("Themes/T.txt", "[Find And Replace]\r\n" + section);
    const ThemeFile::StoredPairs pairs = ThemeFile::readStoredPairs(file);
    QCOMPARE(pairs.findTexts, find);
    QCOMPARE(pairs.replaceTexts, replace);
}

// The value is 300 + 1 + 400 = 701 characters long, so a fixed-size buffer too small for it, on
// the writing or the reading side, would show up as a shortened text.
void TestThemeFile::storedPairsComeBackWhole()
{
    TestFolder folder;
    const QString file = folder.filePath("Themes/T.txt");
    const QString longFind = QString(300, u'f');
    const QString longReplace = QString(400, u'r');
    QVERIFY(INI::WriteIni("Find And Replace", "Find & Replace Entry 1",
                          ThemeFile::pairValue(longFind, longReplace), file));
    // This second write goes to the same file and must keep the entry written before it, otherwise
    // the count would point at an empty pair.
    QVERIFY(INI::WriteIni("Find And Replace", "Total Find & Replace", "1", file));
    const ThemeFile::StoredPairs pairs = ThemeFile::readStoredPairs(file);
    QCOMPARE(pairs.findTexts, QStringList{longFind});
    QCOMPARE(pairs.replaceTexts, QStringList{longReplace});
}

// The guiless main creates no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(TestThemeFile)
#include "tst_themefile.moc"
