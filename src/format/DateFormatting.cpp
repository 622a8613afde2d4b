// Dates and times shown through a parsed date section, and numbers read as date serials.

#include "format/FormatParts.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

using namespace FormatParts;

namespace {

// Handles 0 to 99 itself, so 7 gives "07"; a value outside that range goes to appendNumber
// instead.
void appendTwoDigits(QString& out, int value)
{
    if (value >= 0 && value < 100) {
        out += QChar(char16_t('0' + value / 10));
        out += QChar(char16_t('0' + value % 10));
    } else {
        appendNumber(out, value, 2);
    }
}

} // namespace

// A time on kZeroDate is shown alone, even at midnight, and a midnight on another day shows the
// date alone. Through dateFromSerial, 0.25 therefore prints just 06:00, 2 prints just 1 January
// 1900, and 2.25 prints both, in the locale's patterns.
void FormatString::Compiled::appendGeneralDate(QDate date, QTime time, QString& out) const
{
    const bool midnight = time.msecsSinceStartOfDay() == 0;
    if (date == kZeroDate) {
        out += locale.toString(time, longTimePattern);
    } else {
        out += locale.toString(date, shortDatePattern);
        if (!midnight) {
            out += u' ';
            out += locale.toString(time, longTimePattern);
        }
    }
}

// Appends the items in the order parseDateSection left them. The date must be valid: for an
// invalid one month and dayOfWeek() are 0, and the name tables would be read at index -1.
void FormatString::Compiled::renderDate(const Section& s, QDate date, QTime time, QString& out) const
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const int hour = time.hour();
    for (const Item& item : s.items) {
        switch (item.code) {
        case Code::Literal:
            out += item.text;
            break;
        case Code::Day:
            appendNumber(out, day, 1);
            break;
        case Code::Day2:
            appendTwoDigits(out, day);
            break;
        case Code::DayAbbr:
            // Qt numbers Monday 1 to Sunday 7, so entry 0 of the table is Monday. parseDateSection
            // has filled the tables for any section that holds a name code.
            out += dayShort[date.dayOfWeek() - 1];
            break;
        case Code::DayName:
            out += dayLong[date.dayOfWeek() - 1];
            break;
        case Code::ShortDate:
            out += locale.toString(date, shortDatePattern);
            break;
        case Code::LongDate:
            out += locale.toString(date, longDatePattern);
            break;
        case Code::Weekday:
            // Turns Qt's Monday-first number into a Sunday-first one: Sunday is 7 % 7 + 1 = 1,
            // Saturday is 6 % 7 + 1 = 7.
            appendNumber(out, date.dayOfWeek() % 7 + 1, 1);
            break;
        case Code::Week: {
            // Weeks start on Sunday; the week holding 1 January is week 1.
            const int firstWeekday = QDate(year, 1, 1).dayOfWeek() % 7;
            // With 1 January on a Wednesday firstWeekday is 3: Saturday the 4th gives (3 + 3) / 7
            // + 1 = 1, and Sunday the 5th gives (4 + 3) / 7 + 1 = 2.
            appendNumber(out, (date.dayOfYear() - 1 + firstWeekday) / 7 + 1, 1);
            break;
        }
        case Code::Month:
            appendNumber(out, month, 1);
            break;
        case Code::Month2:
            appendTwoDigits(out, month);
            break;
        case Code::MonthAbbr:
            out += monthShort[month - 1];
            break;
        case Code::MonthName:
            out += monthLong[month - 1];
            break;
        case Code::Quarter:
            appendNumber(out, (month - 1) / 3 + 1, 1);
            break;
        case Code::DayOfYear:
            appendNumber(out, date.dayOfYear(), 1);
            break;
        case Code::Year2:
            appendTwoDigits(out, std::abs(year) % 100);
            break;
        case Code::Year4:
            appendNumber(out, year, 4);
            break;
        case Code::Hour:
        case Code::Hour2: {
            // On the twelve-hour clock 0 and 12 both show as 12, and 13 as 1. The flag belongs to
            // the whole section, so an hour placed before the AM/PM marker follows it too.
            const int h = s.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            if (item.code == Code::Hour2)
                appendTwoDigits(out, h);
            else
                appendNumber(out, h, 1);
            break;
        }
        case Code::Minute:
            appendNumber(out, time.minute(), 1);
            break;
        case Code::Minute2:
            appendTwoDigits(out, time.minute());
            break;
        case Code::Second:
            appendNumber(out, time.second(), 1);
            break;
        case Code::Second2:
            appendTwoDigits(out, time.second());
            break;
        case Code::LongTime:
            out += locale.toString(time, longTimePattern);
            break;
        case Code::AmPm:
            out += hour < 12 ? item.text : item.text2;
            break;
        case Code::GeneralDate:
            appendGeneralDate(date, time, out);
            break;
        default:
            break;
        }
    }
}

// A number read as a date: whole days since 30 December 1899, the fraction (of its magnitude, also
// for days before) the time of day, rounded to the second. Outside the years 100 to 9999 the number
// is shown as a General Number.
QString FormatString::Compiled::dateFromSerial(const Section& s, double serial) const
{
    // Written as a negated range test so that NaN, which fails every comparison, also takes this
    // way out.
    if (!(serial >= kMinSerial && serial < kMaxSerial))
        return generalNumber(serial);
    // Truncation goes toward zero, so -1.25 is day -1 with a fraction of 0.25: 29 December 1899 at
    // 06:00.
    const double days = std::trunc(serial);
    qint64 seconds = std::llround(std::fabs(serial - days) * 86400.0);
    QDate date = kZeroDate.addDays(qint64(days));
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.91 seconds and becomes 86400.
    // That is no valid time of day, so it turns into midnight of the next date.
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds = 0;
    }
    QString out;
    renderDate(s, date, QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)), out);
    return out;
}
