// PadText, InitialCaps, AlternateCaps and the reading of width numbers.

#include "tags/TextShaping.h"

#include "support/TestFolder.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <clocale>
#include <string>

// Runs the text shaping functions over tables of input and expected output. Each _data method
// fills rows that Qt Test hands one at a time to the method of the same name, which calls the
// function and compares. The last test has no table: it builds a German locale with localedef,
// switches the whole process to it, reads three numbers, and puts locale and environment back
// before it compares.
class TestTextShaping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void padText_data();
    void padText();
    void caseFunctions_data();
    void caseFunctions();
    void widthNumber_data();
    void widthNumber();
    void widthNumberInEveryLocale();
};

void TestTextShaping::padText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // "a.txt" has 5 characters, so width 35 adds 30 spaces, and they go at the end.
    QTest::newRow("pads to width") << "a.txt" << 35 << QString("a.txt") + QString(30, ' ');
    QTest::newRow("cuts to width") << "averyveryverylongname.txt" << 10 << "averyveryv";
    QTest::newRow("exact width unchanged") << "abc" << 3 << "abc";
    // Zero and negative widths mean no shaping at all, not an empty result.
    QTest::newRow("zero leaves alone") << "abc" << 0 << "abc";
    QTest::newRow("negative leaves alone") << "abc" << -5 << "abc";
    QTest::newRow("empty text padded") << "" << 2 << "  ";
    // Characters beyond U+FFFF are one character each, and a cut never halves one.
    QTest::newRow("emoji cut to width") << "😀😀😀😀" << 3 << "😀😀😀";
    // The emoji is two UTF-16 units but one character, so two spaces follow. Counting units would
    // add only one.
    QTest::newRow("emoji padded by characters") << "😀" << 3 << "😀  ";
    // Three UTF-16 units but two characters: a count by units would cut the "a" off.
    QTest::newRow("emoji of exact width") << "😀a" << 2 << "😀a";
    QTest::newRow("lone surrogate is one character")
        << QString(QChar(0xD800)) + "ab" << 2 << QString(QChar(0xD800)) + "a";
}

void TestTextShaping::padText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(PadText(text, width), expected);
}

void TestTextShaping::caseFunctions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only the first letter of each word may change. The capitals further on stay, so "hELLO"
    // gives "HELLO", not "Hello".
    QTest::newRow("initial: only raises") << "initial"
                                          << "hELLO wORLD"
                                          << "HELLO WORLD";
    QTest::newRow("initial: underscore is no separator") << "initial"
                                                         << "my_song.mp3"
                                                         << "My_song.mp3";
    // A letter after a space starts a word, also after leading or doubled spaces, and no space is
    // lost.
    QTest::newRow("initial: double spaces") << "initial"
                                            << "  two  spaces"
                                            << "  Two  Spaces";
    QTest::newRow("initial: trailing space") << "initial"
                                             << "end "
                                             << "End ";
    QTest::newRow("initial: empty") << "initial"
                                    << ""
                                    << "";
    QTest::newRow("initial: beyond ASCII") << "initial"
                                           << "élan über"
                                           << "Élan Über";
    // Positions count from 1: odd ones become small, even ones capital. The space is position 10,
    // so "c" at 11 is small and "a" at 12 capital.
    QTest::newRow("alternate: words") << "alternate"
                                      << "alternate caps"
                                      << "aLtErNaTe cApS";
    QTest::newRow("alternate: every character counts") << "alternate"
                                                       << "my song.mp3"
                                                       << "mY SoNg.mP3";
    // Odd positions are lowered, not left as they were.
    QTest::newRow("alternate: ABC") << "alternate"
                                    << "ABC"
                                    << "aBc";
    QTest::newRow("alternate: one letter") << "alternate"
                                           << "x"
                                           << "x";
    QTest::newRow("alternate: XY") << "alternate"
                                   << "XY"
                                   << "xY";
    QTest::newRow("alternate: empty") << "alternate"
                                      << ""
                                      << "";
    // Deseret letters lie beyond U+FFFF and have case.
    QTest::newRow("initial: beyond U+FFFF") << "initial"
                                            << "𐐨x 𐐨y"
                                            << "𐐀x 𐐀y";
    // The emoji takes position 1, so "a" is at 2 and raised. Counted in UTF-16 units it would be
    // at 3 and stay small.
    QTest::newRow("alternate: an emoji is one position") << "alternate"
                                                         << "😀ab"
                                                         << "😀Ab";
    QTest::newRow("alternate: beyond U+FFFF") << "alternate"
                                              << "a𐐨𐐀"
                                              << "a𐐀𐐨";
}

void TestTextShaping::caseFunctions()
{
    QFETCH(QString, function);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The functions change their argument and also return the text, so the copy is checked as well
    // as the result.
    QString inPlace = text;
    const QString result = function == "initial" ? InitialCaps(inPlace) : AlternateCaps(inPlace);
    QCOMPARE(result, expected);
    QCOMPARE(inPlace, expected);
}

void TestTextShaping::widthNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "35" << true << 35;
    // Text without a leading number is a valid 0. Only a number outside the range gives no value.
    QTest::newRow("letters mean 0") << "abc" << true << 0;
    QTest::newRow("empty means 0") << "" << true << 0;
    QTest::newRow("negative") << "-5" << true << -5;
    // Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14.
    QTest::newRow("half to even down") << "12.5" << true << 12;
    QTest::newRow("half to even up") << "13.5" << true << 14;
    QTest::newRow("leading number") << "12abc" << true << 12;
    QTest::newRow("blanks inside") << " 1 2" << true << 12;
    QTest::newRow("upper limit") << "32767" << true << 32767;
    QTest::newRow("lower limit") << "-32768" << true << -32768;
    // The range is -32768 to 32767. In rows that are not valid the expected 0 is a filler and is
    // not compared.
    QTest::newRow("too large") << "99999" << false << 0;
    QTest::newRow("too small") << "-32769" << false << 0;
    QTest::newRow("huge exponent") << "1e400" << false << 0;
    QTest::newRow("3.5 rounds to 4") << "3.5" << true << 4;
    // A double would hold this as 2.5 and round it to 2; the digits themselves lie above the half.
    QTest::newRow("read from the exact digits") << "2.50000000000000000001" << true << 3;
    // The range applies after rounding: the tie goes to the even 32768, one past the limit.
    QTest::newRow("rounds past the limit") << "32767.5" << false << 0;
}

void TestTextShaping::widthNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    // The leading :: is needed, because the test method of the same name hides the free function
    // here.
    const auto width = ::widthNumber(text);
    QCOMPARE(width.has_value(), valid);
    if (valid)
        QCOMPARE(*width, expected);
}

// The C library reads "3.5" as 3 once the user's German locale is set; the width must not change.
void TestTextShaping::widthNumberInEveryLocale()
{
    TestFolder folder(false);
    const QString locales = folder.mkdir("locales");
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        QSKIP("localedef cannot build de_DE.UTF-8 here (package locales)");
    // Must come before setlocale, which looks for locales in this folder.
    qputenv("LOCPATH", QFile::encodeName(locales));
    const char* const before = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string it returned, so the name is copied now.
    const std::string restore = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 cannot be set");
    // All three are read before any check, since a failing QCOMPARE leaves the method and would
    // keep the German locale set for later tests.
    const std::optional<int> half = ::widthNumber("3.5");
    const std::optional<int> fraction = ::widthNumber("12.7");
    const std::optional<int> comma = ::widthNumber("12,7");
    std::setlocale(LC_ALL, restore.c_str());
    qunsetenv("LOCPATH");
    QCOMPARE(half.value_or(-1), 4);
    QCOMPARE(fraction.value_or(-1), 13);
    // The comma ends the number even where it is the decimal sign: 12,7 read as a fraction would
    // give 13.
    QCOMPARE(comma.value_or(-1), 12);
}

QTEST_GUILESS_MAIN(TestTextShaping)
#include "tst_textshaping.moc"
