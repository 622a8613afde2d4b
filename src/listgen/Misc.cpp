// PadText, the two case functions and the reading of numbers from text.

#include "Misc.h"

#include <cmath>
#include <cstdlib>

QString PadText(const QString& text, int width)
{
    if (width <= 0 || text.size() == width)
        return text;
    if (text.size() < width)
        return text + QString(width - text.size(), QLatin1Char(' '));
    return text.left(width);
}

QString InitialCaps(QString& text)
{
    // Positions count from 1 as the words were always counted; only a space starts a word.
    auto raise = [&text](qsizetype position) {
        if (position >= 1 && position <= text.size())
            text[position - 1] = text[position - 1].toUpper();
    };
    qsizetype pos = text.indexOf(QLatin1Char(' ')) + 1;
    raise(1);
    while (pos > 0) {
        raise(pos + 1);
        pos = text.indexOf(QLatin1Char(' '), pos) + 1;
    }
    return text;
}

QString AlternateCaps(QString& text)
{
    for (qsizetype i = 0; i <= text.size(); i += 2) {
        if (i >= 1)
            text[i - 1] = text[i - 1].toUpper();
        if (i + 1 <= text.size())
            text[i] = text[i].toLower();
    }
    return text;
}

double leadingNumber(const QString& text)
{
    // Blanks are skipped wherever they stand, as the classic number reading did.
    QByteArray digits;
    bool seenDigit = false, seenPoint = false, seenExponent = false;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                                   text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        digits.append(char(text[i++].unicode()));
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r'))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(char(c.unicode()));
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExponent) {
            digits.append('.');
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') ||
                    c == QLatin1Char('D')) &&
                   seenDigit && !seenExponent) {
            // An exponent counts only when digits follow it.
            qsizetype j = i + 1;
            QByteArray exponent("e");
            if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
                exponent.append(char(text[j++].unicode()));
            if (j >= text.size() || !text[j].isDigit() || text[j].unicode() > 127)
                break;
            digits.append(exponent);
            seenExponent = true;
            i = j - 1;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    // strtod gives infinity for a number too large for a double, which no width range holds.
    return std::strtod(digits.constData(), nullptr);
}

std::optional<int> widthNumber(const QString& text)
{
    const double value = std::nearbyint(leadingNumber(text)); // rounds half to even by default
    if (!(value >= -32768.0 && value <= 32767.0))
        return std::nullopt;
    return int(value);
}
