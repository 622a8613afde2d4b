// Line-end conversions between lists, editors and stored values.

#include "LineEnds.h"

namespace LineEnds {

QString toCrLf(QString text)
{
    // Going through "\n" first keeps existing pairs from growing: replacing the LF in "a\r\nb"
    // directly would give "a\r\r\nb".
    text = toLf(std::move(text));
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

QString toLf(QString text)
{
    // Pairs must go first; otherwise the next step would turn each CR LF into two line breaks.
    text.replace(kCrLf, QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString crLfToLf(QString text)
{
    text.replace(kCrLf, QLatin1String("\n"));
    return text;
}

QString editorRawToCrLf(QString raw)
{
    raw.replace(QChar::ParagraphSeparator, kCrLf);
    raw.replace(QChar::LineSeparator, kCrLf);
    return raw;
}

QString toStored(QStringView text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // Skips the LF of a pair so that it yields one mark; the bounds test covers a CR at
            // the very end.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += kStoredMark;
        } else if (c == u'\n') {
            out += kStoredMark;
        } else {
            out += c;
        }
    }
    return out;
}

QString fromStored(QStringView stored, QStringView lineBreak)
{
    QString out;
    // Each mark gives way to lineBreak.size() characters: "a¬b" with CR LF needs 3 + 1 * (2 - 1) =
    // 4.
    out.reserve(stored.size() + stored.count(kStoredMark) * (lineBreak.size() - 1));
    for (const QChar c : stored) {
        if (c == kStoredMark)
            out += lineBreak;
        else
            out += c;
    }
    return out;
}

const QStringList& names()
{
    // The order must match the LineEnd enumerators, CrLf at 0 and Lf at 1.
    static const QStringList names = {QStringLiteral("Windows (CR LF)"), QStringLiteral("Unix (LF)")};
    return names;
}

QStringView text(LineEnd lineEnd)
{
    // Both views point to string literals, so they never dangle.
    return lineEnd == LineEnd::Lf ? QStringView(u"\n") : QStringView(u"\r\n");
}

QString withLineEnd(QString text, LineEnd lineEnd)
{
    // With CrLf as the target, existing pairs are already right and the text passes through
    // unchanged.
    if (lineEnd == LineEnd::Lf && text.contains(QLatin1Char('\r')))
        text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    return text;
}

} // namespace LineEnds
