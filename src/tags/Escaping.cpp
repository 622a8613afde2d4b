// Escaping of tag values for CSV, XML/HTML, JSON, Markdown and M3U lists, and JSON inside a page.

#include "Escaping.h"

#include <algorithm>

namespace {

// Rewrites a tag value one UTF-16 unit at a time so that it stays a single value in the target
// format. The list of names stands in the order of the Escaping numbers, which lets a chosen entry
// become an escaping by its position alone. Surrogates are settled first and alike for all
// formats; the format's own rules then see only whole characters. JSON in HTML adds a few escapes
// and leaves the rest to the JSON rules.
constexpr char16_t kReplacement = 0xFFFD;

// Whether XML 1.0 allows the character (tab, LF, CR and the printable planes; no surrogates,
// no U+FFFE or U+FFFF).
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void appendHex4(QString& out, char16_t c)
{
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(digits[(c >> shift) & 0xF]);
}

// What JSON in HTML writes as a \u escape beyond what JSON does.
bool hiddenFromHtml(char16_t c)
{
    return c == u'<' || c == u'>' || c == u'&' || c == 0x2028 || c == 0x2029;
}

// What Markdown reads as markup wherever it stands in a line.
bool markdownInline(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'`':
    case u'*':
    case u'_':
    case u'[':
    case u']':
    case u'<':
    case u'>':
    case u'&':
    case u'~':
    case u'|':
        return true;
    default:
        return false;
    }
}

// What opens a block (a heading, a list item, a setext underline) at the start of a line.
bool markdownBlockStart(char16_t c)
{
    return c == u'#' || c == u'+' || c == u'-' || c == u'=' || c == u'.' || c == u')';
}

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F;
}

// A spreadsheet reads a cell beginning with these as a formula.
bool startsFormula(char16_t c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r' || c == 0xFF1D ||
           c == 0xFF0B || c == 0xFF0D || c == 0xFF20;
}

// Markdown: a numeric reference for a control character, the replacement character for NUL.
void appendReference(QString& out, char16_t c)
{
    if (c == 0)
        out += QChar(kReplacement);
    else
        out += QStringLiteral("&#%1;").arg(int(c));
}

} // namespace

const QStringList& escapingNames()
{
    static const QStringList names = {QStringLiteral("<None>"),       QStringLiteral("CSV"),
                                      QStringLiteral("HTML/XML"),     QStringLiteral("JSON"),
                                      QStringLiteral("JSON in HTML"), QStringLiteral("Markdown"),
                                      QStringLiteral("M3U"),          QStringLiteral("Spreadsheet")};
    return names;
}

Escaping escapingNamed(QStringView entry)
{
    // Position 0 and the -1 of an unknown text both end as None; "JSON" stands at 3 and gives
    // Escaping::Json.
    const qsizetype position = entry.isEmpty() ? 0 : escapingNames().indexOf(entry);
    return position > 0 ? Escaping(position) : Escaping::None;
}

QString escapeValue(QStringView value, Escaping escaping)
{
    if (escaping == Escaping::None)
        return value.toString();
    QString out;
    out.reserve(value.size() + value.size() / 8 + 8);
    if (escaping == Escaping::SpreadsheetCsv && !value.isEmpty() && startsFormula(value.front().unicode()))
        out += u'\'';
    // Markdown: how far the value's start reaches, where a block could open (leading digits
    // and the one character after them).
    qsizetype leadingDigits = 0;
    while (leadingDigits < value.size() && value[leadingDigits].unicode() >= u'0' &&
           value[leadingDigits].unicode() <= u'9')
        ++leadingDigits;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        // A surrogate pair stands for one character; a lone half stands for none.
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                out += value[i];
                out += value[++i];
            } else {
                out += QChar(kReplacement);
            }
            continue;
        }
        switch (escaping) {
        case Escaping::Markdown:
            if (isControl(c) && !(c == u'\t' && i > 0)) {
                appendReference(out, c);
            } else if (i == 0 && c == u' ') {
                out += QLatin1String("&#32;");
            } else {
                if (markdownInline(c) ||
                    (i == leadingDigits && markdownBlockStart(c) && (i == 0 || c == u'.' || c == u')')))
                    out += u'\\';
                out += QChar(c);
            }
            break;
        case Escaping::M3u:
            out += isControl(c) ? QChar(u' ') : QChar(c);
            break;
        case Escaping::SpreadsheetCsv:
        case Escaping::Csv:
            if (c == u'"')
                out += u'"';
            out += QChar(c);
            break;
        case Escaping::Xml:
            switch (c) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'"':
                out += QLatin1String("&quot;");
                break;
            case u'\'':
                out += QLatin1String("&#39;");
                break;
            // As references they survive the normalisation of attribute values and line ends.
            case u'\t':
                out += QLatin1String("&#9;");
                break;
            case u'\n':
                out += QLatin1String("&#10;");
                break;
            case u'\r':
                out += QLatin1String("&#13;");
                break;
            default:
                out += allowedInXml(c) ? QChar(c) : QChar(kReplacement);
            }
            break;
        case Escaping::JsonInHtml:
            if (hiddenFromHtml(c)) {
                appendHex4(out, c);
                break;
            }
            [[fallthrough]];
        case Escaping::Json:
            switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\b':
                out += QLatin1String("\\b");
                break;
            case u'\f':
                out += QLatin1String("\\f");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (c < 0x20)
                    appendHex4(out, c);
                else
                    out += QChar(c);
            }
            break;
        case Escaping::None:
            break;
        }
    }
    return out;
}

QString m3uPath(const QByteArray& path)
{
    QString text = QString::fromUtf8(path);
    const bool plain =
        text.toUtf8() == path && !path.startsWith('#') &&
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); });
    if (plain)
        return text;
    const QString encoded = QString::fromLatin1(path.toPercentEncoding("/"));
    return path.startsWith('/') ? QStringLiteral("file://") + encoded : encoded;
}
