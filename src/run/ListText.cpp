// The pieces of a list's text, in the order in which a run writes them.

#include "ListText.h"

#include "text/LineEnds.h"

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
                m_relativeFolder = QString::fromUtf8(m_row->relativeFolder());
                m_nextFile = 0;
                // In a walk the current directory is the folder holding the file; without one it
                // stays the row as typed.
                if (m_walked)
                    setCurrentDirectory(QString::fromUtf8(m_folderPath));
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
    return m_relativeFolder + QString::fromUtf8(m_row->files().name(m_currentFile));
}

void ListText::body()
{
    if (!m_row || m_currentFile < 0)
        return;
    const FolderEntries& files = m_row->files();
    const QByteArrayView name = files.name(m_currentFile);
    const qint64 size = files.item(m_currentFile).size;
    ++m_fileNumber;
    ExpansionFile file;
    file.name = QString::fromUtf8(name);
    file.nativePath = m_folderPath + name;
    // The one statx of the listing serves the size, the date and the time.
    if (size != FolderEntries::kUnmeasured) {
        file.length = size;
        file.modified = files.item(m_currentFile).modified / 1000000;
        m_totalSize += double(size);
    }
    file.relativePath = m_relativeFolder.isEmpty() ? file.name : m_relativeFolder + file.name;
    if (m_mediaAhead) {
        file.media = &m_mediaAhead->facts(m_currentFile);
        if (file.media->audio && file.media->audio->lengthMilliseconds)
            m_mediaTotals.audioMilliseconds += *file.media->audio->lengthMilliseconds;
    }
    QString sFile = file.name;
    const RunValues& options = m_inputs.values();
    takeLineEnd();
    const QString block =
        m_expander.ProcessString(withTheLineEnd(options.bodyTemplate, m_body), sFile, m_fileNumber,
                                 m_totalSize, m_currentDirectory, &file, options, m_errors, m_mediaTotals);
    if (!m_separator.isEmpty())
        m_sink.append(m_separator);
    // The separator's line breaks are worked out once per change.
    if (options.separator != m_storedSeparator || m_lineEnd != m_separatorLineEnd) {
        m_storedSeparator = options.separator;
        m_separatorLineEnd = m_lineEnd;
        m_decodedSeparator = LineEnds::fromStored(m_storedSeparator, LineEnds::text(m_lineEnd));
    }
    m_separator = m_decodedSeparator;
    m_sink.append(block);
    if (m_separator.isEmpty())
        m_sink.append(LineEnds::text(m_lineEnd));
}

void ListText::footer()
{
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
