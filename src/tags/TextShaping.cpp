// PadText, the two case functions and the reading of numbers from text.

#include "TextShaping.h"

#include "text/NumberText.h"

namespace {

// Characters are code points: a surrogate pair is one character, and a lone surrogate counts as
// one too, so that nothing is ever cut in half.
qsizetype characterLength(const QString& text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// The character at a UTF-16 position as a code point.
char32_t characterAt(const QString& text, qsizetype at, qsizetype length)
{
    return length == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
}

// Replaces the character at a position by its simple case mapping and gives the position after it.
qsizetype mapCharacter(QString& text, qsizetype at, char32_t (*map)(char32_t))
{
    const qsizetype length = characterLength(text, at);
    const char32_t from = characterAt(text, at, length);
    const char32_t to = map(from);
    if (to != from) {
        const QString mapped = QString::fromUcs4(&to, 1);
        text.replace(at, length, mapped);
        return at + mapped.size();
    }
    return at + length;
}

char32_t upper(char32_t c)
{
    return QChar::toUpper(c);
}

char32_t lower(char32_t c)
{
    return QChar::toLower(c);
}

} // namespace

QString PadText(const QString& text, int width)
{
    if (width <= 0)
        return text;
    qsizetype at = 0, count = 0;
    while (at < text.size() && count < width) {
        at += characterLength(text, at);
        ++count;
    }
    if (at < text.size())
        return text.left(at);
    return count < width ? text + QString(width - count, QLatin1Char(' ')) : text;
}

QString InitialCaps(QString& text)
{
    // The first character and every character right after a space; only a space starts a word.
    bool raise = true;
    for (qsizetype at = 0; at < text.size();) {
        const bool space = text[at] == QLatin1Char(' ');
        at = raise ? mapCharacter(text, at, upper) : at + characterLength(text, at);
        raise = space;
    }
    return text;
}

QString AlternateCaps(QString& text)
{
    // Characters at odd positions (1, 3, 5, ...) lower case, at even ones upper case.
    bool odd = true;
    for (qsizetype at = 0; at < text.size(); odd = !odd)
        at = mapCharacter(text, at, odd ? lower : upper);
    return text;
}

std::optional<int> widthNumber(const QString& text)
{
    const std::optional<qint64> value = DecimalNumber::leading(text).roundedHalfEven(-32768, 32767);
    if (!value)
        return std::nullopt;
    return int(*value);
}
