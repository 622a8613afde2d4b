// The one reader of numbers in texts: exact decimal digits, whole-number rounding, doubles and
// the normalised text.

#include "text/NumberText.h"

#include <QTest>

#include <limits>

// Checks DecimalNumber from text to result. leading() reads as much of the text as forms a number
// and counts none as 0, while whole() refuses text that is not entirely a number. The value read
// is then rounded into a range, turned into a double or written out again, with a table of rows
// for each of these.
class TestNumberText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rounding_data();
    void rounding();
    void ranges_data();
    void ranges();
    void toDouble_data();
    void toDouble();
    void text_data();
    void text();
    void whole_data();
    void whole();
};

void TestNumberText::rounding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("plain") << "35" << qint64(35);
    QTest::newRow("no number") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("sign only") << "-" << qint64(0);
    QTest::newRow("half to even down") << "2.5" << qint64(2);
    QTest::newRow("half to even up") << "3.5" << qint64(4);
    // A double cannot hold these digits and would see 2.5, which rounds to 2. The exact digits lie
    // above the half.
    QTest::newRow("just above a half, beyond a double's digits") << "2.50000000000000000001" << qint64(3);
    QTest::newRow("just below a half") << "2.49999999999999999999" << qint64(2);
    QTest::newRow("negative half to even") << "-2.5" << qint64(-2);
    QTest::newRow("negative above a half") << "-3.51" << qint64(-4);
    // Halfway between 0 and 1, and the even neighbour is 0.
    QTest::newRow("a half alone") << "0.5" << qint64(0);
    // The zero after the point counts: taken as 0.9, this would round to 1.
    QTest::newRow("below a tenth") << "0.09" << qint64(0);
    QTest::newRow("point first") << ".6" << qint64(1);
    QTest::newRow("leading zeros") << "0012" << qint64(12);
    // Blanks are skipped wherever they stand, so this reads 12.501 and rounds up to 13.
    QTest::newRow("blanks anywhere") << " 1 2 . 5 0 1x" << qint64(13);
    QTest::newRow("text after") << "12abc" << qint64(12);
    QTest::newRow("second point stops") << "1.2.9" << qint64(1);
    QTest::newRow("exponent") << "2e3" << qint64(2000);
    // D works like E: 15D-1 is 1.5, a tie that goes to the even 2.
    QTest::newRow("D exponent") << "15D-1" << qint64(2);
    // An exponent needs digits. Without them the number ends before the "e" and keeps its value.
    QTest::newRow("exponent without digits stops") << "2e" << qint64(2);
    QTest::newRow("exponent sign without digits stops") << "7e-x" << qint64(7);
    QTest::newRow("comma is no decimal point") << "3,9" << qint64(3);
    QTest::newRow("exponent makes a fraction") << "25e-1" << qint64(2);
    // Zero stays zero whatever the exponent, so a huge one must not count as too large.
    QTest::newRow("zero with exponent") << "0e999999999999" << qint64(0);
    QTest::newRow("largest int64") << "9223372036854775807" << std::numeric_limits<qint64>::max();
    // Its magnitude is one more than the largest qint64, so it cannot be built as a positive
    // qint64 and then negated.
    QTest::newRow("smallest int64") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
}

void TestNumberText::rounding()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    const std::optional<qint64> value = DecimalNumber::leading(text).roundedHalfEven(
        std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    // Every row fits the full qint64 range, so no value is a failure, and the check must precede
    // the dereference.
    QVERIFY(value.has_value());
    QCOMPARE(*value, expected);
}

void TestNumberText::ranges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("upper limit") << "32767" << true;
    QTest::newRow("rounds onto the upper limit") << "32767.4" << true;
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, 32767.5 goes to the
    // even 32768 and does not.
    QTest::newRow("rounds past the upper limit") << "32767.5" << false;
    QTest::newRow("lower limit") << "-32768" << true;
    QTest::newRow("rounds past the lower limit") << "-32768.6" << false;
    QTest::newRow("twenty digits") << "99999999999999999999" << false;
    QTest::newRow("huge exponent") << "1e400" << false;
    // The exponent itself is too long for 64 bits. It must not wrap round to a small one that
    // would fit.
    QTest::newRow("exponent beyond any number") << "1e99999999999999999999" << false;
    // The same exponent with a minus makes the value vanish, so it rounds to 0 and fits.
    QTest::newRow("tiny exponent is zero") << "1e-99999999999999999999" << true;
    QTest::newRow("minus a fraction rounds to zero") << "-0.4" << true;
}

void TestNumberText::ranges()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QCOMPARE(DecimalNumber::leading(text).roundedHalfEven(-32768, 32767).has_value(), fits);
    // Ranges that lie wholly on one side of zero.
    QVERIFY(!DecimalNumber::leading(u"-1").roundedHalfEven(0, 2));
    QVERIFY(!DecimalNumber::leading(u"3").roundedHalfEven(0, 2));
    // The sign alone does not put a number out of range: -0.2 rounds to 0, which lies within 0 to
    // 2.
    QCOMPARE(DecimalNumber::leading(u"-0.2").roundedHalfEven(0, 2).value_or(-1), 0);
}

void TestNumberText::toDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << "3.25x" << 3.25;
    QTest::newRow("exponent") << "2e3" << 2000.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("many digits") << "0.1000000000000000000000000001" << 0.1;
    // A value too large for a double becomes infinity, and one too small becomes 0. Neither is an
    // error.
    QTest::newRow("too large") << "1e999" << std::numeric_limits<double>::infinity();
    QTest::newRow("too small") << "1e-999" << 0.0;
    QTest::newRow("negative") << "-1.5" << -1.5;
}

void TestNumberText::toDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(DecimalNumber::leading(text).toDouble(), expected);
}

void TestNumberText::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << "35"
                           << "35";
    QTest::newRow("text after") << "12abc"
                                << "12";
    QTest::newRow("no number") << "abc"
                               << "0";
    // A zero loses its minus sign as well as its spare digits.
    QTest::newRow("minus zero") << "-0.00"
                                << "0";
    QTest::newRow("redundant zeros") << "012.50"
                                     << "12.5";
    QTest::newRow("small fraction") << "0.005"
                                    << "0.005";
    QTest::newRow("exponent written out") << "1.5e3"
                                          << "1500";
    QTest::newRow("every digit kept") << "2.50000000000000000001"
                                      << "2.50000000000000000001";
    // Very large and very small values keep an exponent, with one digit before the point: 15e99 is
    // 1.5 times 10 to the 100th.
    QTest::newRow("huge magnitude") << "-15e99"
                                    << "-1.5E+100";
    QTest::newRow("tiny magnitude") << "2e-40"
                                    << "2E-40";
}

void TestNumberText::text()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString shown = DecimalNumber::leading(text).text();
    QCOMPARE(shown, expected);
    // What is shown reads back as the same number.
    QCOMPARE(DecimalNumber::leading(shown).text(), shown);
}

void TestNumberText::whole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "5625" << true << 5625.0;
    QTest::newRow("blanks around") << " -12.5\t" << true << -12.5;
    // leading() would skip this blank and read 12; whole() allows blanks only around the number.
    QTest::newRow("blank inside") << "1 2" << false << 0.0;
    QTest::newRow("text after") << "12px" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "+" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("exponent") << "1e2" << true << 100.0;
}

void TestNumberText::whole()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<DecimalNumber> number = DecimalNumber::whole(text);
    QCOMPARE(number.has_value(), isNumber);
    // Refused rows carry 0.0 as a filler, which is not compared.
    if (number)
        QCOMPARE(number->toDouble(), value);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
