// The list creation run and its abort.

#include "ListRun.h"

#include "files/ReplacingFile.h"
#include "format/VarFormat.h"
#include "listing/DirectoryWalk.h"
#include "run/ListText.h"
#include "run/RunHost.h"
#include "run/StatusText.h"
#include "run/WalkedRow.h"
#include "text/NameBytes.h"

#include <QFile>
#include <QStringEncoder>
#include <cstring>

namespace {

const QString kStatusNumberFormat = QStringLiteral("#,###,##0");
constexpr qsizetype kBufferSize = 1024 * 1024;

} // namespace

// What a run shares with its abort. It outlives the ListRun, so that a run suspended in its
// yield learns of an abort even when everything around it has gone.
struct ListRun::State {
    bool running = false;
    bool aborted = false;
    QString outputName;
    // The list is written into a temporary file beside it and takes the list's name only when
    // it is complete (or kept on abort), so an interrupted run leaves the previous list whole.
    std::unique_ptr<ReplacingFile> output;
    QByteArray buffer; // written blocks not yet handed to the file

    bool flush()
    {
        const bool ok = buffer.isEmpty() || !output || !output->isOpen() || output->write(buffer);
        buffer.truncate(0); // keeps the room for the next blocks
        return ok;
    }
};

// The folders the count keeps for the run, at most this many bytes allocated in all, so that the
// run reads them no second time: a tree of half a million files, or 300,000 folders of one file
// each. A row's first folder is kept whatever its size, so one large folder is read once.
constexpr qint64 kKeptBytes = 32 * 1024 * 1024;

struct ListRun::KeptFolder {
    QString entry; // the row as counted; a row changed since is read afresh
    std::unique_ptr<WalkCache> cache;
};

ListRun::ListRun(RunHost& host, FileInfo& fileInfo) : m_host(host), m_expander(fileInfo) {}

ListRun::~ListRun()
{
    m_kept.clear();
    // A run that nobody ended leaves the previous list as it was.
    if (m_state) {
        m_state->aborted = true;
        if (m_state->output)
            m_state->output->discard();
    }
}

bool ListRun::isRunning() const
{
    return m_state && m_state->running;
}

bool ListRun::progressShown()
{
    return m_host.values().progressStatus.on();
}

bool ListRun::stopNow() const
{
    // The host is asked first: while it answers the window, the user may press Abort.
    const bool hostStops = m_host.stopRequested();
    return hostStops || (m_state && m_state->aborted);
}

qint32 ListRun::CountFiles()
{
    m_host.status(QStringLiteral("Counting files..."));
    const RunValues& values = m_host.values();
    m_listing = listingOptionsOf(values);
    m_countStopped = false;
    m_kept.clear();
    qint64 count = 0;
    qint64 budget = kKeptBytes;
    const QStringList entries = values.directories;
    for (qsizetype i = 0; i < entries.size() && !m_countStopped; ++i) {
        KeptFolder kept{entries[i], std::make_unique<WalkCache>()};
        DirectoryWalk walk(kept.entry, m_listing, [this] { return stopNow(); });
        count += walk.count(kept.cache.get(), &budget);
        m_countStopped = walk.stopped();
        // Even an empty cache takes a hundred bytes and more: a directory list of a million
        // folders that are gone would keep a hundred megabytes for nothing.
        if (kept.cache->isEmpty() && kept.cache->records.size() == 0)
            kept.cache.reset();
        m_kept.push_back(std::move(kept));
    }
    return qint32(qMin<qint64>(count, std::numeric_limits<qint32>::max()));
}

void ListRun::folderNotRead(const QByteArray& path, int error)
{
    ++m_errors;
    const QString folder = decodeName(path);
    if (m_foldersNotRead++ == 0)
        m_firstFolderNotRead = folder;
    m_host.folderNotRead(folder, QString::fromLocal8Bit(std::strerror(error)));
}

std::unique_ptr<RowFiles> ListRun::walkRow(int row, const QString& entry)
{
    auto walked = std::make_unique<WalkedRow>(entry, m_listing, [this] { return stopNow(); });
    // What the count read of the row is not read again, unless the row changed since.
    if (row < qsizetype(m_kept.size()) && m_kept[size_t(row)].entry == entry && m_kept[size_t(row)].cache)
        walked->walk.useCache(std::move(m_kept[size_t(row)].cache));
    walked->walk.setUnreadableFolderHandler(
        [this](const QByteArray& path, int error) { folderNotRead(path, error); });
    return walked;
}

void ListRun::run()
{
    if (isRunning()) {
        abort();
        return;
    }
    const auto state = std::make_shared<State>();
    m_state = state;
    FormatString statusNumber(kStatusNumberFormat);

    // From the first moment the button aborts, the count included.
    state->running = true;
    m_host.runStateChanged(true);
    const qint32 total = CountFiles();
    if (m_countStopped || state->aborted) {
        // An abort during the count has said so already; nothing was written.
        if (state->running) {
            state->running = false;
            m_kept.clear();
            m_host.runStateChanged(false);
            m_host.status(QStringLiteral("List creation aborted by user..."));
        }
        return;
    }
    const QString totalText = statusNumber.number(total);
    m_errors = 0;
    m_foldersNotRead = 0;
    m_firstFolderNotRead.clear();
    m_writeError.clear();
    state->outputName = m_host.values().saveList;
    m_host.status(progressShown()
                      ? QStringLiteral("Creating list from 0/") + totalText + QStringLiteral(" files...")
                      : QStringLiteral("Creating list from ") + totalText + QStringLiteral(" files..."));

    // The pieces of the list are encoded into one buffer that goes to the file in large writes.
    class FileSink final : public ListTextSink {
    public:
        FileSink(ListRun& run, State& state) : m_run(run), m_state(state) {}
        void append(QStringView text) override
        {
            if (!m_run.m_writeError.isEmpty())
                return;
            QByteArray& buffer = m_state.buffer;
            if (m_highWaits || mayHoldNameBytes(text)) {
                // A name's bytes go back as they were; a high surrogate at the end waits for
                // its other half.
                appendEncodedName(buffer, text, m_highWaits);
            } else {
                const qsizetype used = buffer.size();
                buffer.resize(used + m_utf8.requiredSpace(text.size()));
                char* end = m_utf8.appendToBuffer(buffer.data() + used, text);
                buffer.truncate(end - buffer.constData());
            }
            if (buffer.size() >= kBufferSize)
                flush();
        }
        QByteArray* utf8Buffer() override
        {
            return m_run.m_writeError.isEmpty() && !m_highWaits ? &m_state.buffer : nullptr;
        }
        void utf8Written() override
        {
            if (m_state.buffer.size() >= kBufferSize)
                flush();
        }
        void directoryChanged(const QString& directory) override
        {
            m_run.m_host.setCurrentDirectory(directory);
        }
        void rowListed(qsizetype files) override { m_run.m_filesListed.append(files); }
        void flush()
        {
            if (!m_state.flush() && m_run.m_writeError.isEmpty())
                m_run.m_writeError = m_state.output->errorString();
        }

    private:
        ListRun& m_run;
        State& m_state;
        QStringEncoder m_utf8{QStringEncoder::Utf8};
        char16_t m_highWaits = 0;
    };
    m_filesListed.clear();
    FileSink sink(*this, *state);
    ListText text(m_host, m_expander, sink, m_errors, m_listing.recurse,
                  [this](int row, const QString& entry) { return walkRow(row, entry); });
    m_host.setCurrentDirectory(text.currentDirectory());

    // Leftovers of a run into this list that was killed are removed on the way. In a folder
    // that lets nobody create a file, a writable list is written in place, as it always was.
    state->output = std::make_unique<ReplacingFile>(state->outputName);
    if (!state->output->open(ReplacingFile::Leftovers::Remove, ReplacingFile::WhenRefused::WriteInPlace))
        m_writeError = state->output->errorString();
    // A pipe whose reader stalls keeps the window answering, and Abort stops the write.
    state->output->setWaitCheck([this] { return !stopNow(); });
    state->buffer.reserve(kBufferSize);

    text.header();

    bool lastProgressShown = false;
    auto progressLine = [&]() -> QString {
        return QStringLiteral("Creating list from file ") + statusNumber.number(text.fileNumber()) +
               QLatin1Char('/') + totalText;
    };
    while (text.nextFile()) {
        m_host.yieldToEvents();
        // Only the shared state may be looked at here: the abort may have come from a
        // window that has since gone.
        if (state->aborted)
            return;
        text.body();
        // A write that waited on a stalled pipe answered the window meanwhile, Abort included.
        if (state->aborted)
            return;
        lastProgressShown = progressShown() && m_host.progressDue();
        if (lastProgressShown)
            m_host.progress(progressLine());
    }
    if (text.stopped()) {
        abort();
        return;
    }

    m_kept.clear();

    // The last per-file line is always shown, just before the closing line replaces it.
    if (text.fileNumber() > 0 && !lastProgressShown && progressShown())
        m_host.progress(progressLine());

    text.footer();

    sink.flush();
    // An abort while the last write waited has said so already.
    if (state->aborted)
        return;
    if (state->output->isOpen() && !state->output->commit() && m_writeError.isEmpty())
        m_writeError = state->output->errorString();
    state->running = false;
    m_host.runStateChanged(false);
    if (!m_writeError.isEmpty()) {
        m_host.status(QStringLiteral("The list could not be written to ") + forStatus(state->outputName) +
                      QStringLiteral(" (") + forStatus(m_writeError) + QStringLiteral(")."));
        return;
    }
    QString closing = QStringLiteral("List created, with ") + QString::number(m_errors) +
                      QStringLiteral(" error(s) encountered...");
    if (m_foldersNotRead > 0) {
        closing += QStringLiteral(" Could not read ") + forStatus(m_firstFolderNotRead);
        if (m_foldersNotRead > 1)
            closing += QStringLiteral(" and ") + QString::number(m_foldersNotRead - 1) +
                       QStringLiteral(" more folder(s)");
        closing += QLatin1Char('.');
    }
    m_host.status(closing);
    if (m_host.values().viewList.on())
        m_host.viewList(state->outputName);
}

void ListRun::abort()
{
    const auto state = m_state;
    if (!state || !state->running)
        return;
    state->running = false;
    state->aborted = true;
    // The folders the count kept for rows not reached yet are read by no one now.
    m_kept.clear();
    m_host.runStateChanged(false);
    m_host.status(QStringLiteral("List creation aborted by user..."));
    if (!state->output)
        return;
    // Yes: the partial list goes, and the previous list is still there as it was.
    if (m_host.confirmDeletePartialList()) {
        state->output->discard();
        return;
    }
    // No: the partial list, with every block written so far, takes the list's name.
    state->flush();
    if (state->output->isOpen() && !state->output->commit())
        m_host.status(QStringLiteral("The partial list could not be kept at ") +
                      forStatus(state->outputName) + QStringLiteral(" (") +
                      forStatus(state->output->errorString()) + QStringLiteral(")."));
}
