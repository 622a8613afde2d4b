// The list creation run and its abort.

#include "ListRun.h"

#include "DirectoryListing.h"
#include "RunHost.h"
#include "VarFormat.h"

#include <QFile>
#include <QStringEncoder>

namespace {

// Creates the list: counts the files of all rows, then writes a header, one block per file and a
// footer through a buffer into the output file. Before each file run() yields to the host, so
// abort(), a second run() or the destructor can come in the middle of the loop; they reach it
// through the shared State. A write error does not end the loop but is kept and reported after it.
const QString kStatusNumberFormat = QStringLiteral("#,###,##0");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
constexpr qsizetype kBufferSize = 64 * 1024;

} // namespace

// What a run shares with its abort. It outlives the ListRun, so that a run suspended in its
// yield learns of an abort even when everything around it has gone.
struct ListRun::State {
    bool running = false;
    bool aborted = false;
    QString outputName;
    QFile output;
    QByteArray buffer; // written blocks not yet handed to the file

    // Returns false when the write fails or is short. The buffer is emptied in either case, so the
    // same bytes are never tried twice; with no file open they are dropped and the result is true.
    bool flush()
    {
        const bool ok = buffer.isEmpty() || !output.isOpen() || output.write(buffer) == buffer.size();
        buffer.clear();
        return ok;
    }
};

ListRun::ListRun(RunHost& host, FileInfo& fileInfo) : m_host(host), m_expander(fileInfo) {}

ListRun::~ListRun()
{
    // There is no state before the first run. A run suspended in its yield finds aborted set and
    // returns without touching this object; unlike abort(), nothing here calls the host.
    if (m_state) {
        m_state->aborted = true;
        m_state->flush();
        m_state->output.close();
    }
}

bool ListRun::isRunning() const
{
    return m_state && m_state->running;
}

qint32 ListRun::CountFiles()
{
    m_host.status(QStringLiteral("Counting files..."));
    qint64 count = 0;
    const int entries = m_host.directoryCount();
    for (int i = 0; i < entries; ++i)
        count += countDirectoryEntry(m_host.directoryEntry(i));
    // Clamped rather than wrapped: 3,000,000,000 files would be given as 2,147,483,647.
    return qint32(qMin<qint64>(count, std::numeric_limits<qint32>::max()));
}

void ListRun::run()
{
    // A call that arrives during the yield of a running list stops that list and does not start a
    // new one.
    if (isRunning()) {
        abort();
        return;
    }
    // The local pointer keeps the State alive if this ListRun is destroyed during the yield, so
    // state->aborted can still be read afterwards.
    const auto state = std::make_shared<State>();
    m_state = state;
    FormatString statusNumber(kStatusNumberFormat);

    const qint32 total = CountFiles();
    const QString totalText = statusNumber.number(total);
    m_errors = 0;
    m_writeError.clear();
    state->outputName = m_host.outputFile();
    m_host.status(m_host.progressStatus()
                      ? QStringLiteral("Creating list from 0/") + totalText + QStringLiteral(" files...")
                      : QStringLiteral("Creating list from ") + totalText + QStringLiteral(" files..."));
    // Set before the host is told, so that isRunning() already agrees if the host asks from within
    // the call.
    state->running = true;
    m_host.runStateChanged(true);

    const int directoryCount = m_host.directoryCount();
    QString currentDirectory = directoryCount > 0 ? m_host.directoryEntry(0) : QString();
    m_host.setCurrentDirectory(currentDirectory);

    state->output.setFileName(state->outputName);
    // A failed open does not end the run: the files are still expanded and numbered, write() drops
    // their blocks, and the reason is shown in the closing status.
    if (state->outputName.isEmpty() || !state->output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_writeError = state->outputName.isEmpty() ? QStringLiteral("no file name was given")
                                                   : state->output.errorString();
    // Blocks are encoded into one buffer that goes to the file in large writes.
    QByteArray& buffer = state->buffer;
    buffer.reserve(kBufferSize);
    QStringEncoder utf8(QStringEncoder::Utf8);
    auto flush = [&] {
        if (!state->flush() && m_writeError.isEmpty())
            m_writeError = state->output.errorString();
    };
    auto write = [&](const QString& block) {
        if (!m_writeError.isEmpty())
            return;
        const qsizetype used = buffer.size();
        // Room is made for the largest possible encoding, then cut back to what was used. With 100
        // bytes waiting, "abc" ends at 103, the line end at 105, and truncate leaves 105 bytes.
        buffer.resize(used + utf8.requiredSpace(block.size()) + kLineEnd.size());
        char* end = utf8.appendToBuffer(buffer.data() + used, block);
        end = std::copy(kLineEnd.begin(), kLineEnd.end(), end);
        buffer.truncate(end - buffer.constData());
        // Tested after appending, so a block is never split between two flushes and the buffer may
        // grow past kBufferSize.
        if (buffer.size() >= kBufferSize)
            flush();
    };

    if (m_host.insertHeader()) {
        QString noFile;
        write(m_expander.ProcessString(m_host.storedHeader(), noFile, 0, 0.0, currentDirectory, nullptr,
                                       m_host.expansionOptions(), m_errors));
    }

    qint32 fileNumber = 0;
    double totalSize = 0.0;
    bool lastProgressShown = false;
    auto progressLine = [&]() -> QString {
        return QStringLiteral("Creating list from file ") + statusNumber.number(fileNumber) +
               QLatin1Char('/') + totalText;
    };
    for (int i = 0; i < directoryCount; ++i) {
        const QString entry = m_host.directoryEntry(i);
        const QList<QByteArray> names = listDirectoryEntry(entry);
        currentDirectory = entry;
        m_host.setCurrentDirectory(entry);
        // A row with a wildcard or a file's name lists files of the folder it names.
        const QByteArray folderBytes = entryFolder(entry.toUtf8());
        const EntryMeasurer measurer(folderBytes);
        for (const QByteArray& name : names) {
            m_host.yieldToEvents();
            // Only the shared state may be looked at here: the abort may have come from a
            // window that has since gone.
            if (state->aborted)
                return;
            ++fileNumber;
            ExpansionFile file;
            file.name = QString::fromUtf8(name);
            // The path is built from the raw bytes, because decoding a name that is not valid
            // UTF-8 would change it and the file could not be found.
            file.nativePath = folderBytes + name;
            file.length = measurer.length(name);
            // A file without a length is still numbered and listed but adds nothing: lengths 100,
            // none and 50 give running totals of 100, 100 and 150.
            if (file.length)
                totalSize += double(*file.length);
            QString sFile = file.name;
            const QString block =
                m_expander.ProcessString(m_host.bodyTemplate(), sFile, fileNumber, totalSize,
                                         currentDirectory, &file, m_host.expansionOptions(), m_errors);
            // Holds the answer for the latest file only, which is how the code after the loop
            // knows whether the last line is still owed.
            lastProgressShown = m_host.progressStatus() && m_host.progressDue();
            if (lastProgressShown)
                m_host.progress(progressLine());
            write(block);
        }
    }

    // The last per-file line is always shown, just before the closing line replaces it.
    if (fileNumber > 0 && !lastProgressShown && m_host.progressStatus())
        m_host.progress(progressLine());

    if (m_host.insertFooter()) {
        QString noFile;
        write(m_expander.ProcessString(m_host.storedFooter(), noFile, fileNumber, totalSize, currentDirectory,
                                       nullptr, m_host.expansionOptions(), m_errors));
    }

    flush();
    if (state->output.isOpen()) {
        if (!state->output.flush() && m_writeError.isEmpty())
            m_writeError = state->output.errorString();
        state->output.close();
        // close() returns nothing, so a failure in it can only be seen through error().
        if (state->output.error() != QFileDevice::NoError && m_writeError.isEmpty())
            m_writeError = state->output.errorString();
    }
    state->running = false;
    m_host.runStateChanged(false);
    if (!m_writeError.isEmpty()) {
        m_host.status(QStringLiteral("The list could not be written to ") + state->outputName +
                      QStringLiteral(" (") + m_writeError + QStringLiteral(")."));
        return;
    }
    m_host.status(QStringLiteral("List created, with ") + QString::number(m_errors) +
                  QStringLiteral(" error(s) encountered..."));
    if (m_host.viewCreatedList())
        m_host.viewList(state->outputName);
}

void ListRun::abort()
{
    const auto state = m_state;
    if (!state || !state->running)
        return;
    // Cleared before any host call, so a nested abort() returns at once; aborted then makes the
    // suspended run() leave its loop without writing the footer.
    state->running = false;
    state->aborted = true;
    m_host.runStateChanged(false);
    // The partial list keeps every block written so far.
    state->flush();
    // Closed before the question is put, so the file is complete on disk if it is kept and no
    // longer open if it is removed.
    state->output.close();
    m_host.status(QStringLiteral("List creation aborted by user..."));
    if (m_host.confirmDeletePartialList())
        QFile::remove(state->outputName);
}
