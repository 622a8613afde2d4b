// The compiled Body template: parsed once, each file's block written as UTF-8 without a search.

#include "CompiledTemplate.h"

#include "fileinfo/FileInfo.h"
#include "tags/LocalTime.h"
#include "tags/TagTable.h"

#include <array>
#include <charconv>
#include <cstring>

enum class CompiledTemplate::Field : quint8 {
    Literal,
    FileName,
    FileNumber,
    Directory,
    TotalDirs,
    SaveList,
    SizeKB,
    SizeMB,
    SizeGB,
    FileExtension,
    Nothing, // the MP3 and picture tags of a file that is neither
    CurrentTheme,
    RelativePath,
    RelativeUrl,
    FullPath,
    FileBytes,
    FileModified,
    FileDate,
    FileTime,
};

namespace {

using Field = CompiledTemplate::Field;

struct KnownTag {
    const char16_t* tag;
    Field field;
};

// The tags of the compiled form, in the order in which ProcessString replaces them. Any other tag
// leaves the template to ProcessString.
constexpr KnownTag kKnownTags[] = {
    {u"%filename", Field::FileName},
    {u"%filenumber", Field::FileNumber},
    {u"%directory", Field::Directory},
    {u"%totaldirs", Field::TotalDirs},
    {u"%savelist", Field::SaveList},
    {u"%filesizeKB", Field::SizeKB},
    {u"%filesizeMB", Field::SizeMB},
    {u"%filesizeGB", Field::SizeGB},
    {u"%fileextension", Field::FileExtension},
    {u"%mp3_title", Field::Nothing},
    {u"%mp3_album", Field::Nothing},
    {u"%mp3_artist", Field::Nothing},
    {u"%mp3_year", Field::Nothing},
    {u"%mp3_comment", Field::Nothing},
    {u"%img_width", Field::Nothing},
    {u"%img_height", Field::Nothing},
    {u"%currenttheme", Field::CurrentTheme},
    {u"%relativepath", Field::RelativePath},
    {u"%relativeurl", Field::RelativeUrl},
    {u"%fullpath", Field::FullPath},
    {u"%filebytes", Field::FileBytes},
    {u"%filemodified", Field::FileModified},
    {u"%filedate", Field::FileDate},
    {u"%filetime", Field::FileTime},
    {u"%mp3_track", Field::Nothing},
    {u"%mp3_genre", Field::Nothing},
};
constexpr int kKnownCount = int(std::size(kKnownTags));
constexpr int kFieldCount = int(Field::FileTime) + 1;

constexpr quint32 bit(Field field)
{
    return 1u << unsigned(field);
}

// A known tag that begins another tag of the table is left out: where the longer one follows from
// the values around it, only the general expansion finds it.
const std::array<bool, kKnownCount>& usableTags()
{
    static const std::array<bool, kKnownCount> usable = [] {
        std::array<bool, kKnownCount> result{};
        for (int i = 0; i < kKnownCount; ++i) {
            const QStringView tag(kKnownTags[i].tag);
            result[size_t(i)] = true;
            for (const QString& other : tagNames())
                if (other.size() > tag.size() && other.startsWith(tag))
                    result[size_t(i)] = false;
        }
        return result;
    }();
    return usable;
}

// Text that the run's decoding keeps as it is (valid UTF-8, a byte order mark in front included)
// and that holds no "%", which the expansion would search again.
bool plainUtf8(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    unsigned char any = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '%')
            return false;
        any |= c;
    }
    return !(any & 0x80) || bytes.isValidUtf8();
}

// Appends text as UTF-8; false for a "%" or a lone surrogate, which the general expansion handles.
bool appendPlainText(QByteArray& out, QStringView text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c == u'%')
            return false;
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        const qsizetype from = out.size();
        out.resize(from + text.size());
        char* to = out.data() + from;
        for (const QChar c : text)
            *to++ = char(c.unicode());
        return true;
    }
    if (!text.isValidUtf16())
        return false;
    out.append(text.toUtf8());
    return true;
}

// The bytes that stand in a relative URL as they are (toPercentEncoding with "/" kept).
bool unreservedOrSlash(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// A number's decimal digits, as QString::number writes them, in the room given.
template <size_t N> QByteArrayView digits(char (&room)[N], qint64 value)
{
    const auto result = std::to_chars(room, room + N, value);
    return QByteArrayView(room, result.ptr - room);
}

// What a spreadsheet reads as the start of a formula: = + - @, tab, CR and their full-width
// forms (U+FF1D, U+FF0B, U+FF0D, U+FF20).
bool startsFormula(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return false;
    switch (utf8.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    }
    return utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBC' &&
           (utf8[2] == '\x9D' || utf8[2] == '\x8B' || utf8[2] == '\x8D' || utf8[2] == '\xA0');
}

void appendHex4(QByteArray& out, unsigned c)
{
    static const char digits[] = "0123456789abcdef";
    out.append("\\u", 2);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(c >> shift) & 0xF]);
}

} // namespace

bool writesEscaping(Escaping escaping)
{
    switch (escaping) {
    case Escaping::None:
    case Escaping::Csv:
    case Escaping::Xml:
    case Escaping::Json:
    case Escaping::JsonInHtml:
    case Escaping::SpreadsheetCsv:
        return true;
    default:
        return false;
    }
}

void appendEscapedUtf8(QByteArray& out, QByteArrayView utf8, Escaping escaping)
{
    if (escaping == Escaping::None) {
        out.append(utf8);
        return;
    }
    const char* data = utf8.data();
    const qsizetype size = utf8.size();
    if (escaping == Escaping::SpreadsheetCsv && startsFormula(utf8))
        out.append('\'');
    qsizetype plainFrom = 0; // bytes not yet copied that need no escape
    auto replace = [&](qsizetype at, qsizetype length, const char* with) {
        out.append(data + plainFrom, at - plainFrom);
        out.append(with);
        plainFrom = at + length;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        switch (escaping) {
        case Escaping::Csv:
        case Escaping::SpreadsheetCsv:
            if (c == '"')
                replace(i, 1, "\"\"");
            break;
        case Escaping::Xml:
            switch (c) {
            case '&':
                replace(i, 1, "&amp;");
                break;
            case '<':
                replace(i, 1, "&lt;");
                break;
            case '>':
                replace(i, 1, "&gt;");
                break;
            case '"':
                replace(i, 1, "&quot;");
                break;
            case '\'':
                replace(i, 1, "&#39;");
                break;
            case '\t':
                replace(i, 1, "&#9;");
                break;
            case '\n':
                replace(i, 1, "&#10;");
                break;
            case '\r':
                replace(i, 1, "&#13;");
                break;
            default:
                // What XML does not allow: the other controls, U+FFFE and U+FFFF.
                if (c < 0x20)
                    replace(i, 1, "\xEF\xBF\xBD");
                else if (c == 0xEF && i + 2 < size && data[i + 1] == '\xBF' &&
                         (data[i + 2] == '\xBE' || data[i + 2] == '\xBF'))
                    replace(i, 3, "\xEF\xBF\xBD");
            }
            break;
        case Escaping::JsonInHtml:
            if (c == '<' || c == '>' || c == '&') {
                out.append(data + plainFrom, i - plainFrom);
                appendHex4(out, c);
                plainFrom = i + 1;
                break;
            }
            if (c == 0xE2 && i + 2 < size && data[i + 1] == '\x80' &&
                (data[i + 2] == '\xA8' || data[i + 2] == '\xA9')) {
                out.append(data + plainFrom, i - plainFrom);
                appendHex4(out, data[i + 2] == '\xA8' ? 0x2028 : 0x2029);
                plainFrom = i + 3;
                break;
            }
            [[fallthrough]];
        case Escaping::Json:
            switch (c) {
            case '"':
                replace(i, 1, "\\\"");
                break;
            case '\\':
                replace(i, 1, "\\\\");
                break;
            case '\b':
                replace(i, 1, "\\b");
                break;
            case '\f':
                replace(i, 1, "\\f");
                break;
            case '\n':
                replace(i, 1, "\\n");
                break;
            case '\r':
                replace(i, 1, "\\r");
                break;
            case '\t':
                replace(i, 1, "\\t");
                break;
            default:
                if (c < 0x20) {
                    out.append(data + plainFrom, i - plainFrom);
                    appendHex4(out, c);
                    plainFrom = i + 1;
                }
            }
            break;
        default: // the escapings that compiled templates leave to ProcessString
            break;
        }
        // A replaced sequence of several bytes is passed over whole.
        if (plainFrom > i + 1)
            i = plainFrom - 1;
    }
    out.append(data + plainFrom, size - plainFrom);
}

CompiledTemplate::CompiledTemplate() = default;
CompiledTemplate::~CompiledTemplate() = default;

bool CompiledTemplate::uses(Field field) const
{
    return m_used & bit(field);
}

bool CompiledTemplate::compiles(const QString& text)
{
    if (!m_parsed || text != m_source)
        compile(text);
    return m_compiled;
}

void CompiledTemplate::compile(const QString& text)
{
    m_source = text;
    m_parsed = true;
    m_compiled = false;
    m_literals.clear();
    m_segments.clear();
    m_used = 0;
    if (!QStringView(text).isValidUtf16())
        return;
    const std::array<bool, kKnownCount>& usable = usableTags();
    const QStringView view(text);
    qsizetype from = 0;
    auto addLiteral = [&](qsizetype end) {
        if (end <= from)
            return;
        const QByteArray bytes = view.mid(from, end - from).toUtf8();
        if (!m_segments.empty() && m_segments.back().field == Field::Literal) {
            m_segments.back().size += bytes.size();
        } else {
            m_segments.push_back({Field::Literal, 0, m_literals.size(), bytes.size()});
        }
        m_literals.append(bytes);
    };
    for (qsizetype at = view.indexOf(u'%'); at >= 0; at = view.indexOf(u'%', from)) {
        const QStringView rest = view.mid(at);
        int found = -1;
        for (int i = 0; i < kKnownCount && found < 0; ++i)
            if (usable[size_t(i)] && rest.startsWith(QStringView(kKnownTags[i].tag)))
                found = i;
        if (found < 0)
            return;
        const QStringView tag(kKnownTags[found].tag);
        // Any other tag of the table found at the same place (one that this one begins) is
        // replaced by the general expansion in its own step.
        for (const QString& other : tagNames())
            if (other != tag && rest.startsWith(other))
                return;
        addLiteral(at);
        m_segments.push_back({kKnownTags[found].field, quint8(found), 0, 0});
        m_used |= bit(kKnownTags[found].field);
        from = at + tag.size();
    }
    addLiteral(view.size());
    m_compiled = true;
}

QByteArrayView CompiledTemplate::encoded(EncodedText& cache, const QString& text)
{
    if (!cache.valid || text != cache.source) {
        cache.source = text;
        cache.valid = true;
        cache.utf8.truncate(0);
        cache.plain = appendPlainText(cache.utf8, text);
    }
    return cache.plain ? QByteArrayView(cache.utf8) : QByteArrayView();
}

bool CompiledTemplate::encodeValue(QByteArray& into, const QString& text)
{
    into.truncate(0); // keeps the room
    return appendPlainText(into, text);
}

std::optional<QByteArrayView> CompiledTemplate::casedName(QByteArrayView name, CaseStyle style)
{
    if (style == CaseStyle::NoChange)
        return name;
    // Written here for ASCII names only, where every character is one byte and the case
    // mappings are A-Z and a-z; any other name goes through the general expansion.
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    m_casedName = name.toByteArray();
    const auto upper = [](char& c) { c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    const auto lower = [](char& c) { c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    bool raise = true; // Initial Caps: the first character and each one right after a space
    for (qsizetype i = 0; i < m_casedName.size(); ++i) {
        char& c = m_casedName[i];
        switch (style) {
        case CaseStyle::Lower:
            lower(c);
            break;
        case CaseStyle::Upper:
            upper(c);
            break;
        case CaseStyle::InitialCaps: {
            const bool space = c == ' ';
            if (raise)
                upper(c);
            raise = space;
            break;
        }
        case CaseStyle::AlternateCaps: // lower at the odd positions 1, 3, 5, ..., upper at the even ones
            (i % 2 == 0) ? lower(c) : upper(c);
            break;
        case CaseStyle::NoChange:
            break;
        }
    }
    return QByteArrayView(m_casedName);
}

bool CompiledTemplate::readsContent(QByteArrayView extension)
{
    // The MP3 fields and a picture's size are read from the file (and shown in the window's
    // picture preview): such files go through the general expansion. An extension that is not
    // ASCII might still match one in another case, so it goes there too.
    if (m_lastExtensionAsked && extension == QByteArrayView(m_lastExtension))
        return m_lastExtensionReads;
    bool reads = false;
    char16_t wide[5];
    for (const char c : extension)
        if (static_cast<unsigned char>(c) >= 0x80)
            reads = true;
    if (!reads && extension.size() == 3 && QByteArrayView(extension).compare("mp3", Qt::CaseInsensitive) == 0)
        reads = true;
    if (!reads && !extension.isEmpty() && extension.size() <= 5) {
        for (qsizetype i = 0; i < extension.size(); ++i)
            wide[i] = char16_t(static_cast<unsigned char>(extension[i]));
        reads = isPictureKind(QStringView(wide, extension.size()));
    }
    m_lastExtension = extension.toByteArray();
    m_lastExtensionAsked = true;
    m_lastExtensionReads = reads;
    return reads;
}

bool CompiledTemplate::append(QByteArray& out, const QString& text, const CompiledFile& file,
                              const QString& currentDirectory, const ExpansionOptions& options,
                              qint32& errors)
{
    if (!compiles(text))
        return false;
    // What changes a value as a whole, or the template: the general expansion.
    if (!options.findTexts.isEmpty() || options.forceFilenameWidths.on() ||
        options.forceFilesizeWidths.on() || options.forceDirectoryWidth.on() ||
        options.forceThemeWidth.on() || !file.length)
        return false;
    if (!writesEscaping(options.escapeValues))
        return false;
    if (!plainUtf8(file.name))
        return false;
    // The name in its case style, which the extension follows too; the paths keep the name as listed.
    const std::optional<QByteArrayView> cased = casedName(file.name, options.convertCase);
    if (!cased)
        return false;
    const QByteArrayView name = *cased;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArrayView extension = dot >= 0 ? name.sliced(dot + 1) : name;
    if (readsContent(extension))
        return false;

    qint32 failures = 0;
    std::array<QByteArrayView, kFieldCount> values{};
    if (uses(Field::FileName)) {
        QByteArrayView shown = name;
        if (options.stripFileExtensions.on()) {
            if (dot < 0)
                ++failures;
            else
                shown = name.first(dot);
        }
        if (options.convertUnderscoresToSpaces.on() && shown.contains('_')) {
            m_name = shown.toByteArray();
            m_name.replace('_', ' ');
            shown = m_name;
        }
        values[size_t(Field::FileName)] = shown;
    } else if (options.stripFileExtensions.on() && dot < 0) {
        ++failures;
    }
    if (uses(Field::FileNumber)) {
        if (!encodeValue(m_fileNumber,
                         m_fileNumberFormat.get(options.fileNumberFormat).number(file.fileNumber)))
            return false;
        values[size_t(Field::FileNumber)] = m_fileNumber;
    }
    if (uses(Field::Directory)) {
        const QByteArrayView directory = encoded(m_directory, currentDirectory);
        if (!m_directory.plain)
            return false;
        values[size_t(Field::Directory)] = directory;
    }
    char totalDirs[16];
    if (uses(Field::TotalDirs))
        values[size_t(Field::TotalDirs)] = digits(totalDirs, options.totalDirs);
    if (uses(Field::SaveList)) {
        const QByteArrayView saveList = encoded(m_saveList, options.saveList);
        if (!m_saveList.plain)
            return false;
        values[size_t(Field::SaveList)] = saveList;
    }
    static const Field sizeFields[] = {Field::SizeKB, Field::SizeMB, Field::SizeGB};
    static const char* const units[] = {"KB", "MB", "GB"};
    double divisor = 1024.0;
    for (int k = 0; k < 3; ++k, divisor *= 1024.0) {
        if (!uses(sizeFields[k]))
            continue;
        if (!encodeValue(m_sizes[k],
                         m_filesizeFormat.get(options.filesizeFormat).number(double(*file.length) / divisor)))
            return false;
        m_sizes[k].append(units[k]);
        values[size_t(sizeFields[k])] = m_sizes[k];
    }
    values[size_t(Field::FileExtension)] = extension;
    if (uses(Field::CurrentTheme)) {
        const QByteArrayView theme = encoded(m_theme, options.themeName);
        if (!m_theme.plain)
            return false;
        values[size_t(Field::CurrentTheme)] = theme;
    }
    if (uses(Field::RelativePath) || uses(Field::RelativeUrl)) {
        if (!plainUtf8(file.relativeFolder))
            return false;
        m_relativePath.truncate(0);
        m_relativePath.append(file.relativeFolder);
        m_relativePath.append(file.name);
        values[size_t(Field::RelativePath)] = m_relativePath;
    }
    if (uses(Field::FullPath) || uses(Field::RelativeUrl)) {
        if (!plainUtf8(file.folderPath))
            return false;
        m_nativePath.truncate(0);
        m_nativePath.append(file.folderPath);
        m_nativePath.append(file.name);
        values[size_t(Field::FullPath)] = m_nativePath;
    }
    if (uses(Field::RelativeUrl)) {
        // The path below the row's folder, taken from the file's own path as the general
        // expansion takes it; a byte that would be percent-encoded holds "%" in the value.
        const qsizetype segments = m_relativePath.count('/') + 1;
        qsizetype begin = m_nativePath.size();
        for (qsizetype n = 0; n < segments && begin > 0; ++n)
            begin = m_nativePath.lastIndexOf('/', begin - 1);
        const QByteArrayView url = QByteArrayView(m_nativePath).sliced(begin + 1);
        for (const char c : url)
            if (!unreservedOrSlash(static_cast<unsigned char>(c)))
                return false;
        values[size_t(Field::RelativeUrl)] = url;
    }
    char fileBytes[24];
    if (uses(Field::FileBytes))
        values[size_t(Field::FileBytes)] = digits(fileBytes, *file.length);
    if (m_used & (bit(Field::FileModified) | bit(Field::FileDate) | bit(Field::FileTime))) {
        // A moment without a local time counts a failure there.
        const std::optional<LocalTime> local = file.modified ? localTimeOf(*file.modified) : std::nullopt;
        if (!local)
            return false;
        if (uses(Field::FileModified))
            values[size_t(Field::FileModified)] =
                QByteArrayView(m_modified, isoLocalTime(*local, m_modified));
        if (uses(Field::FileDate)) {
            if (!encodeValue(m_date, m_dateFormat.get(options.dateFormat).dateTime(local->date, QTime(0, 0))))
                return false;
            values[size_t(Field::FileDate)] = m_date;
        }
        if (uses(Field::FileTime)) {
            // A time of day alone sits on the zero date, which a date code in the format shows.
            if (!encodeValue(m_time,
                             m_timeFormat.get(options.timeFormat).dateTime(QDate(1899, 12, 30), local->time)))
                return false;
            values[size_t(Field::FileTime)] = m_time;
        }
    }
    const Escaping escaping = options.escapeValues;
    if (escaping != Escaping::None) {
        // An empty escaped value right before a tag replaced after it: the general expansion
        // decides that case.
        for (size_t i = 1; i < m_segments.size(); ++i) {
            const Segment& before = m_segments[i - 1];
            const Segment& next = m_segments[i];
            if (before.field != Field::Literal && next.field != Field::Literal && before.order < next.order &&
                values[size_t(before.field)].isEmpty())
                return false;
        }
    }
    if (!options.filesizeTotalWidth.width())
        failures += 4; // the running totals count their width's failure for every file
    auto piece = [&](const Segment& segment) {
        return segment.field == Field::Literal
                   ? QByteArrayView(m_literals.constData() + segment.from, segment.size)
                   : values[size_t(segment.field)];
    };
    if (escaping == Escaping::None) {
        // The block's length is known: one resize, then the pieces copied in.
        qsizetype total = 0;
        for (const Segment& segment : m_segments)
            total += piece(segment).size();
        const qsizetype at = out.size();
        out.resize(at + total);
        char* to = out.data() + at;
        for (const Segment& segment : m_segments) {
            const QByteArrayView bytes = piece(segment);
            if (!bytes.isEmpty())
                std::memcpy(to, bytes.data(), size_t(bytes.size()));
            to += bytes.size();
        }
    } else {
        for (const Segment& segment : m_segments) {
            if (segment.field == Field::Literal)
                out.append(piece(segment));
            else
                appendEscapedUtf8(out, piece(segment), escaping);
        }
    }
    errors += failures;
    return true;
}
