// The format-string language: number formats, date and time formats, and formats that must not break.

#include "format/VarFormat.h"

#include <QTest>

#include <cmath>
#include <limits>

// Number and date rows each give a format, a value and the exact text expected. The robustness
// rows put unusual formats and extreme values through the same calls.
class TestVarFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
    void robustness_data();
    void robustness();
    void longFormats();
    void otherLocale();
};

// Separators, the pound sign, the day-month order and the names in the expected texts are those of
// this locale, so the results must not depend on the machine's own settings.
void TestVarFormat::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestVarFormat::numbers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // A 0 is a digit that must appear, a # one that may. Placeholders set a least width, never a
    // greatest, so 1234 keeps all its digits in the next row.
    QTest::newRow("leading zeros") << "000" << 7.0 << "007";
    QTest::newRow("all integer digits shown") << "000" << 1234.0 << "1234";
    QTest::newRow("grouping") << "###,###,##0" << 1234567.0 << "1,234,567";
    QTest::newRow("grouping of zero") << "###,###,##0" << 0.0 << "0";
    QTest::newRow("grouping rounds 1.5 up") << "###,###,##0" << 1.5 << "2";
    QTest::newRow("wide grouping of zero") << "###,###,###,###,##0" << 0.0 << "0";
    // One comma between placeholders turns grouping on for the whole number, also for digits to
    // the left of the placeholders.
    QTest::newRow("grouping beyond the placeholders") << "#,##0" << 1234567890.0 << "1,234,567,890";
    QTest::newRow("status number") << "#,###,##0" << 100000.0 << "100,000";
    QTest::newRow("grouped leading zeros") << "0,000,000" << 5.0 << "0,000,005";
    QTest::newRow("unit letters after digits") << "###,###,###,###,###,##0b" << 1536.0 << "1,536b";
    QTest::newRow("M of MB is no month") << "###,###,##0MB" << 12.0 << "12MB";
    // Halves go away from zero, not to the even digit, which would give 2 here.
    QTest::newRow("2.5 rounds away from zero") << "0" << 2.5 << "3";
    // 1,949,055,510 bytes in MB is exactly 1858.7641811370849609375: rounded once, not to 16
    // digits (…085) and then to 15 (…09).
    QTest::newRow("rounded once from the exact value")
        << "0.00000000000MB" << 1949055510.0 / 1048576.0 << "1858.76418113708MB";
    QTest::newRow("15 digits kept from the exact value")
        << "General Number" << 1949055510.0 / 1048576.0 << "1858.76418113708";
    QTest::newRow("0.5 rounds up") << "0" << 0.5 << "1";
    QTest::newRow("-1.5 rounds away from zero") << "0" << -1.5 << "-2";
    // The sign comes from the value before rounding: -0.4 is below zero and keeps its minus, while
    // -0.0 in the next row is not below zero and loses it.
    QTest::newRow("negative rounding to zero keeps sign") << "0" << -0.4 << "-0";
    QTest::newRow("negative zero is zero") << "0" << -0.0 << "0";
    QTest::newRow("negative grouped") << "###,###,##0" << -1234.0 << "-1,234";
    // The nearest double is slightly less than 1.005, so rounding its exact value would give 1.00.
    // Taken to fifteen digits first it is 1.005 again, and the half goes up.
    QTest::newRow("1.005 rounds in decimal") << "0.00" << 1.005 << "1.01";
    QTest::newRow("decimals padded") << "0.00" << 3.0 << "3.00";
    QTest::newRow("optional decimals") << "0.##" << 3.1 << "3.1";
    QTest::newRow("point kept without decimals") << "#.##" << 5.0 << "5.";
    // A # before the point shows no digit for a zero integer part, where 0 would give "0.50".
    QTest::newRow("no integer digit for hash") << "#.00" << 0.5 << ".50";
    QTest::newRow("hash shows nothing for zero") << "###" << 0.0 << "";
    QTest::newRow("integer digits without integer placeholders") << ".00" << 12.5 << "12.50";
    QTest::newRow("carry into a new digit") << "0.00" << 9.999 << "10.00";
    QTest::newRow("KB of a kilobyte and a half") << "###,###,##0" << 1536.0 / 1024 << "2";
    QTest::newRow("1e18 does not overflow")
        << "###,###,###,###,###,##0" << 1e18 << "1,000,000,000,000,000,000";
    // The value has 23 digits and does not fit a 64-bit integer, so the digits can't come from a
    // cast.
    QTest::newRow("beyond int64") << "0" << 1.5e22 << "15" + QString(21, '0');
    QTest::newRow("tiny value") << "0.00" << 1e-300 << "0.00";
    // Fifteen significant digits, as every format of this language shows a value.
    QTest::newRow("sixteen digits round to fifteen") << "0" << 1234567890123456.0 << "1234567890123460";
    QTest::newRow("seventeen digits grouped") << "#,##0" << 12345678901234567.0 << "12,345,678,901,234,600";
    QTest::newRow("binary noise beyond fifteen digits")
        << "0.00000000000000000" << 0.1 + 0.2 << "0.30000000000000000";
    // Sixteen nines become fifteen digits by rounding up, and the carry runs through all of them
    // into a new leading 1.
    QTest::newRow("rounding at fifteen carries") << "0" << 999999999999999.9 << "1000000000000000";
    QTest::newRow("fifteen digits kept") << "0" << 123456789012345.0 << "123456789012345";
    // Digits fill the placeholders from the right, and the dashes stay where they stand between
    // them.
    QTest::newRow("literals between placeholders") << "000-00-0000" << 123456789.0 << "123-45-6789";
    // The minus goes before the whole text, not directly before the digit.
    QTest::newRow("sign before literal prefix") << "$0" << -5.0 << "-$5";
    // The percent sign multiplies by 100 before rounding: 12.345 becomes 12.35.
    QTest::newRow("percent") << "0.00%" << 0.12345 << "12.35%";
    // A comma after the last integer placeholder does not group but divides by 1000, giving
    // 1234.567 and so 1,235. Two of them divide by a million in the next row.
    QTest::newRow("scaling comma") << "#,##0," << 1234567.0 << "1,235";
    QTest::newRow("two scaling commas") << "0,,.0" << 123456789.0 << "123.5";
    QTest::newRow("scientific") << "0.00E+00" << 12345.0 << "1.23E+04";
    QTest::newRow("scientific small") << "0.00E+00" << 0.00012345 << "1.23E-04";
    QTest::newRow("scientific E- hides plus") << "0.0E-0" << 1234.0 << "1.2E3";
    QTest::newRow("scientific lower case") << "0.0e+00" << 1234.0 << "1.2e+03";
    // 9.999 rounds to 10.00, which has one integer digit too many, so the mantissa goes back to
    // 1.00 and the exponent rises by one.
    QTest::newRow("scientific rounding carries") << "0.00E+00" << 9.999 << "1.00E+01";
    // Two integer placeholders take two digits before the point, so the exponent is 3: 12.345E+03,
    // rounded to 12.35.
    QTest::newRow("scientific two integer digits") << "00.00E+00" << 12345.0 << "12.35E+03";
    QTest::newRow("scientific zero") << "0.00E+00" << 0.0 << "0.00E+00";
    QTest::newRow("E without sign is literal") << "0E" << 5.0 << "5E";
    QTest::newRow("quoted literal") << "0\" files\"" << 3.0 << "3 files";
    QTest::newRow("quoted placeholders are literal") << "\"0#,.\"0" << 3.0 << "0#,.3";
    QTest::newRow("escaped placeholder") << "\\00" << 3.0 << "03";
    // Semicolons part the sections for positive, negative and zero values. A negative section gets
    // the value without its sign, as the brackets in the next row stand for the minus.
    QTest::newRow("two sections positive") << "0;(0)" << 5.0 << "5";
    QTest::newRow("two sections negative without minus") << "0;(0)" << -5.0 << "(5)";
    QTest::newRow("two sections zero uses first") << "0;(0)" << 0.0 << "0";
    QTest::newRow("three sections zero") << "0;(0);\"zero\"" << 0.0 << "zero";
    // The section is chosen by the value itself, not by what it rounds to, so 0.2 is shown as "0"
    // and not as "zero".
    QTest::newRow("zero section only for exact zero") << "0;(0);\"zero\"" << 0.2 << "0";
    // An empty section hands over to the first one, and the minus then has to come back because no
    // section of its own expresses it.
    QTest::newRow("empty negative section uses first") << "0.0;;\"zero\"" << -2.0 << "-2.0";
    QTest::newRow("empty zero section uses first") << "0.0;(0);" << 0.0 << "0.0";
    QTest::newRow("fourth section ignored") << "0;(0);\"zero\";\"null\"" << 0.0 << "zero";
    QTest::newRow("empty format") << "" << 1234.5 << "1234.5";
    QTest::newRow("empty format negative") << "" << -0.25 << "-0.25";
    QTest::newRow("empty format fifteen digits") << "" << 0.1 + 0.2 << "0.3";
    // Without a format, numbers this large or, in the next row, this small switch to an exponent
    // of at least two digits.
    QTest::newRow("empty format large") << "" << 1e20 << "1E+20";
    QTest::newRow("empty format small") << "" << 0.00001 << "1E-05";
    // Named formats are recognised in any case.
    QTest::newRow("General Number") << "general number" << 1234567.0 << "1234567";
    QTest::newRow("Fixed") << "Fixed" << 1234.567 << "1234.57";
    QTest::newRow("Standard") << "Standard" << 1234.567 << "1,234.57";
    QTest::newRow("Percent") << "Percent" << 0.5 << "50.00%";
    QTest::newRow("Scientific") << "Scientific" << 1234.0 << "1.23E+03";
    QTest::newRow("Currency") << "Currency" << 1234.565 << QString::fromUtf8("£1,234.57");
    QTest::newRow("Currency negative") << "Currency" << -2.0 << QString::fromUtf8("(£2.00)");
    QTest::newRow("Yes/No") << "Yes/No" << 3.0 << "Yes";
    QTest::newRow("True/False") << "True/False" << 0.0 << "False";
    QTest::newRow("On/Off") << "on/off" << -1.0 << "On";
    // A date code makes the number a serial: days counted from 30 December 1899, with the fraction
    // as the time of day.
    QTest::newRow("number as date serial") << "dd/mm/yyyy" << 37611.0 << "21/12/2002";
    QTest::newRow("serial fraction is time") << "hh:nn:ss" << 0.75 << "18:00:00";
    // The value is about a thousandth of a second short of day 2, so rounding must carry into the
    // date as well: 1 January 1900 at midnight, not the 31st with 24:00:00.
    QTest::newRow("serial rounds to the second") << "dd hh:nn:ss" << 1.99999999 << "01 00:00:00";
    // For a negative serial the whole part counts days back and the fraction still counts forward
    // from midnight: -1 is 29 December and .25 is 06:00.
    QTest::newRow("negative serial") << "dd/mm/yyyy hh:nn" << -1.25 << "29/12/1899 06:00";
    // No calendar date lies that many days away, so the value is shown as a plain number.
    QTest::newRow("serial out of range") << "dd/mm/yyyy" << 1e10 << "10000000000";
    QTest::newRow("serial General Date") << "General Date" << 37611.5 << "21/12/2002 12:00:00";
}

void TestVarFormat::numbers()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The parsed object and the one-call function take their arguments in opposite order and must
    // agree.
    QCOMPARE(FormatString(format).number(value), expected);
    QCOMPARE(formatNumber(value, format), expected);
}

void TestVarFormat::dates_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");

    // A Saturday afternoon, for the 12-hour clock and the last weekday; the next value, just after
    // midnight, covers hour 0 shown as 12.
    const QDateTime dec21(QDate(2002, 12, 21), QTime(14, 5, 9));
    const QDateTime morning(QDate(2002, 12, 21), QTime(0, 7, 3));
    // 30 December 1899 is serial 0, so this value stands for a time without a date.
    const QDateTime timeOnly(QDate(1899, 12, 30), QTime(14, 5));
    const QDateTime dateOnly(QDate(2002, 12, 21), QTime(0, 0));

    QTest::newRow("default date") << "dd/mm/yyyy" << dateOnly << "21/12/2002";
    QTest::newRow("default time") << "HH:MM" << timeOnly << "14:05";
    QTest::newRow("zero date in a time format") << "dd/mm/yyyy HH:MM" << timeOnly << "30/12/1899 14:05";
    QTest::newRow("short codes") << "d/m/yy h:n:s" << morning << "21/12/02 0:7:3";
    QTest::newRow("names") << "ddd dddd mmm mmmm" << dec21 << "Sat Saturday Dec December";
    QTest::newRow("letters any case") << "DD-Mm-YYYY" << dec21 << "21-12-2002";
    // m is ambiguous: it means minutes only after an hour code, and the month otherwise. The
    // seconds that follow do not change that, so this gives 12 for December.
    QTest::newRow("mm before seconds is the month") << "mm:ss" << dec21 << "12:09";
    QTest::newRow("mm after seconds is the month") << "hh:nn:ss mm" << dec21 << "14:05:09 12";
    // Another date code between the hour and mm ends the link to the hour; quoted text, as in the
    // next row, does not.
    QTest::newRow("mm after a day is the month") << "h dd mm" << dec21 << "14 21 12";
    QTest::newRow("mm after hour across text") << "h \"h\" mm" << dec21 << "14 h 05";
    QTest::newRow("m alone is month") << "m" << dec21 << "12";
    QTest::newRow("nn minutes") << "hh:nn:ss" << dec21 << "14:05:09";
    QTest::newRow("12-hour AM/PM") << "hh:nn AM/PM" << dec21 << "02:05 PM";
    QTest::newRow("am/pm keeps case") << "h am/pm" << morning << "12 am";
    QTest::newRow("A/P") << "hA/P" << dec21 << "2P";
    QTest::newRow("a/p") << "ha/p" << morning << "12a";
    QTest::newRow("AMPM locale text") << "h AMPM" << dec21 << "2 pm";
    QTest::newRow("weekday Sunday is 1") << "w" << dec21 << "7";
    // Weeks begin on Sunday and week 1 is the one with 1 January. In 2002 that was a Tuesday, so
    // week 2 began on 6 January and 21 December falls in week 51.
    QTest::newRow("week of year") << "ww" << dec21 << "51";
    // 1 January 2005 was a Saturday, so week 1 lasts a single day and the next row is already in
    // week 2.
    QTest::newRow("week 1 holds 1 January") << "ww" << QDateTime(QDate(2005, 1, 1), QTime(0, 0)) << "1";
    QTest::newRow("week 2 starts on Sunday") << "ww" << QDateTime(QDate(2005, 1, 2), QTime(0, 0)) << "2";
    QTest::newRow("quarter and day of year") << "q y" << dec21 << "4 355";
    QTest::newRow("short and long date")
        << "ddddd|dddddd" << dec21 << "21/12/2002|Saturday, 21 December 2002";
    QTest::newRow("ttttt") << "ttttt" << dec21 << "14:05:09";
    // The code c leaves out the part that is zero: midnight gives only the date, serial day 0 only
    // the time, as the next two rows show.
    QTest::newRow("c date and time") << "c" << dec21 << "21/12/2002 14:05:09";
    QTest::newRow("c date only") << "c" << dateOnly << "21/12/2002";
    QTest::newRow("c time only") << "c" << timeOnly << "14:05:00";
    QTest::newRow("empty format") << "" << dec21 << "21/12/2002 14:05:09";
    QTest::newRow("few t are literal") << "tt" << dec21 << "tt";
    QTest::newRow("quoted codes") << "\"dd\" dd" << dec21 << "dd 21";
    QTest::newRow("escaped code") << "\\d d" << dec21 << "d 21";
    // A QDateTime is cut to its second, unlike a serial number, which is rounded to the nearest
    // one.
    QTest::newRow("milliseconds dropped")
        << "ss" << QDateTime(QDate(2002, 12, 21), QTime(1, 2, 3, 999)) << "03";
    QTest::newRow("Long Date") << "Long Date" << dec21 << "Saturday, 21 December 2002";
    QTest::newRow("Medium Date") << "medium date" << dec21 << "21-Dec-02";
    QTest::newRow("Short Date") << "Short Date" << dec21 << "21/12/2002";
    QTest::newRow("Long Time") << "Long Time" << dec21 << "14:05:09";
    QTest::newRow("Medium Time") << "Medium Time" << dec21 << "02:05 pm";
    QTest::newRow("Short Time") << "Short Time" << dec21 << "14:05";
    // Digit placeholders turn the date into its serial: day 37611, and noon as half a day.
    QTest::newRow("date as serial number")
        << "0.00" << QDateTime(QDate(2002, 12, 21), QTime(12, 0)) << "37611.50";
    // 14:05 is 845 of 1440 minutes, 0.5868, rounded to 0.587.
    QTest::newRow("time as serial number") << "0.000" << timeOnly << "0.587";
    // The reverse of the negative serial among the numbers: day -1 with a quarter of a day gives
    // -1.25.
    QTest::newRow("date before zero as serial")
        << "0.00" << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << "-1.25";
    QTest::newRow("General Number of a date") << "General Number" << dateOnly << "37611";
    // An invalid QDateTime is treated as serial 0, so the text is still a complete date.
    QTest::newRow("invalid date is zero") << "dd/mm/yyyy hh:nn" << QDateTime() << "30/12/1899 00:00";
}

void TestVarFormat::dates()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatString(format).dateTime(value), expected);
    QCOMPARE(formatDateTime(value, format), expected);
}

void TestVarFormat::robustness_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values that are not finite have no digits to place, so their names appear whatever the
    // format, a date format included.
    QTest::newRow("NaN") << "###,##0" << nan << "NaN";
    QTest::newRow("infinity") << "0.00" << inf << "Infinity";
    QTest::newRow("minus infinity") << "0.00" << -inf << "-Infinity";
    QTest::newRow("NaN as date") << "dd/mm/yyyy" << nan << "NaN";
    // The open quote swallows the semicolon too, so this is one section and the negative rules do
    // not come in.
    QTest::newRow("unclosed quote is literal to the end") << "0\"a;b" << 5.0 << "5a;b";
    QTest::newRow("lone backslash at the end is dropped") << "0\\" << 5.0 << "5";
    // With no digit placeholder there is nothing to group or scale, so the commas are plain text.
    QTest::newRow("only commas are literal") << ",,," << 5.0 << ",,,";
    QTest::newRow("only literals") << "KB" << 5.0 << "KB";
    QTest::newRow("only literals negative") << "KB" << -5.0 << "-KB";
    // A quoted empty text is a section that prints nothing. Only a section without any characters
    // falls back to the first.
    QTest::newRow("empty quotes are no empty section") << "0;\"\"" << -5.0 << "";
    QTest::newRow("only a point") << "." << 5.0 << "5.";
    // All sections are empty, so the value is shown as with an empty format, minus included.
    QTest::newRow("only semicolons") << ";;;;;" << -5.0 << "-5";
    QTest::newRow("many sections") << "0;(0);z;n;x;y" << -3.0 << "(3)";
    QTest::newRow("400 zeros") << QString(400, '0') << 7.0 << QString(399, '0') + '7';
    QTest::newRow("1e300 with 0") << "0" << 1e300 << '1' + QString(300, '0');
    QTest::newRow("1e300 scientific") << "0.0E+0" << 1e300 << "1.0E+300";
    QTest::newRow("1e-300 scientific") << "0.0E-0" << 1e-300 << "1.0E-300";
    // Fifteen significant digits, then zeros up to the 309 digits of the largest double.
    QTest::newRow("largest double") << "0" << std::numeric_limits<double>::max()
                                    << "179769313486232" + QString(294, '0');
    QTest::newRow("smallest denormal") << "0.00" << 5e-324 << "0.00";
    // Each sign multiplies by 100, so three turn 1 into 1000000, and all three are printed.
    QTest::newRow("many percent signs") << "0%%%" << 1.0 << "1000000%%%";
    // Each comma divides by 1000. Six bring 1e18 down to 1, and the rest take it to where it
    // rounds to zero.
    QTest::newRow("scaling away everything") << "0,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,," << 1e18 << "0";
    QTest::newRow("exponent sign without digits") << "0E+" << 1234.0 << "1E+3";
    // The marker alone makes this a date format, so 0.75 is 18:00 and gives PM.
    QTest::newRow("AM/PM without hour") << "AM/PM" << 0.75 << "PM";
    QTest::newRow("partial am marker is literal") << "hh a/" << 0.75 << "18 a/";
}

void TestVarFormat::robustness()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    const FormatString parsed(format);
    QCOMPARE(parsed.number(value), expected);
    // The same formats applied to a date must not fail either.
    parsed.dateTime(QDateTime(QDate(2002, 12, 21), QTime(14, 5)));
}

// The repeated characters aim at parsing that recurses or rescans for each one, which would
// overflow the stack or take very long at this size.
void TestVarFormat::longFormats()
{
    // Ten thousand characters of each kind parse and apply in one pass.
    const QString digits(10000, '0');
    QCOMPARE(FormatString(digits).number(12.0), QString(9998, '0') + "12");
    QCOMPARE(FormatString("0." + digits).number(0.5), "0.5" + QString(9999, '0'));
    QCOMPARE(FormatString(QString(10000, ',')).number(1.0), QString(10000, ','));
    // Ten thousand empty sections act as an empty format.
    QCOMPARE(FormatString(QString(10000, ';')).number(-2.0), "-2");
    // The quotes pair up into 5000 empty texts, so nothing is printed.
    QCOMPARE(FormatString(QString(10000, '"')).number(1.0), "");
    // Each backslash escapes the one after it, which leaves half of them.
    QCOMPARE(FormatString(QString(10000, '\\')).number(1.0), QString(5000, '\\'));
    // Zero is used because a factor of 100 for each sign would take any other value far beyond the
    // range of a double.
    QCOMPARE(FormatString(QString(10000, '%')).number(0.0), QString(10000, '%'));

    QString mixed;
    while (mixed.size() < 10000)
        mixed += "dd/mm/yyyy hh:nn:ss AM/PM \"q\" ";
    const QString dated = FormatString(mixed).dateTime(QDateTime(QDate(2002, 12, 21), QTime(14, 5)));
    // Only the start is compared, up to the date of the second repeat, which shows that the format
    // goes on after the first.
    QVERIFY(dated.startsWith("21/12/2002 02:05:00 PM q 21/12/2002"));

    QString unbalanced = "0";
    while (unbalanced.size() < 10000)
        unbalanced += "#,\"0.E+\\";
    // The pieces open quotes and escapes that fall differently at each repeat. No exact text is
    // expected, only that something comes out.
    QVERIFY(!FormatString(unbalanced).number(-123456.789).isEmpty());
}

void TestVarFormat::otherLocale()
{
    // Separators and names are read when the format is parsed.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const FormatString number("#,##0.00");
    const FormatString date("dd/mm/yyyy hh:nn mmmm");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(number.number(1234567.891), "1.234.567,89");
    QCOMPARE(date.dateTime(QDateTime(QDate(2002, 12, 21), QTime(14, 5))), "21.12.2002 14:05 Dezember");
    // A format parsed after the switch follows the new locale. The switch above also restores what
    // initTestCase set.
    QCOMPARE(FormatString("#,##0.00").number(1234567.891), "1,234,567.89");
}

QTEST_GUILESS_MAIN(TestVarFormat)
#include "tst_varformat.moc"
