// Grouping a list's lines into editor blocks.

#include "ShownText.h"

QString groupedLines(QString text)
{
    // In place: a CR LF pair becomes a single break, so the text can only shrink.
    QChar* out = text.data();
    const QChar* in = out;
    const QChar* end = in + text.size();
    int inGroup = 0;
    while (in != end) {
        const char16_t c = in->unicode();
        if (c == u'\r' || c == u'\n') {
            in += (c == u'\r' && in + 1 != end && in[1].unicode() == u'\n') ? 2 : 1;
            *out++ = ++inGroup == kLinesPerBlock ? QChar(u'\n') : QChar(QChar::LineSeparator);
            if (inGroup == kLinesPerBlock)
                inGroup = 0;
            continue;
        }
        if (c == QChar::ParagraphSeparator)
            inGroup = 0;
        *out++ = *in++;
    }
    text.truncate(out - text.constData());
    return text;
}
