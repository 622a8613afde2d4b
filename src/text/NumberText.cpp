// Reading numbers from text as exact decimal digits, free of the C library's locale.

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Exponents are kept far beyond any double, but bounded so that no sum of them overflows.
constexpr qint64 kExponentLimit = 1'000'000'000;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Only ASCII digits pass: QChar::isDigit would also take the digits of other scripts, which the
// subtraction of '0' and the cast to char in read() could not turn into values.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct Reading {
    bool negative = false;
    QByteArray mantissa; // every digit read, before and after the point
    qint64 pointAt = 0;  // digits before the point
    qint64 exponent = 0;
    bool sawDigit = false;
    qsizetype end = 0; // where reading stopped
};

// Scans one number from i on. Digits go into the mantissa without the point, whose place pointAt
// keeps: "12.5e3" gives mantissa "125", pointAt 2, exponent 3 and end 6. With blanksInside false a
// blank ends the reading like any other foreign character.
Reading read(QStringView text, qsizetype i, bool blanksInside)
{
    Reading r;
    auto skipBlanks = [&] {
        while (blanksInside && i < text.size() && isBlank(text[i]))
            ++i;
    };
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        r.negative = text[i++] == u'-';
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        skipBlanks();
        if (i >= text.size())
            break;
        const QChar c = text[i];
        if (isDigit(c)) {
            r.mantissa.append(char(c.unicode()));
            r.sawDigit = true;
            if (!seenPoint)
                ++r.pointAt;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && r.sawDigit) {
            // j looks ahead while i stays on the letter, so when no digit follows, reading ends
            // before it: "5e+" stops at 1, which leading() takes as 5 and whole() rejects.
            qsizetype j = i + 1;
            bool negativeExponent = false;
            if (j < text.size() && (text[j] == u'-' || text[j] == u'+'))
                negativeExponent = text[j++] == u'-';
            if (j >= text.size() || !isDigit(text[j]))
                break;
            qint64 exponent = 0;
            // Digits past the limit are still consumed. Clamping at each step keeps the product
            // near 10^10 at most, far inside qint64.
            for (; j < text.size() && isDigit(text[j]); ++j)
                exponent = std::min(kExponentLimit, exponent * 10 + (text[j].unicode() - u'0'));
            r.exponent = negativeExponent ? -exponent : exponent;
            i = j;
            break;
        } else {
            break;
        }
    }
    r.end = i;
    return r;
}

} // namespace

DecimalNumber DecimalNumber::leading(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const Reading r = read(text, i, true);
    DecimalNumber n;
    if (!r.sawDigit)
        return n;
    n.m_negative = r.negative;
    qsizetype first = 0;
    while (first < r.mantissa.size() && r.mantissa[first] == '0')
        ++first;
    qsizetype last = r.mantissa.size();
    while (last > first && r.mantissa[last - 1] == '0')
        --last;
    n.m_digits = r.mantissa.mid(first, last - first);
    // Each leading zero dropped moves the point one place left, while trailing zeros do not affect
    // it. "0.05" has mantissa "005", pointAt 1 and first 2, so it becomes digits "5" with exponent
    // -1, that is 0.5 x 10^-1.
    n.m_exponent = n.m_digits.isEmpty() ? 0 : r.pointAt - first + r.exponent;
    return n;
}

std::optional<DecimalNumber> DecimalNumber::whole(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // This pass only checks that the number reaches the end of the text. With no blanks inside,
    // leading() then reads exactly the same characters and normalizes the digits.
    const Reading r = read(trimmed, 0, false);
    if (!r.sawDigit || r.end != trimmed.size())
        return std::nullopt;
    return leading(trimmed);
}

std::optional<qint64> DecimalNumber::roundedHalfEven(qint64 lowest, qint64 highest) const
{
    quint64 magnitude = 0;
    if (!isZero()) {
        // More than 19 integer digits lies beyond every range a caller can ask for.
        if (m_exponent > 19)
            return std::nullopt;
        const qsizetype integerDigits = qsizetype(std::max<qint64>(m_exponent, 0));
        for (qsizetype k = 0; k < integerDigits; ++k) {
            // Places beyond the stored digits are the trailing zeros that leading() dropped: 1200
            // is held as "12" with exponent 4.
            const int digit = k < m_digits.size() ? m_digits[k] - '0' : 0;
            if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
                return std::nullopt;
            magnitude = magnitude * 10 + quint64(digit);
        }
        // The fraction is what follows the integer digits; when the number is below 0.1 its
        // first digit is a zero that m_digits does not hold.
        const qsizetype fractionStart = integerDigits;
        const bool belowTenth = m_exponent < 0;
        if (!belowTenth && fractionStart < m_digits.size()) {
            const char first = m_digits[fractionStart];
            const bool more = fractionStart + 1 < m_digits.size(); // trailing zeros were dropped
            // A lone 5 is an exact half and goes up only from an odd magnitude: 0.5 stays 0, 1.5
            // becomes 2, but 0.51 has more digits and becomes 1.
            if (first > '5' || (first == '5' && (more || (magnitude & 1))))
                ++magnitude;
        }
    }
    // A negative number that rounds to nothing, such as -0.4, is a plain 0 and is checked against
    // the range as such.
    if (magnitude == 0 || !isNegative()) {
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) || qint64(magnitude) < lowest ||
            qint64(magnitude) > highest)
            return std::nullopt;
        return qint64(magnitude);
    }
    // -magnitude, computed without overflowing for the smallest qint64.
    if (lowest >= 0 || magnitude > quint64(-(lowest + 1)) + 1)
        return std::nullopt;
    // For a magnitude of 2^63 this is -(2^63 - 1) - 1, the smallest qint64; casting the magnitude
    // itself would not fit.
    const qint64 value = -qint64(magnitude - 1) - 1;
    if (value > highest)
        return std::nullopt;
    return value;
}

double DecimalNumber::toDouble() const
{
    if (isZero())
        return 0.0;
    const double sign = isNegative() ? -1.0 : 1.0;
    // The value lies between 10^(m_exponent - 1) and 10^m_exponent, so the exponent alone settles
    // these cases, however many digits there are; doubles end near 1.8 x 10^308.
    if (m_exponent > 400)
        return sign * std::numeric_limits<double>::infinity();
    if (m_exponent < -400)
        return sign * 0.0;
    QByteArray text = "0." + m_digits + 'e' + QByteArray::number(m_exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), value);
    // from_chars leaves value untouched when out of range, both for too large and too small, so
    // the sign of the exponent tells which it was.
    if (result.ec == std::errc::result_out_of_range)
        value = m_exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return sign * value;
}

QString DecimalNumber::text() const
{
    if (isZero())
        return QStringLiteral("0");
    QString out;
    if (isNegative())
        out += u'-';
    const qsizetype count = m_digits.size();
    if (m_exponent > 60 || m_exponent < -30) {
        out += QLatin1Char(m_digits[0]);
        if (count > 1)
            out += u'.' + QString::fromLatin1(m_digits.mid(1));
        // The stored form has its point before the first digit and the printed one after it, hence
        // one less.
        const qint64 exponent = m_exponent - 1;
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QString::number(std::abs(exponent));
        return out;
    }
    if (m_exponent <= 0) {
        // With digits "123" and exponent -2 this gives "0." + "00" + "123".
        out += QStringLiteral("0.") + QString(qsizetype(-m_exponent), u'0') + QString::fromLatin1(m_digits);
        return out;
    }
    const qsizetype integerDigits = qsizetype(m_exponent);
    // Digits "125" print as "12.5" with exponent 2 and as "12500" with exponent 5.
    out += QString::fromLatin1(m_digits.left(integerDigits));
    if (integerDigits > count)
        out += QString(integerDigits - count, u'0');
    else if (integerDigits < count)
        out += u'.' + QString::fromLatin1(m_digits.mid(integerDigits));
    return out;
}
