#pragma once
// The parts that a format string is parsed into (sections of items), shared by the parser and
// by the number and date formatting that apply them. Inside the format library only.

#include "format/VarFormat.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <vector>

namespace FormatParts {

// Serial range of the dates a number can stand for: 1 January 100 to 31 December 9999.
constexpr double kMinSerial = -657434.0;
constexpr double kMaxSerial = 2958466.0; // exclusive
inline const QDate kZeroDate(1899, 12, 30);
// Every number is rounded to this many significant digits before a format shows it.
constexpr int kSignificantDigits = 15;

enum class Code : quint8 {
    Literal,
    // Number sections.
    IntDigit,  // integer placeholder; pos counts from the right
    IntBlock,  // where the integer digits go when the format has no integer placeholder
    Point,     // the decimal separator
    FracDigit, // decimal placeholder; pos counts from the left
    Exponent,  // "E+", "E-", "e+", "e-"
    ExpDigit,  // exponent placeholder; pos counts from the right
    // Date sections.
    Day,
    Day2,
    DayAbbr,
    DayName,
    ShortDate,
    LongDate,
    Weekday,
    Week,
    Month,
    Month2,
    MonthAbbr,
    MonthName,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    LongTime,
    AmPm,
    GeneralDate,
};

struct Item {
    Code code = Code::Literal;
    bool flag = false; // IntDigit, ExpDigit: the leftmost placeholder; Exponent: always show the sign
    int pos = 0;
    QString text;  // Literal; Exponent: the letter; AmPm: the morning text
    QString text2; // AmPm: the afternoon text
};

struct Section {
    enum class Kind : quint8 { Empty, Number, Date, GeneralNumber, Boolean };
    Kind kind = Kind::Empty;
    std::vector<Item> items;
    bool grouping = false;
    bool scientific = false;
    bool twelveHour = false;
    int intCount = 0;  // integer placeholders
    int fracCount = 0; // decimal placeholders
    int expCount = 0;  // exponent placeholders
    int intMin = 0;    // integer digits always shown (up to the leftmost "0")
    int fracMin = 0;   // decimals always shown (up to the rightmost "0")
    int expMin = 0;
    int shift = 0; // powers of ten: +2 per "%", -3 per scaling ","
    int literalChars = 0;
    QString trueText, falseText;
};

// One character of a format after quotes and backslashes are resolved.
struct Unit {
    char16_t ch;
    bool quoted;
};
struct Units : std::vector<Unit> {
    bool blank = true; // nothing at all was written between the semicolons
};

// Appends the decimal digits of value, with leading zeros up to minDigits.
void appendNumber(QString& out, qint64 value, int minDigits);

} // namespace FormatParts

// A format string parsed: FormatParsing.cpp fills it, NumberFormatting.cpp and DateFormatting.cpp
// apply it, VarFormat.cpp chooses the section for a value.
struct FormatString::Compiled {
    using Section = FormatParts::Section;
    using Units = FormatParts::Units;

    std::vector<Section> sections; // one to three
    QLocale locale;
    QString decimalSep, groupSep, minus, dateSep, timeSep;
    QString shortDatePattern, longDatePattern, longTimePattern;
    bool namesLoaded = false;
    QString monthShort[12], monthLong[12], dayShort[7], dayLong[7]; // days Monday first

    void readLocale();
    void parse(const QString& format);
    Section parseDateSection(const Units& u);

    QString number(double value) const;
    QString dateTime(QDate date, QTime time) const;

    QString generalNumber(double value) const;
    void renderNumber(const Section& s, double magnitude, bool minus, QString& out) const;
    void renderDate(const Section& s, QDate date, QTime time, QString& out) const;
    void appendGeneralDate(QDate date, QTime time, QString& out) const;
    QString dateFromSerial(const Section& s, double serial) const;

    struct Choice {
        const Section* section;
        bool minus;
    };
    Choice choose(double value) const;
};
