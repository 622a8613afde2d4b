// Control characters as the escapes that ls prints.

#include "TerminalText.h"

QString escapeControlCharacters(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        // A name's byte that is no UTF-8 (kept as U+DC80..U+DCFF) is shown as its octal escape.
        if (c.isSurrogate())
            u = (u >= 0xDC80 && u <= 0xDCFF) ? char16_t(u - 0xDC00) : char16_t(0xFFFD);
        if (u == 0xFFFD || (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F) && !c.isSurrogate())) {
            out += QChar(u);
            continue;
        }
        static constexpr char kLetters[] = "abtnvfr"; // 0x07 to 0x0D
        out += QLatin1Char('\\');
        if (u >= 0x07 && u <= 0x0D)
            out += QLatin1Char(kLetters[u - 0x07]);
        else
            out += QStringLiteral("%1").arg(uint(u), 3, 8, QLatin1Char('0'));
    }
    return out;
}
