// Tag expansion: the fixed order of the 24 tags, the name preparation and the failure counting.

#include "TagExpander.h"

#include "listing/DirectoryListing.h"
#include "tags/Escaping.h"
#include "tags/LocalTime.h"
#include "tags/PlaylistEntry.h"
#include "tags/TextShaping.h"
#include "text/NameBytes.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

const QString kTotalFormat = QStringLiteral("###,###,###,###,##0");
const QString kByteFormatPadded = QStringLiteral("###,###,###,###,###,##0b");
const QString kByteFormat = QStringLiteral("###,###,###,###,###,##0");
const QString kEmptyValue;

void applyCaseStyle(QString& name, CaseStyle style)
{
    switch (style) {
    case CaseStyle::NoChange:
        break;
    case CaseStyle::Lower:
        name = name.toLower();
        break;
    case CaseStyle::Upper:
        name = name.toUpper();
        break;
    case CaseStyle::InitialCaps:
        InitialCaps(name);
        break;
    case CaseStyle::AlternateCaps:
        AlternateCaps(name);
        break;
    }
}

} // namespace

const QStringList& caseStyleNames()
{
    static const QStringList names = {QStringLiteral("<No change>"), QStringLiteral("lower case"),
                                      QStringLiteral("UPPER CASE"), QStringLiteral("Initial Caps"),
                                      QStringLiteral("aLtErNaTe cApS")};
    return names;
}

namespace {

// Every tag begins with "%": stepping from one "%" to the next is much cheaper than a general
// substring search, and most texts hold few of them.
qsizetype indexOfTag(const QString& text, QStringView tag, qsizetype from)
{
    if (tag.front() != QLatin1Char('%'))
        return text.indexOf(tag, from);
    const QStringView rest = tag.mid(1);
    for (qsizetype at = text.indexOf(QLatin1Char('%'), from); at >= 0;
         at = text.indexOf(QLatin1Char('%'), at + 1)) {
        if (QStringView(text).mid(at + 1, rest.size()) == rest)
            return at;
    }
    return -1;
}

} // namespace

bool replaceTag(QString& text, QStringView tag, QStringView value)
{
    if (tag.isEmpty())
        return false;
    qsizetype at = indexOfTag(text, tag, 0);
    if (at < 0)
        return false;
    QString result;
    result.reserve(text.size() + value.size());
    qsizetype from = 0;
    while (at >= 0) {
        result.append(QStringView(text).mid(from, at - from));
        result.append(value);
        from = at + tag.size();
        at = indexOfTag(text, tag, from);
    }
    result.append(QStringView(text).mid(from));
    text = std::move(result);
    return true;
}

namespace {

// The text being expanded, with a note of the letters that follow a "%" in it: a tag whose first
// letter follows no "%" cannot occur, so most absent tags cost no search at all.
//
// With an escaping, each value is escaped as it goes in and is never searched again: a list that
// another program reads shows a name holding "%fullpath" as it is. Without one, later tags are
// found in inserted values too, as lists have always been made.
class WorkingText {
public:
    WorkingText(QString text, Escaping escaping) : m_text(std::move(text)), m_escaping(escaping) { rescan(); }

    bool contains(QStringView tag) const { return mayHold(tag) && find(tag, 0) >= 0; }
    void replace(QStringView tag, QStringView value)
    {
        if (!mayHold(tag))
            return;
        if (m_escaping == Escaping::None) {
            if (replaceTag(m_text, tag, value))
                rescan();
            return;
        }
        const QString escaped = escapeValue(value, m_escaping);
        insertValues(tag, [&](qsizetype) -> const QString& { return escaped; });
    }
    // A value that cannot be worked out: without an escaping its tag stays as typed, as lists
    // have always shown it; with one, each occurrence gets the value that its format reads as
    // none (nothing; JSON's null outside a string), so the list still parses.
    void replaceMissing(QStringView tag)
    {
        if (m_escaping == Escaping::None || !mayHold(tag))
            return;
        const bool json = m_escaping == Escaping::Json || m_escaping == Escaping::JsonInHtml;
        qsizetype scanned = 0;
        bool inString = false;
        insertValues(tag, [&](qsizetype at) {
            if (!json)
                return QString();
            // The template is read as JSON from its start: escaped values keep every quote escaped.
            for (; scanned < at; ++scanned) {
                const QChar c = m_text[scanned];
                if (inString && c == u'\\')
                    ++scanned;
                else if (c == u'"')
                    inString = !inString;
            }
            return inString ? QString() : QStringLiteral("null");
        });
    }
    QString take() { return std::move(m_text); }

private:
    // Puts valueAt(position) in place of every occurrence of tag that touches no inserted value,
    // and notes the new values' places.
    template <typename ValueAt> void insertValues(QStringView tag, ValueAt valueAt)
    {
        qsizetype at = find(tag, 0);
        if (at < 0)
            return;
        QString result;
        result.reserve(m_text.size() + 16);
        std::vector<Range> values;
        values.reserve(m_values.size() + 1);
        size_t next = 0; // the first old value not yet carried over
        qsizetype from = 0;
        // An empty value is a place, kept in order too: one standing just before an occurrence
        // is carried over before the new value goes in, so the ranges stay sorted.
        auto copyUpTo = [&](qsizetype end) {
            const qsizetype shift = result.size() - from;
            for (; next < m_values.size() && m_values[next].begin <= end; ++next)
                values.push_back({m_values[next].begin + shift, m_values[next].end + shift});
            result.append(QStringView(m_text).mid(from, end - from));
        };
        while (at >= 0) {
            const QString& escaped = valueAt(at);
            copyUpTo(at);
            values.push_back({result.size(), result.size() + escaped.size()});
            result.append(escaped);
            from = at + tag.size();
            at = find(tag, from);
        }
        copyUpTo(m_text.size());
        m_text = std::move(result);
        m_values = std::move(values);
        rescan();
    }

    struct Range {
        qsizetype begin;
        qsizetype end;
    };
    static constexpr quint32 kOther = 1u << 26;
    static quint32 letterBit(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') ? (1u << (u - u'a')) : kOther;
    }
    bool mayHold(QStringView tag) const { return tag.size() < 2 || (m_letters & letterBit(tag[1])); }
    // The first occurrence at or after from that touches no inserted value.
    qsizetype find(QStringView tag, qsizetype from) const
    {
        for (qsizetype at = indexOfTag(m_text, tag, from); at >= 0; at = indexOfTag(m_text, tag, at + 1)) {
            const auto after = std::upper_bound(m_values.begin(), m_values.end(), at,
                                                [](qsizetype pos, const Range& r) { return pos < r.end; });
            if (after == m_values.end() || after->begin >= at + tag.size())
                return at;
        }
        return -1;
    }
    void rescan()
    {
        m_letters = 0;
        for (qsizetype at = m_text.indexOf(QLatin1Char('%')); at >= 0 && at + 1 < m_text.size();
             at = m_text.indexOf(QLatin1Char('%'), at + 1))
            m_letters |= letterBit(m_text[at + 1]);
    }

    QString m_text;
    Escaping m_escaping;
    std::vector<Range> m_values; // the inserted values, in order; kept only with an escaping
    quint32 m_letters = 0;
};

// The path below the row's folder as a relative URL, from the name's own bytes, so that a name
// that is no UTF-8 still opens: every byte but the unreserved ones and "/" is percent-encoded, so
// no name reads as a scheme, a query or a fragment, or ends a quoted attribute.
// The bytes of the path below the row's folder.
QByteArray relativeBytes(const ExpansionFile& file)
{
    const qsizetype segments = file.relativePath.count(u'/') + 1;
    qsizetype begin = file.nativePath.size();
    for (qsizetype n = 0; n < segments && begin > 0; ++n)
        begin = file.nativePath.lastIndexOf('/', begin - 1);
    return file.nativePath.mid(begin + 1);
}

QString relativeUrl(const ExpansionFile& file)
{
    return QString::fromLatin1(relativeBytes(file).toPercentEncoding("/"));
}

// The tags of paths, raw sizes, dates and the further MP3 fields, after all the others.
void expandFileFacts(WorkingText& work, const ExpansionFile* file, bool mp3, const FileInfoValues& info,
                     const ExpansionOptions& options, FormatCache& dateFormat, FormatCache& timeFormat,
                     qint32& errors)
{
    // These values cost nothing to leave out and have no side effects: each is worked out, and
    // counts its failure, only where its tag is used, so a template without them gives the same
    // list and the same error count as before they existed.
    // An M3U entry is one line naming one file: a path that cannot stand there as it is goes in
    // as a URL.
    const bool m3u = options.escapeValues == Escaping::M3u;
    if (work.contains(u"%relativepath"))
        work.replace(u"%relativepath",
                     file ? (m3u ? m3uPath(relativeBytes(*file)) : file->relativePath) : QString());
    if (work.contains(u"%relativeurl"))
        work.replace(u"%relativeurl", file ? relativeUrl(*file) : QString());
    if (work.contains(u"%fullpath"))
        work.replace(u"%fullpath",
                     file ? (m3u ? m3uPath(file->nativePath) : decodeName(file->nativePath)) : QString());
    if (work.contains(u"%filebytes")) {
        if (file && file->length) {
            work.replace(u"%filebytes", QString::number(*file->length));
        } else {
            ++errors;
            work.replaceMissing(u"%filebytes");
        }
    }
    // The local time is worked out only for a template that shows it.
    const bool dated =
        work.contains(u"%filemodified") || work.contains(u"%filedate") || work.contains(u"%filetime");
    const std::optional<LocalTime> local =
        dated && file && file->modified ? localTimeOf(*file->modified) : std::nullopt;
    if (work.contains(u"%filemodified")) {
        if (local) {
            work.replace(u"%filemodified", isoLocalTime(*local));
        } else {
            ++errors;
            work.replaceMissing(u"%filemodified");
        }
    }
    if (work.contains(u"%filedate")) {
        if (local) {
            work.replace(u"%filedate", dateFormat.get(options.dateFormat).dateTime(local->date, QTime(0, 0)));
        } else {
            ++errors;
            work.replaceMissing(u"%filedate");
        }
    }
    if (work.contains(u"%filetime")) {
        if (local) {
            work.replace(u"%filetime",
                         timeFormat.get(options.timeFormat).dateTime(QDate(1899, 12, 30), local->time));
        } else {
            ++errors;
            work.replaceMissing(u"%filetime");
        }
    }
    work.replace(u"%mp3_track", mp3 ? info.sMP3Track : QString());
    work.replace(u"%mp3_genre", mp3 ? info.sMP3Genre : QString());
}

const QString kAudioTagsStart = QStringLiteral("%audio_");
const QString kPhotoTagsStart = QStringLiteral("%exif_");

// The audio and photo tags, after every other tag. A tag that begins with another is replaced before it.
// Values that are missing or unreadable are empty and count no failure, as a missing ID3v1 tag.
void expandMediaFacts(WorkingText& work, const ExpansionFile* file, bool forFile, const QString& path,
                      QStringView extension, QStringView shownName, const MediaTotals& totals)
{
    if (work.contains(u"%audio_lengthTotal"))
        work.replace(u"%audio_lengthTotal", playingTimeText((totals.audioMilliseconds + 500) / 1000));
    if (!forFile)
        return;
    const MediaNeeds needs{work.contains(kAudioTagsStart), work.contains(kPhotoTagsStart)};
    if (!needs.any())
        return;
    MediaFacts readNow;
    const MediaFacts* facts = file ? file->media : nullptr;
    if (!facts) {
        readNow = readMediaFacts(file ? file->nativePath : path.toUtf8(), extension, needs);
        facts = &readNow;
    }
    if (needs.audio) {
        const AudioFacts audio = facts->audio.value_or(AudioFacts());
        const auto count = [](int n) { return n > 0 ? QString::number(n) : QString(); };
        const std::optional<qint64> seconds = audio.seconds();
        const std::pair<const char16_t*, QString> values[] = {
            {u"%audio_title", audio.title},
            {u"%audio_artist", audio.artist},
            {u"%audio_albumartist", audio.albumArtist},
            {u"%audio_album", audio.album},
            {u"%audio_year", audio.year},
            {u"%audio_track", audio.track},
            {u"%audio_disc", audio.disc},
            {u"%audio_genre", audio.genre},
            {u"%audio_comment", audio.comment},
            {u"%audio_composer", audio.composer},
            {u"%audio_length", seconds ? playingTimeText(*seconds) : QString()},
            {u"%audio_seconds", seconds ? QString::number(*seconds) : QString()},
            {u"%audio_bitrate", count(audio.bitrate)},
            {u"%audio_samplerate", count(audio.sampleRate)},
            {u"%audio_channels", count(audio.channels)},
            {u"%audio_format", audio.format},
            {u"%audio_extinf",
             work.contains(u"%audio_extinf") ? extinfText(facts->audio, shownName, extension) : QString()},
        };
        for (const auto& [tag, value] : values)
            work.replace(tag, value);
    }
    if (needs.photo) {
        const PhotoFacts photo = facts->photo.value_or(PhotoFacts());
        const std::pair<const char16_t*, const QString*> values[] = {
            {u"%exif_date", &photo.date},
            {u"%exif_camera", &photo.camera},
            {u"%exif_lens", &photo.lens},
            {u"%exif_iso", &photo.iso},
            {u"%exif_exposure", &photo.exposure},
            {u"%exif_fnumber", &photo.fNumber},
            {u"%exif_focallength", &photo.focalLength},
            {u"%exif_orientation", &photo.orientation},
            {u"%exif_gps", &photo.gps},
        };
        for (const auto& [tag, value] : values)
            work.replace(tag, *value);
    }
}

} // namespace

MediaNeeds mediaNeedsOf(QStringView templateText)
{
    return MediaNeeds{templateText.contains(kAudioTagsStart), templateText.contains(kPhotoTagsStart)};
}

// What one call of ProcessString works on, handed from step to step.
struct TagExpander::Expansion {
    const ExpansionOptions& options;
    const ExpansionFile* file;
    QString& name; // the file's name, renamed step by step; empty for the header and footer
    qint32 fileNumber;
    double totalSize;
    const QString& currentDirectory;
    qint32& errors;
    bool forFile;
    QString extension = {}; // of the name after its case style, before any renaming
    WorkingText work = {QString(), Escaping::None};
    bool mp3 = false;
};

TagExpander::TagExpander(FileInfo& fileInfo)
    : m_fileInfo(fileInfo), m_clock([] { return QDateTime::currentDateTime(); })
{}

QString TagExpander::ProcessString(const QString& sText, QString& sFile, qint32 lTotalFilesProcessed,
                                   double dTotalSize, const QString& currentDirectory,
                                   const ExpansionFile* file, const ExpansionOptions& options, qint32& errors,
                                   const MediaTotals& mediaTotals, const ExpansionFolder* folder)
{
    // Values whose tag is absent are not worked out unless working them out can fail or has
    // side effects (file reads, the preview): the result and the error count are the same.
    Expansion e{options,          file,   sFile,           lTotalFilesProcessed, dTotalSize,
                currentDirectory, errors, !sFile.isEmpty()};
    convertNameCase(e);
    applyFindReplacePairs(e, sText);
    if (e.forFile)
        renameFile(e);
    expandNameAndPlace(e);
    if (e.forFile) {
        expandFileSizes(e);
        e.work.replace(u"%fileextension", e.extension);
        expandMediaTags(e);
    }
    expandRunningTotals(e);
    expandClockAndTheme(e);
    if (e.forFile)
        expandFileFacts(e.work, file, e.mp3, m_fileInfo.values(), options, m_dateFormat, m_timeFormat,
                        errors);
    expandMediaFacts(e.work, file, e.forFile,
                     e.forFile ? entryFolder(currentDirectory) + (file ? file->name : e.name) : QString(),
                     e.extension, e.name, mediaTotals);
    if (folder)
        expandFolderTags(e, *folder);
    return e.work.take();
}

void TagExpander::convertNameCase(Expansion& e)
{
    // The case style converts the name before anything else looks at it.
    applyCaseStyle(e.name, e.options.convertCase);
    const qsizetype dot = e.name.lastIndexOf(QLatin1Char('.'));
    e.extension = dot >= 0 ? e.name.mid(dot + 1) : e.name;
}

void TagExpander::applyFindReplacePairs(Expansion& e, const QString& templateText)
{
    e.work = WorkingText(withFindReplacePairs(templateText, e.options), e.options.escapeValues);
}

QString withFindReplacePairs(QString text, const ExpansionOptions& options)
{
    // The pairs act on the template, before any tag is replaced.
    const qsizetype pairs = options.findTexts.size();
    for (qsizetype i = 0; i < pairs; ++i) {
        const QString& find = options.findTexts[i];
        replaceTag(text, find, i < options.replaceTexts.size() ? options.replaceTexts[i] : QString());
    }
    return text;
}

void TagExpander::renameFile(Expansion& e)
{
    // The renaming steps, each on the result of the one before.
    const ExpansionOptions& options = e.options;
    QString& name = e.name;
    if (options.stripFileExtensions) {
        const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
        if (lastDot < 0)
            ++e.errors;
        else
            name.truncate(lastDot);
    }
    if (options.convertUnderscoresToSpaces)
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (options.convert20ToSpace)
        replaceTag(name, u"%20", u" ");
    if (options.forceFilenameWidths) {
        if (const auto width = options.filenameWidth.width())
            name = PadText(name, *width);
        else
            ++e.errors;
    }
}

void TagExpander::expandNameAndPlace(Expansion& e)
{
    const ExpansionOptions& options = e.options;
    WorkingText& work = e.work;
    work.replace(u"%filename", e.name);
    if (work.contains(u"%filenumber"))
        work.replace(u"%filenumber", m_fileNumberFormat.get(options.fileNumberFormat).number(e.fileNumber));
    // Before %directory, which begins it.
    if (work.contains(u"%directories"))
        work.replace(u"%directories", options.directories.join(QStringLiteral("; ")));
    if (options.forceDirectoryWidth) {
        if (const auto width = options.directoryWidth.width())
            work.replace(u"%directory", PadText(e.currentDirectory, *width));
        else
            ++e.errors;
    } else {
        work.replace(u"%directory", e.currentDirectory);
    }
    if (work.contains(u"%totaldirs"))
        work.replace(u"%totaldirs", QString::number(options.totalDirs));
    work.replace(u"%savelist", options.saveList);
}

namespace {

struct SizeUnit {
    double divisor;
    QLatin1String unit;
};
const SizeUnit kSizeUnits[] = {{1.0, QLatin1String("b")},
                               {1024.0, QLatin1String("KB")},
                               {1024.0 * 1024.0, QLatin1String("MB")},
                               {1024.0 * 1024.0 * 1024.0, QLatin1String("GB")}};

} // namespace

std::optional<QString> TagExpander::sizeText(const ExpansionOptions& options, qint64 bytes, int k)
{
    const SizeUnit& size = kSizeUnits[k];
    const double value = double(bytes) / size.divisor;
    const bool inBytes = k == 0;
    if (options.forceFilesizeWidths) {
        const std::optional<int> width = options.filesizeWidth.width();
        if (!width)
            return std::nullopt;
        return PadText(inBytes ? m_sizeFormats[0].get(kByteFormatPadded).number(value)
                               : m_sizeFormats[k].get(options.filesizeFormat + size.unit).number(value),
                       *width);
    }
    return (inBytes ? m_byteFormat.get(kByteFormat).number(value)
                    : m_filesizeFormat.get(options.filesizeFormat).number(value)) +
           size.unit;
}

void TagExpander::expandFileSizes(Expansion& e)
{
    const ExpansionOptions& options = e.options;
    const bool measured = e.file && e.file->length.has_value();
    const qint64 length = measured ? *e.file->length : 0;
    const bool widthFails = options.forceFilesizeWidths && !options.filesizeWidth.width();
    static const char16_t* const sizeTags[] = {u"%filesizeB", u"%filesizeKB", u"%filesizeMB", u"%filesizeGB"};
    // Each size counts its own failure, whether its tag is used or not.
    for (int k = 0; k < 4; ++k) {
        const QStringView tag(sizeTags[k]);
        if (!measured || widthFails) {
            ++e.errors;
            e.work.replaceMissing(tag);
            continue;
        }
        if (e.work.contains(tag))
            e.work.replace(tag, *sizeText(options, length, k));
    }
}

void TagExpander::expandMediaTags(Expansion& e)
{
    // The ID3v1 fields of an MP3 file and the size of a picture; empty for any other file.
    WorkingText& work = e.work;
    e.mp3 = e.extension.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
    const bool picture = isPictureKind(e.extension);
    QString path;
    QByteArray nativePath;
    if (e.mp3 || picture) {
        path = entryFolder(e.currentDirectory) + (e.file ? e.file->name : e.name);
        nativePath = e.file ? e.file->nativePath : path.toUtf8();
    }
    const FileInfoValues& info = m_fileInfo.values();
    if (e.mp3) {
        m_fileInfo.GetFileInfo(path, nativePath, QStringLiteral("mp3"));
        work.replace(u"%mp3_title", info.sMP3Title);
        work.replace(u"%mp3_album", info.sMP3Album);
        work.replace(u"%mp3_artist", info.sMP3Artist);
        work.replace(u"%mp3_year", info.sMP3Year);
        work.replace(u"%mp3_comment", info.sMP3Comment);
    } else {
        for (const char16_t* tag :
             {u"%mp3_title", u"%mp3_album", u"%mp3_artist", u"%mp3_year", u"%mp3_comment"})
            work.replace(tag, kEmptyValue);
    }
    if (picture) {
        m_fileInfo.GetFileInfo(path, nativePath, e.extension);
        work.replace(u"%img_width", info.sImgWidth);
        work.replace(u"%img_height", info.sImgHeight);
    } else {
        work.replace(u"%img_width", kEmptyValue);
        work.replace(u"%img_height", kEmptyValue);
    }
}

void TagExpander::expandRunningTotals(Expansion& e)
{
    // The running totals, always padded, always in their fixed format; each counts its own
    // failure of the width, whether its tag is used or not.
    const std::optional<int> totalWidth = e.options.filesizeTotalWidth.width();
    double total = e.totalSize;
    for (const char16_t* tag :
         {u"%filesizeTotalB", u"%filesizeTotalKB", u"%filesizeTotalMB", u"%filesizeTotalGB"}) {
        if (!totalWidth) {
            ++e.errors;
        } else if (e.work.contains(tag)) {
            e.work.replace(tag, PadText(m_totalFormat.get(kTotalFormat).number(total), *totalWidth));
        }
        total /= 1024.0;
    }
    if (e.work.contains(u"%totalfiles"))
        e.work.replace(u"%totalfiles", QString::number(e.fileNumber));
}

void TagExpander::expandClockAndTheme(Expansion& e)
{
    const ExpansionOptions& options = e.options;
    WorkingText& work = e.work;
    if (work.contains(u"%currentdate") || work.contains(u"%currenttime")) {
        const QDateTime now = m_clock(); // once per call, for both tags
        if (work.contains(u"%currentdate"))
            work.replace(u"%currentdate",
                         m_dateFormat.get(options.dateFormat).dateTime(now.date(), QTime(0, 0)));
        // A time of day alone sits on the zero date, which a date code in the format shows.
        if (work.contains(u"%currenttime"))
            work.replace(u"%currenttime",
                         m_timeFormat.get(options.timeFormat).dateTime(QDate(1899, 12, 30), now.time()));
    }
    if (options.forceThemeWidth) {
        if (const auto width = options.themeWidth.width())
            work.replace(u"%currenttheme", PadText(options.themeName, *width));
        else
            ++e.errors;
    } else {
        work.replace(u"%currenttheme", options.themeName);
    }
}

void TagExpander::expandFolderTags(Expansion& e, const ExpansionFolder& folder)
{
    // After every other tag, so that no tag is looked for in a folder's name. Each value is worked
    // out only where its tag is used.
    WorkingText& work = e.work;
    const ExpansionOptions& options = e.options;
    if (work.contains(u"%indent")) {
        // The Body's file lies one level below its folder.
        const int levels = folder.depth + (e.forFile ? 1 : 0);
        work.replace(u"%indent", options.indent.repeated(levels));
    }
    if (work.contains(u"%folder_depth"))
        work.replace(u"%folder_depth", QString::number(folder.depth));
    const auto totals = [&](QStringView prefix, const std::optional<FolderTotals>& sums) {
        const QString files = prefix + QLatin1String("files");
        const QString bytes = prefix + QLatin1String("bytes");
        const QString sizes[] = {prefix + QLatin1String("sizeKB"), prefix + QLatin1String("sizeMB")};
        const bool used = work.contains(files) || work.contains(bytes) || work.contains(sizes[0]) ||
                          work.contains(sizes[1]);
        if (!used)
            return;
        if (!sums) {
            // Not known: counted, and written as no value where values are escaped.
            ++e.errors;
            for (const QString& tag : {files, bytes, sizes[0], sizes[1]})
                work.replaceMissing(tag);
            return;
        }
        work.replace(files, QString::number(sums->files));
        work.replace(bytes, QString::number(sums->bytes));
        for (int k = 1; k <= 2; ++k) {
            if (!work.contains(sizes[k - 1]))
                continue;
            if (const std::optional<QString> text = sizeText(options, sums->bytes, k)) {
                work.replace(sizes[k - 1], *text);
            } else {
                ++e.errors;
                work.replaceMissing(sizes[k - 1]);
            }
        }
    };
    totals(u"%folder_", folder.own);
    totals(u"%tree_", folder.tree);
    const auto playingTime = [&](QStringView tag, std::optional<qint64> milliseconds) {
        if (!work.contains(tag))
            return;
        if (milliseconds) {
            // Rounded to whole seconds without adding, so that no sum can overflow.
            work.replace(tag, playingTimeText(*milliseconds / 1000 + (*milliseconds % 1000 >= 500 ? 1 : 0)));
        } else {
            ++e.errors;
            work.replaceMissing(tag);
        }
    };
    playingTime(u"%folder_length", folder.ownMilliseconds);
    playingTime(u"%tree_length", folder.ownMilliseconds && folder.tree
                                     ? std::optional<qint64>(folder.tree->milliseconds)
                                     : std::nullopt);
    if (work.contains(u"%folder_relativepath"))
        work.replace(u"%folder_relativepath", folder.relativePath);
    if (work.contains(u"%folder_path")) {
        if (!options.forceDirectoryWidth)
            work.replace(u"%folder_path", folder.path);
        else if (const auto width = options.directoryWidth.width())
            work.replace(u"%folder_path", PadText(folder.path, *width));
        else {
            ++e.errors;
            work.replaceMissing(u"%folder_path");
        }
    }
    if (work.contains(u"%folder_name"))
        work.replace(u"%folder_name", folder.name);
}
