// Lossless decoding of names' bytes into text and back.

#include "NameBytes.h"

#include "text/TextDecoding.h"

#include <QStringDecoder>

namespace {

// Byte 0xE9, for example, is carried as U+DCE9, and subtracting the base gives it back.
constexpr char16_t kEscapeBase = 0xDC00; // + the byte, for 0x80..0xFF
constexpr char16_t kReplacement = 0xFFFD;

// ASCII bytes are valid UTF-8 by themselves and never need an escape, so U+DC00..U+DC7F are not
// taken for bytes.
bool isNameByte(char16_t c)
{
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

QString decodeName(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString text;
    text.reserve(n);
    // Runs of valid UTF-8 go through Qt's decoder, told to keep a leading U+FEFF as text.
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            text += utf8.decode(bytes.sliced(runStart, end - runStart));
        }
    };
    for (qsizetype i = 0; i < n;) {
        // For the bytes "a", 0xE9, "b" the run "a" is flushed, U+DCE9 is appended, and a new run
        // starts at "b", which the flush behind the loop writes.
        const int len = utf8SequenceLength(p + i, n - i);
        if (len > 0) {
            i += len;
            continue;
        }
        flushRun(i);
        text += QChar(char16_t(kEscapeBase + p[i]));
        runStart = ++i;
    }
    flushRun(n);
    return text;
}

// highWaits must be 0 before the first piece. After the last one the caller has to write U+FFFD if
// it is still set, as encodeName does.
void appendEncodedName(QByteArray& out, QStringView text, char16_t& highWaits)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (highWaits) {
            const char16_t high = highWaits;
            highWaits = 0;
            // A waiting high surrogate claims its partner before the byte test below: U+10080 is
            // D800 DC80, whose second half alone would look like byte 0x80.
            if (QChar::isLowSurrogate(c)) {
                appendUtf8(out, QChar::surrogateToUcs4(high, c));
                continue;
            }
            // Only the unpaired high surrogate is replaced; c itself still goes through the tests
            // below and may start waiting in turn.
            appendUtf8(out, kReplacement);
        }
        // The byte test has to precede the low surrogate test, since the escapes are low
        // surrogates as well and would otherwise end up as U+FFFD.
        if (c < 0x80) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c)) {
            highWaits = c;
        } else if (isNameByte(c)) {
            out += char(c - kEscapeBase);
        } else if (QChar::isLowSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
}

QByteArray encodeName(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    char16_t highWaits = 0;
    appendEncodedName(out, text, highWaits);
    if (highWaits)
        appendUtf8(out, kReplacement);
    return out;
}

// Ordinary pairs, such as an emoji's, also give true, so callers must still tell them from lone
// surrogates.
bool mayHoldNameBytes(QStringView text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

QString shownName(QString text)
{
    if (!mayHoldNameBytes(text))
        return text;
    // Complete pairs are stepped over whole. One unit replaces one unit, so the length and all
    // positions stay the same.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(kReplacement);
    }
    return text;
}
