// Numbers shown through a parsed number section: exact decimal rounding, placeholders, grouping,
// scaling, percent and exponents, and the General Number form.

#include "format/FormatParts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace FormatParts;

namespace {

// A non-negative decimal number 0.d1d2d3... x 10^point; no digits means zero.
struct Decimal {
    char digits[32];
    int count = 0;
    int point = 0;

    char at(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    bool isZero() const { return count == 0; }

    // Keeps the first `keep` digits, rounding half away from zero.
    void roundAt(int keep)
    {
        if (keep >= count)
            return;
        if (keep < 0) {
            count = 0;
            point = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++point;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        while (count > 0 && digits[count - 1] == '0')
            --count;
        if (count == 0)
            point = 0;
    }
};

// The shortest decimal form that reads back as the same double, so that rounding works on the
// digits the user sees (1.005 rounds to 1.01) and no magnitude overflows.
Decimal toDecimalDigits(double magnitude, int precision)
{
    Decimal d;
    if (!(magnitude > 0))
        return d;
    char buf[64];
    const auto result =
        precision < 0
            ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
    const char* p = buf;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < int(sizeof d.digits))
            d.digits[d.count++] = *p;
    }
    int exponent = 0;
    if (p < result.ptr) {
        ++p;
        const bool negative = p < result.ptr && *p == '-';
        if (p < result.ptr && (*p == '-' || *p == '+'))
            ++p;
        std::from_chars(p, result.ptr, exponent);
        if (negative)
            exponent = -exponent;
    }
    d.point = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

Decimal toDecimal(double magnitude)
{
    // A shortest form longer than the digits a value keeps is no decimal the user wrote: it is
    // rounded from the exact value, once, so that no digit is rounded twice.
    const Decimal shortest = toDecimalDigits(magnitude, -1);
    if (shortest.count <= kSignificantDigits)
        return shortest;
    return toDecimalDigits(magnitude, int(sizeof shortest.digits) - 2);
}

} // namespace

void FormatParts::appendNumber(QString& out, qint64 value, int minDigits)
{
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    if (value < 0)
        out += u'-';
    for (int pad = minDigits - int(result.ptr - buf); pad > 0; --pad)
        out += u'0';
    for (const char* p = buf; p < result.ptr; ++p)
        out += QChar(char16_t(*p));
}

// Up to 15 significant digits; plain below 1E+15 and down to 0.0001, otherwise scientific.
QString FormatString::Compiled::generalNumber(double value) const
{
    Decimal d = toDecimal(std::fabs(value));
    d.roundAt(kSignificantDigits);
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    if (value < 0)
        out += minus;
    const int exponent = d.point - 1;
    if (exponent >= 15 || exponent < -4) {
        out += QChar(char16_t(d.digits[0]));
        if (d.count > 1) {
            out += decimalSep;
            for (int i = 1; i < d.count; ++i)
                out += QChar(char16_t(d.digits[i]));
        }
        out += u'E';
        out += exponent < 0 ? u'-' : u'+';
        appendNumber(out, std::abs(exponent), 2);
        return out;
    }
    if (d.point <= 0) {
        out += u'0';
        out += decimalSep;
        for (int i = d.point; i < 0; ++i)
            out += u'0';
        for (int i = 0; i < d.count; ++i)
            out += QChar(char16_t(d.digits[i]));
        return out;
    }
    for (int i = 0; i < d.point; ++i)
        out += QChar(char16_t(d.at(i)));
    if (d.count > d.point) {
        out += decimalSep;
        for (int i = d.point; i < d.count; ++i)
            out += QChar(char16_t(d.digits[i]));
    }
    return out;
}

void FormatString::Compiled::renderNumber(const Section& s, double magnitude, bool minusSign,
                                          QString& out) const
{
    // A value has 15 significant digits in this language: digits beyond them are rounded away
    // before the format places the rest.
    // Rounded once, to the fewer of those digits and the places the format shows.
    Decimal d = toDecimal(magnitude);
    if (!d.isZero())
        d.point += s.shift;
    int exponent = 0;
    if (s.scientific) {
        if (!d.isZero()) {
            exponent = d.point - s.intCount;
            d.point = s.intCount;
        }
        d.roundAt(std::min(kSignificantDigits, d.point + s.fracCount));
        if (!d.isZero() && d.point > s.intCount) { // 9.99 rounded up to 10.0
            d.point = s.intCount;
            ++exponent;
        }
    } else {
        d.roundAt(std::min(kSignificantDigits, d.point + s.fracCount));
    }

    const int intDigits = d.isZero() ? 0 : std::max(d.point, 0);
    const int shown = std::max(intDigits, s.intMin);
    const int fracShown = std::min(s.fracCount, std::max(d.isZero() ? 0 : d.count - d.point, s.fracMin));

    char expDigits[12];
    int expLength = 0;
    if (s.scientific) {
        const auto result = std::to_chars(expDigits, expDigits + sizeof expDigits, std::abs(exponent));
        expLength = exponent == 0 ? 0 : int(result.ptr - expDigits);
    }
    const int expShown = std::max({expLength, s.expMin, 1});

    // Every character is written into a buffer sized for the largest possible result.
    const qsizetype groupLen = s.grouping ? groupSep.size() : 0;
    const qsizetype bound = minus.size() + s.literalChars + (qsizetype(shown) + intDigits) * (1 + groupLen) +
                            decimalSep.size() + s.fracCount + 2 + qsizetype(s.expCount) + expShown;
    const qsizetype start = out.size();
    out.resize(start + bound);
    QChar* const begin = out.data() + start;
    QChar* p = begin;
    auto put = [&p](const QString& text) {
        std::copy(text.constData(), text.constData() + text.size(), p);
        p += text.size();
    };
    auto putInt = [&](int k) {
        *p++ = QChar(char16_t(d.at(d.point - 1 - k)));
        if (s.grouping && k > 0 && k % 3 == 0)
            put(groupSep);
    };
    auto putExp = [&](int k) { *p++ = QChar(char16_t(k < expLength ? expDigits[expLength - 1 - k] : '0')); };

    if (minusSign)
        put(minus);
    for (const Item& item : s.items) {
        switch (item.code) {
        case Code::Literal:
            put(item.text);
            break;
        case Code::IntDigit:
            if (item.flag) {
                for (int k = shown - 1; k >= item.pos; --k)
                    putInt(k);
            } else if (item.pos < shown) {
                putInt(item.pos);
            }
            break;
        case Code::IntBlock:
            for (int k = intDigits - 1; k >= 0; --k)
                putInt(k);
            break;
        case Code::Point:
            put(decimalSep);
            break;
        case Code::FracDigit:
            if (item.pos < fracShown)
                *p++ = QChar(char16_t(d.at(d.point + item.pos)));
            break;
        case Code::Exponent:
            put(item.text);
            if (exponent < 0)
                *p++ = u'-';
            else if (item.flag)
                *p++ = u'+';
            if (s.expCount == 0) { // no exponent placeholders: the digits follow the sign
                for (int k = expShown - 1; k >= 0; --k)
                    putExp(k);
            }
            break;
        case Code::ExpDigit:
            if (item.flag) {
                for (int k = expShown - 1; k >= item.pos; --k)
                    putExp(k);
            } else if (item.pos < expShown) {
                putExp(item.pos);
            }
            break;
        default:
            break;
        }
    }
    Q_ASSERT(p - begin <= bound);
    out.resize(start + (p - begin));
}
