// The pieces of a list's text, in the order in which a run writes them.

#include "ListText.h"

#include "text/LineEnds.h"
#include "text/NameBytes.h"

#include <algorithm>

ListText::ListText(ListInputs& inputs, TagExpander& expander, ListTextSink& sink, qint32& errors, bool walked,
                   RowLister rows)
    : m_inputs(inputs), m_expander(expander), m_sink(sink), m_errors(errors), m_walked(walked),
      m_rowLister(std::move(rows))
{
    // The number of rows is read once; the header sees the first row, the footer the last.
    const QStringList& entries = m_inputs.values().directories;
    m_rowCount = int(entries.size());
    if (m_rowCount > 0)
        m_currentDirectory = entries.front();
}

ListText::~ListText() = default;

namespace {

constexpr qsizetype kNamesAhead = 8;

} // namespace

FolderTotals RowFiles::ownTotals() const
{
    const FolderEntries& entries = files();
    FolderTotals totals{entries.size(), 0};
    for (qsizetype i = 0; i < entries.size(); ++i)
        totals.bytes += std::max<qint64>(entries.fileSize(i), 0);
    return totals;
}

void ListText::appendBlock(const QString& block)
{
    m_sink.append(block);
    m_sink.append(LineEnds::text(m_lineEnd));
}

void ListText::takeLineEnd()
{
    m_lineEnd = m_inputs.values().lineEnds;
}

const QString& ListText::withTheLineEnd(const QString& text, Converted& converted) const
{
    // Converted once for as long as the text and the line end stay the same.
    if (text != converted.read || m_lineEnd != converted.lineEnd) {
        converted.read = text;
        converted.lineEnd = m_lineEnd;
        converted.text = LineEnds::withLineEnd(text, m_lineEnd);
    }
    return converted.text;
}

void ListText::setCurrentDirectory(const QString& directory)
{
    m_currentDirectory = directory;
    m_sink.directoryChanged(directory);
}

void ListText::header()
{
    if (!m_inputs.values().insertHeader.on())
        return;
    takeLineEnd();
    Converted header;
    const QString& stored = withTheLineEnd(m_inputs.storedHeader(), header);
    QString noFile;
    appendBlock(m_expander.ProcessString(stored, noFile, 0, 0.0, m_currentDirectory, nullptr,
                                         m_inputs.values(), m_errors));
}

bool ListText::nextFile()
{
    m_currentFile = -1;
    if (m_stopped)
        return false;
    while (!m_row || m_nextFile >= m_row->files().size()) {
        if (m_row) {
            // The readers use the folder's names: they stop before the next folder is read.
            m_mediaAhead.reset();
            if (m_row->nextFolder()) {
                m_folderPath = m_row->folderPath().toByteArray();
                m_relativeFolderBytes = m_row->relativeFolder().toByteArray();
                m_relativeFolder = decodeName(m_relativeFolderBytes);
                m_nextFile = 0;
                // In a walk the current directory is the folder holding the file; without one it
                // stays the row as typed.
                if (m_walked)
                    setCurrentDirectory(decodeName(m_folderPath));
                takeFolder();
                // A folder without files to list (given with "List folders without files") is
                // all section.
                if (m_row->files().isEmpty() && !m_quiet && sectionsOn()) {
                    openSection();
                    closeSection();
                }
                readMediaAhead();
                continue;
            }
            if (m_row->stopped()) {
                m_stopped = true;
                return false;
            }
            m_sink.rowListed(m_fileNumber - m_filesBeforeRow);
            // The footer sees the rows, as without a walk.
            if (m_walked)
                setCurrentDirectory(m_rowEntry);
            m_row.reset();
        }
        if (m_nextRow >= m_rowCount)
            return false;
        // Each row is read when its turn comes.
        const int row = m_nextRow++;
        m_rowEntry = m_inputs.values().directories.value(row);
        setCurrentDirectory(m_rowEntry);
        m_row = m_rowLister(row, m_rowEntry);
        m_nextFile = 0;
        m_filesBeforeRow = m_fileNumber;
        if (!m_row)
            continue;
        // No folder read yet: files() is empty, and the loop moves to the row's first folder.
        m_nextFile = m_row->files().size();
    }
    m_currentFile = m_nextFile++;
    return true;
}

bool ListText::moreFiles()
{
    m_quiet = true;
    const bool more = nextFile();
    m_quiet = false;
    return more;
}

void ListText::takeFolder()
{
    ++m_folderNumber;
    ExpansionFolder& folder = m_folder;
    folder.path = decodeName(m_folderPath);
    folder.relativePath = m_relativeFolder;
    folder.depth = int(m_relativeFolder.count(QLatin1Char('/')));
    QStringView name(folder.path);
    if (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    folder.name =
        name.size() > 1 ? name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).toString() : name.toString();
    folder.own = m_row->ownTotals();
    folder.tree = m_row->treeTotals();
    folder.ownMilliseconds = m_row->ownPlayingTime();
    // Without a walk a row has no listed subfolder: its tree is the folder.
    if (!m_walked && !folder.tree)
        folder.tree = folder.own;
}

bool ListText::sectionsOn()
{
    const RunValues& values = m_inputs.values();
    return !values.folderHeader.isEmpty() || !values.folderFooter.isEmpty();
}

void ListText::appendSectionBlock(const QString& stored, Converted& converted, const ExpansionFolder& folder)
{
    // An empty template writes no line.
    if (stored.isEmpty())
        return;
    QString noFile;
    const QString& text = withTheLineEnd(stored, converted);
    appendBlock(m_expander.ProcessString(text, noFile, m_fileNumber, m_totalSize, m_openDirectory, nullptr,
                                         m_inputs.values(), m_errors, m_mediaTotals, &folder));
}

void ListText::openSection()
{
    closeSection();
    takeLineEnd();
    m_openFolder = m_folder;
    m_openNumber = m_folderNumber;
    m_openDirectory = m_currentDirectory;
    appendSectionBlock(m_inputs.values().folderHeader, m_folderHeader, m_openFolder);
}

void ListText::closeSection()
{
    if (m_openNumber < 0)
        return;
    m_openNumber = -1;
    // The separator stands between two files of one folder: the folder's last block ends its line.
    if (!m_separator.isEmpty()) {
        m_sink.append(LineEnds::text(m_lineEnd));
        m_separator.clear();
    }
    takeLineEnd();
    appendSectionBlock(m_inputs.values().folderFooter, m_folderFooter, m_openFolder);
}

void ListText::readMediaAhead()
{
    if (!m_mediaNeeds) {
        MediaNeeds needs = mediaNeedsOf(m_inputs.values().bodyTemplate);
        // The footer's running totals need every file's facts, even when the Body shows none.
        if (m_inputs.values().insertFooter.on())
            needs.audio = needs.audio || mediaNeedsOf(m_inputs.storedFooter()).audio;
        m_mediaNeeds = needs;
    }
    const FolderEntries& files = m_row->files();
    if (!m_mediaNeeds->any() || files.isEmpty())
        return;
    m_mediaAhead = std::make_unique<MediaReadAhead>(
        files.size(), [entries = &files](qsizetype i) { return entries->name(i); }, m_folderPath,
        *m_mediaNeeds);
}

QString ListText::relativePath() const
{
    if (!m_row || m_currentFile < 0)
        return QString();
    return m_relativeFolder + decodeName(m_row->files().name(m_currentFile));
}

void ListText::body()
{
    if (!m_row || m_currentFile < 0)
        return;
    // The folder's section begins before its first block, with the totals of the files before it.
    if (m_openNumber != m_folderNumber && sectionsOn())
        openSection();
    const FolderEntries& files = m_row->files();
    const QByteArrayView name = files.name(m_currentFile);
    const FolderEntries::Facts facts = files.facts(m_currentFile);
    // The names lie in the buffer in the order they were read, the files come in list order: the
    // bytes of a name a few files on are fetched now, so that its turn does not wait for memory.
    if (m_currentFile + kNamesAhead < files.size())
        __builtin_prefetch(files.name(m_currentFile + kNamesAhead).data());
    const qint64 size = facts.size;
    ++m_fileNumber;
    if (size != FolderEntries::kUnmeasured)
        m_totalSize += double(size);
    const MediaFacts* media = m_mediaAhead ? &m_mediaAhead->facts(m_currentFile) : nullptr;
    if (media && media->audio && media->audio->lengthMilliseconds)
        m_mediaTotals.audioMilliseconds += *media->audio->lengthMilliseconds;
    const RunValues& options = m_inputs.values();
    takeLineEnd();
    const QString& bodyText = withTheLineEnd(options.bodyTemplate, m_body);
    if (!m_separator.isEmpty())
        m_sink.append(m_separator);
    // Most blocks are written straight into the sink's buffer; the rest are expanded in full.
    QByteArray* const utf8 = m_sink.utf8Buffer();
    CompiledFile compiled{name, m_folderPath, m_relativeFolderBytes, std::nullopt, m_fileNumber};
    if (size != FolderEntries::kUnmeasured) {
        compiled.length = size;
        compiled.modified = facts.modified / 1000000;
    }
    if (utf8 && m_compiledBody.append(*utf8, bodyText, compiled, m_currentDirectory, options, m_errors)) {
        m_sink.utf8Written();
    } else {
        ExpansionFile file;
        file.name = decodeName(name);
        file.nativePath = m_folderPath + name;
        // The one statx of the listing serves the size, the date and the time.
        if (size != FolderEntries::kUnmeasured) {
            file.length = size;
            file.modified = facts.modified / 1000000;
        }
        file.relativePath = m_relativeFolder.isEmpty() ? file.name : m_relativeFolder + file.name;
        file.media = media;
        QString sFile = file.name;
        m_sink.append(m_expander.ProcessString(bodyText, sFile, m_fileNumber, m_totalSize, m_currentDirectory,
                                               &file, options, m_errors, m_mediaTotals, &m_folder));
    }
    // The separator's line breaks are worked out once per change.
    if (options.separator != m_storedSeparator || m_lineEnd != m_separatorLineEnd) {
        m_storedSeparator = options.separator;
        m_separatorLineEnd = m_lineEnd;
        m_decodedSeparator = LineEnds::fromStored(m_storedSeparator, LineEnds::text(m_lineEnd));
    }
    m_separator = m_decodedSeparator;
    if (m_separator.isEmpty())
        m_sink.append(LineEnds::text(m_lineEnd));
}

void ListText::footer()
{
    closeSection();
    // The last block's line end is the one it was written with.
    if (!m_separator.isEmpty()) {
        m_sink.append(LineEnds::text(m_lineEnd));
        m_separator.clear();
    }
    if (!m_inputs.values().insertFooter.on())
        return;
    takeLineEnd();
    Converted footer;
    const QString& stored = withTheLineEnd(m_inputs.storedFooter(), footer);
    QString noFile;
    appendBlock(m_expander.ProcessString(stored, noFile, m_fileNumber, m_totalSize, m_currentDirectory,
                                         nullptr, m_inputs.values(), m_errors, m_mediaTotals));
}
