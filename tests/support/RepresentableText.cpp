// The text a parser reads back from an escaped value.

#include "RepresentableText.h"

// Copies the text one UTF-16 unit at a time, taking a valid surrogate pair as a whole. Any
// surrogate that reaches the second branch is therefore lone and is replaced.
QString representableText(const QString& text, bool inXml)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += c;
            result += text[++i];
        } else if (c.isSurrogate() ||
                   (inXml && c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) {
            result += QChar(0xFFFD);
        } else {
            result += c;
        }
    }
    return result;
}
