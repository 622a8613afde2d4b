// Control characters as the escapes that ls prints.

#include "TerminalText.h"

QString escapeControlCharacters(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F)) {
            out += c;
            continue;
        }
        static constexpr char kLetters[] = "abtnvfr"; // 0x07 to 0x0D
        out += QLatin1Char('\\');
        // Always three octal digits, so that a digit following in the text cannot be read as part
        // of the escape: 0x1B becomes \033 and 0x9B becomes \233.
        if (u >= 0x07 && u <= 0x0D)
            out += QLatin1Char(kLetters[u - 0x07]);
        else
            out += QStringLiteral("%1").arg(uint(u), 3, 8, QLatin1Char('0'));
    }
    return out;
}
