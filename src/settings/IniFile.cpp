// The profile-file engine: one scan over the lines of the file for a read, two for a write.

#include "IniFile.h"

#include "files/AtomicFile.h"
#include "files/ProfileLock.h"
#include "text/LineEnds.h"
#include "text/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

// Line ends of the bytes written.
constexpr QByteArrayView kCrLf(LineEnds::kCrLf.data(), LineEnds::kCrLf.size());
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

bool isBlankLine(QStringView line)
{
    return trimBlanks(line).isEmpty();
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Walks the lines of a text (or of its bytes); CR LF, a lone CR and a lone LF each end a line.
template <typename View> class BasicLineCursor {
public:
    explicit BasicLineCursor(View text) : m_text(text) {}

    // The next line without its end, and whether an end followed it; false past the last line.
    bool next(View& line, bool& terminated)
    {
        const qsizetype size = m_text.size();
        if (m_pos >= size)
            return false;
        const auto* data = m_text.data();
        qsizetype end = m_pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        line = m_text.sliced(m_pos, end - m_pos);
        terminated = end < size;
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            m_pos = end + 2;
        else
            m_pos = end + 1;
        return true;
    }

private:
    View m_text;
    qsizetype m_pos = 0;
};
using LineCursor = BasicLineCursor<QStringView>;
using ByteLineCursor = BasicLineCursor<QByteArrayView>;

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QStringView name;  // section or key name, blanks around it removed
    QStringView value; // key lines: the text after the first "=", blanks around it removed
};

ParsedLine parseLine(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || t[0] == u';')
        return {};
    if (t[0] == u'[') {
        const qsizetype close = t.indexOf(u']', 1);
        if (close >= 0)
            return {LineKind::Section, trimBlanks(t.sliced(1, close - 1)), {}};
        // Without "]" the line opens no section; it may still be a key line.
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return {};
    return {LineKind::Key, trimBlanks(t.first(eq)), trimBlanks(t.sliced(eq + 1))};
}

// A section or key name as it is matched and stored.
QString cleanName(const QString& name)
{
    return trimBlanks(LineEnds::toStored(name)).toString();
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

QStringView unquote(QStringView v)
{
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

// Quoted when the reader would otherwise take blanks or a quote off its ends.
QString encodeValue(const QString& value)
{
    QString v = LineEnds::toStored(value);
    if (!v.isEmpty() && (isBlank(v.front()) || isQuote(v.front()) || isBlank(v.back()) || isQuote(v.back())))
        return u'"' + v + u'"';
    return v;
}

// The first limit characters (code points: a surrogate pair is never split).
QString cutToCharacters(QStringView v, int limit)
{
    if (v.size() <= limit)
        return v.toString();
    qsizetype i = 0;
    for (int n = 0; n < limit && i < v.size(); ++n) {
        if (v[i].isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return v.first(i).toString();
}

enum class ReadResult { Read, Missing, Failed };

// Only regular files are read: a FIFO or a device would block or never end.
ReadResult readProfileBytes(const QString& file, QByteArray& bytes, QString* reason = nullptr)
{
    const QFileInfo info(file);
    if (!info.exists())
        return ReadResult::Missing;
    if (!info.isFile()) {
        if (reason)
            *reason = QStringLiteral("it is not a regular file");
        return ReadResult::Failed;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = f.errorString();
        return ReadResult::Failed;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (reason)
            *reason = f.errorString();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

QString lookup(const QString& section, const QString& key, const QString& def, const QString& file, int limit)
{
    QByteArray bytes;
    if (readProfileBytes(file, bytes) != ReadResult::Read)
        return def;
    const QString text = decodeText(bytes);
    const QString sectionName = cleanName(section);
    const QString keyName = cleanName(key);

    LineCursor cursor(text);
    QStringView line;
    bool terminated = false;
    bool inSection = false;
    while (cursor.next(line, terminated)) {
        const ParsedLine p = parseLine(line);
        if (p.kind == LineKind::Section) {
            // Only the first section of a name counts.
            if (inSection)
                break;
            inSection = sameName(p.name, sectionName);
        } else if (inSection && p.kind == LineKind::Key && sameName(p.name, keyName)) {
            return cutToCharacters(unquote(p.value), limit);
        }
    }
    return def;
}

} // namespace

namespace INI {

QString ReadIni(const QString& section, const QString& key, const QString& def, const QString& file)
{
    return lookup(section, key, def, file, kReadLimit);
}

QString ReadIniWhole(const QString& section, const QString& key, const QString& def, const QString& file)
{
    return lookup(section, key, def, file, std::numeric_limits<int>::max());
}

bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file,
              QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (file.isEmpty())
        return fail(QStringLiteral("no file name was given"));

    // Names that the reader would take for something else are refused rather than stored.
    const QString sectionName = cleanName(section);
    if (sectionName.contains(u']'))
        return fail(QStringLiteral("a section name cannot hold \"]\""));
    const QString keyName = cleanName(key);
    if (keyName.contains(u'='))
        return fail(QStringLiteral("a key name cannot hold \"=\""));
    if (keyName.startsWith(u';'))
        return fail(QStringLiteral("a key name cannot start with \";\""));
    const QString keyLine = keyName + u'=' + encodeValue(value);
    // A line that starts with "[" and holds "]" anywhere, even in the value, reads as a section.
    if (keyName.startsWith(u'[') && keyLine.contains(u']'))
        return fail(QStringLiteral("a key name starting with \"[\" cannot go with \"]\""));

    // Held from the read to the rename, so no other writer's change falls between them.
    const ProfileLock lock(file);
    QByteArray raw;
    QString reason;
    const ReadResult read = readProfileBytes(file, raw, &reason);
    // A file that exists but cannot be read is never replaced: its content would be lost.
    if (read == ReadResult::Failed)
        return fail(reason);
    // Each line is decoded on its own, and every line not replaced is written back with its own
    // bytes, so a file mixing UTF-8 and Windows-1252 lines keeps both.
    const QByteArrayView body =
        QByteArrayView(raw).startsWith(kUtf8Bom) ? QByteArrayView(raw).sliced(3) : QByteArrayView(raw);

    // First pass: where the key is, or after which line a new key goes.
    qsizetype replaceAt = -1;
    qsizetype insertAfter = -1;
    {
        ByteLineCursor cursor(body);
        QByteArrayView lineBytes;
        bool terminated = false;
        bool inSection = false;
        for (qsizetype n = 0; cursor.next(lineBytes, terminated); ++n) {
            const QString line = decodeLine(lineBytes);
            const ParsedLine p = parseLine(line);
            if (p.kind == LineKind::Section) {
                if (inSection)
                    break;
                if (sameName(p.name, sectionName)) {
                    inSection = true;
                    insertAfter = n;
                }
            } else if (inSection) {
                if (p.kind == LineKind::Key && sameName(p.name, keyName)) {
                    // A value the file already holds is not written again, so the file stays
                    // byte for byte as it is (its line ends and its encoding included).
                    if (unquote(p.value) == LineEnds::toStored(value))
                        return true;
                    replaceAt = n;
                    insertAfter = -1;
                    break;
                }
                // Blank lines that close the section stay between it and the next one.
                if (!isBlankLine(line))
                    insertAfter = n;
            }
        }
    }

    // Second pass: every line as it was, each end written as CR LF.
    const QByteArray keyBytes = keyLine.toUtf8();
    QByteArray out;
    out.reserve(raw.size() + keyBytes.size() + sectionName.size() + 8);
    bool lastTerminated = true;
    {
        ByteLineCursor cursor(body);
        QByteArrayView line;
        bool terminated = false;
        for (qsizetype n = 0; cursor.next(line, terminated); ++n) {
            out += n == replaceAt ? QByteArrayView(keyBytes) : line;
            if (terminated || n == insertAfter)
                out += kCrLf;
            if (n == insertAfter)
                out += keyBytes + kCrLf;
            lastTerminated = terminated;
        }
    }
    if (replaceAt < 0 && insertAfter < 0) {
        if (!lastTerminated)
            out += kCrLf;
        out += (u'[' + sectionName + u']').toUtf8() + kCrLf + keyBytes + kCrLf;
    }

    QByteArray bytes;
    if (raw.startsWith(kUtf8Bom))
        bytes = kUtf8Bom.toByteArray();
    bytes += out;
    if (read == ReadResult::Read && bytes == raw)
        return true; // already stored exactly so
    return writeFileAtomically(file, bytes, error);
}

} // namespace INI
