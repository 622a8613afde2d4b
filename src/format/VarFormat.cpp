// The format-string language: a format is parsed once into sections of items (FormatParsing.cpp),
// then applied to numbers (NumberFormatting.cpp) and dates (DateFormatting.cpp) without further
// parsing. Here: which section a value takes, and the public interface.
#include "VarFormat.h"

#include "format/FormatParts.h"

#include <cmath>
#include <memory>

using namespace FormatParts;

// Needs at least one section, since the first is the fallback in every case. The returned pointer
// refers into sections, so it holds only while that vector is unchanged. The choice uses the value
// before any rounding.
FormatString::Compiled::Choice FormatString::Compiled::choose(double value) const
{
    const size_t n = sections.size();
    if (value < 0) {
        // A section written for negatives carries its own sign, so no minus is added: with
        // "0;(0)", -5 is rendered from its magnitude as (5). If that section is empty, the first
        // one is used with a minus.
        if (n >= 2 && sections[1].kind != Section::Kind::Empty)
            return {&sections[1], false};
        return {&sections[0], true};
    }
    if (value == 0 && n >= 3 && sections[2].kind != Section::Kind::Empty)
        return {&sections[2], false};
    return {&sections[0], false};
}

QString FormatString::Compiled::number(double value) const
{
    // NaN and infinities must leave here: toDecimalDigits finds no digits in them, so a number
    // section would show them as zero.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const Choice choice = choose(value);
    const Section& s = *choice.section;
    switch (s.kind) {
    case Section::Kind::Number: {
        QString out;
        renderNumber(s, std::fabs(value), choice.minus, out);
        return out;
    }
    case Section::Kind::Date:
        // The signed serial is passed on, so choice.minus plays no part here.
        return dateFromSerial(s, value);
    case Section::Kind::Boolean:
        return value != 0 ? s.trueText : s.falseText;
    case Section::Kind::Empty:
    case Section::Kind::GeneralNumber:
        break;
    }
    return generalNumber(value);
}

QString FormatString::Compiled::dateTime(QDate date, QTime time) const
{
    if (!date.isValid())
        date = kZeroDate;
    // Milliseconds go before the serial is computed, so that number and date sections work from
    // the same whole second.
    time = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    const qint64 days = kZeroDate.daysTo(date);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // The time of day moves a negative serial away from zero: 29 December 1899 06:00 has days = -1
    // and fraction = 0.25, giving -1.25, not -0.75.
    const double serial = days >= 0 ? double(days) + fraction : double(days) - fraction;

    const Choice choice = choose(serial);
    const Section& s = *choice.section;
    QString out;
    switch (s.kind) {
    case Section::Kind::Date:
        renderDate(s, date, time, out);
        return out;
    case Section::Kind::Empty:
        // An empty section falls back to the general date here, whereas number() falls back to the
        // general number.
        appendGeneralDate(date, time, out);
        return out;
    case Section::Kind::Number:
        renderNumber(s, std::fabs(serial), choice.minus, out);
        return out;
    case Section::Kind::Boolean:
        return serial != 0 ? s.trueText : s.falseText;
    case Section::Kind::GeneralNumber:
        break;
    }
    return generalNumber(serial);
}

FormatString::FormatString() : FormatString(QString()) {}

FormatString::FormatString(const QString& format) : m_source(format)
{
    auto compiled = std::make_shared<Compiled>();
    compiled->parse(format);
    // Held as const from here on, because copies of the FormatString share this one parsed form.
    m_compiled = std::move(compiled);
}

FormatString::~FormatString() = default;
// Declaring the copy operations suppresses implicit moves, so even a moved-from object keeps its
// parsed form and m_compiled can be used without a null check.
FormatString::FormatString(const FormatString&) = default;
FormatString& FormatString::operator=(const FormatString&) = default;

const QString& FormatString::source() const
{
    return m_source;
}

QString FormatString::number(double value) const
{
    return m_compiled->number(value);
}

QString FormatString::dateTime(const QDateTime& value) const
{
    // An invalid value is replaced as a whole; the overload below replaces an invalid date or time
    // separately.
    if (!value.isValid())
        return m_compiled->dateTime(kZeroDate, QTime(0, 0));
    return m_compiled->dateTime(value.date(), value.time());
}

QString FormatString::dateTime(QDate date, QTime time) const
{
    return m_compiled->dateTime(date, time);
}

QString formatNumber(double value, const QString& format)
{
    // Parses on every call; FormatCache avoids that when the same format repeats.
    return FormatString(format).number(value);
}

QString formatDateTime(const QDateTime& value, const QString& format)
{
    return FormatString(format).dateTime(value);
}
