// PadText, InitialCaps, AlternateCaps and the reading of width numbers.

#include "Misc.h"

#include <QTest>

// Runs tables of inputs and expected results through the free functions for padding, letter case
// and number reading. A test has a partner ending in _data that fills its rows, and Qt Test calls
// the test once per row, where QFETCH finds a value by its column name. The rows share no state,
// so one can be added or removed alone.
class TestMisc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void padText_data();
    void padText();
    void caseFunctions_data();
    void caseFunctions();
    void widthNumber_data();
    void widthNumber();
    void leadingNumber_data();
    void leadingNumber();
};

void TestMisc::padText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // The text has 5 characters, so 30 spaces follow it to reach 35.
    QTest::newRow("pads to width") << "a.txt" << 35 << QString("a.txt") + QString(30, ' ');
    QTest::newRow("cuts to width") << "averyveryverylongname.txt" << 10 << "averyveryv";
    QTest::newRow("exact width unchanged") << "abc" << 3 << "abc";
    // Only a width above zero pads or cuts; 0 and -5 both give the text back as it was.
    QTest::newRow("zero leaves alone") << "abc" << 0 << "abc";
    QTest::newRow("negative leaves alone") << "abc" << -5 << "abc";
    QTest::newRow("empty text padded") << "" << 2 << "  ";
}

void TestMisc::padText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(PadText(text, width), expected);
}

void TestMisc::caseFunctions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only h and w change. The other letters keep their case, so nothing is lowered.
    QTest::newRow("initial: only raises") << "initial"
                                          << "hELLO wORLD"
                                          << "HELLO WORLD";
    QTest::newRow("initial: underscore is no separator") << "initial"
                                                         << "my_song.mp3"
                                                         << "My_song.mp3";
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
    QTest::newRow("alternate: words") << "alternate"
                                      << "alternate caps"
                                      << "aLtErNaTe cApS";
    // Counted from 0, even positions are lowered and odd ones raised. The space takes position 2
    // and the point position 7, which leaves S at 3 and P at 9 raised.
    QTest::newRow("alternate: every character counts") << "alternate"
                                                       << "my song.mp3"
                                                       << "mY SoNg.mP3";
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
}

void TestMisc::caseFunctions()
{
    QFETCH(QString, function);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The functions change their argument and return the result as well, so both are compared.
    QString inPlace = text;
    const QString result = function == "initial" ? InitialCaps(inPlace) : AlternateCaps(inPlace);
    QCOMPARE(result, expected);
    QCOMPARE(inPlace, expected);
}

void TestMisc::widthNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "35" << true << 35;
    QTest::newRow("letters mean 0") << "abc" << true << 0;
    QTest::newRow("empty means 0") << "" << true << 0;
    QTest::newRow("negative") << "-5" << true << -5;
    // A half goes to the even neighbour: 12.5 gives 12, and 13.5 gives 14.
    QTest::newRow("half to even down") << "12.5" << true << 12;
    QTest::newRow("half to even up") << "13.5" << true << 14;
    QTest::newRow("leading number") << "12abc" << true << 12;
    // Blanks are skipped even between digits, so this reads as 12 and not as 1.
    QTest::newRow("blanks inside") << " 1 2" << true << 12;
    // The accepted range is that of a signed 16-bit number. Beyond it there is no value, rather
    // than the nearest limit.
    QTest::newRow("upper limit") << "32767" << true << 32767;
    QTest::newRow("lower limit") << "-32768" << true << -32768;
    QTest::newRow("too large") << "99999" << false << 0;
    QTest::newRow("too small") << "-32769" << false << 0;
    // This is beyond the largest double, about 1.8e308, and converting such a result to int would
    // be undefined, so it has to be refused first.
    QTest::newRow("huge exponent") << "1e400" << false << 0;
}

void TestMisc::widthNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    // The leading colons are needed: inside the class, the plain name means this test method.
    const auto width = ::widthNumber(text);
    QCOMPARE(width.has_value(), valid);
    // In rows that are not valid, the expected number is only a filler, and the empty optional
    // must not be read.
    if (valid)
        QCOMPARE(*width, expected);
}

void TestMisc::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "3.25x" << 3.25;
    QTest::newRow("exponent") << "2e3" << 2000.0;
    // An e without digits after it does not belong to the number, so the 2 before it still counts.
    QTest::newRow("exponent without digits stops") << "2e" << 2.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
}

void TestMisc::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a small relative difference, which shrinks to nothing at zero, so
    // the row with the sign alone must give exactly 0.
    QCOMPARE(::leadingNumber(text), expected);
}

QTEST_GUILESS_MAIN(TestMisc)
#include "tst_misc.moc"
