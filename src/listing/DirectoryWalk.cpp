// Reading folders straight from getdents64, measuring their files with one statx each, and the
// depth-first walk over a row's tree.

#include "DirectoryWalk.h"

#include "files/TemporaryFiles.h"
#include "listing/DirectoryListing.h"
#include "text/NameBytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr size_t kDirentBuffer = 256 * 1024;
constexpr qsizetype kStopInterval = 4096; // names between two looks at stop()
// A folder this large is measured by a few threads, each placing its results by index.
constexpr qsizetype kThreadedMeasure = 16384;
constexpr unsigned kMeasureThreads = 4;
// The levels of a walk whose folders stay open.
constexpr size_t kOpenLevels = 32;

QByteArrayView lastComponent(const QByteArray& bytes)
{
    return QByteArrayView(bytes).sliced(bytes.lastIndexOf('/') + 1);
}

int openFolder(const QByteArray& path, bool top)
{
    // The row's own folder may be reached through a link; a subfolder never is.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW);
    return ::open(path.isEmpty() ? "." : path.constData(), flags);
}

// A descriptor closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

bool leadsToFolder(int folder, const char* name)
{
    struct stat st;
    return ::fstatat(folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

enum class Kind { File, Subfolder, Skip };

// Everything that is not a folder is a file; a link to a folder is neither.
Kind kindOf(int folder, const char* name, unsigned char type)
{
    switch (type) {
    case DT_DIR:
        return Kind::Subfolder;
    case DT_LNK:
        return leadsToFolder(folder, name) ? Kind::Skip : Kind::File;
    case DT_UNKNOWN: {
        struct stat st;
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::File;
        if (S_ISDIR(st.st_mode))
            return Kind::Subfolder;
        if (S_ISLNK(st.st_mode) && leadsToFolder(folder, name))
            return Kind::Skip;
        return Kind::File;
    }
    default:
        return Kind::File;
    }
}

FolderEntries::Facts factsOf(int folder, const char* name)
{
    struct statx stx;
    // The length and the time of change of what the name leads to, in one call.
    if (::statx(folder, name, AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_SIZE | STATX_MTIME, &stx) == 0 &&
        !S_ISDIR(stx.stx_mode))
        return {qint64(stx.stx_size), qint64(stx.stx_mtime.tv_sec) * 1000000000 + stx.stx_mtime.tv_nsec};
    // Sorts as the oldest: no time of change is known.
    return {FolderEntries::kUnmeasured, std::numeric_limits<qint64>::min()};
}

void measureRange(int folder, FolderEntries& files, qsizetype from, qsizetype to,
                  const std::atomic<bool>& cancel)
{
    for (qsizetype i = from; i < to; ++i) {
        if ((i - from) % 1024 == 0 && cancel.load(std::memory_order_relaxed))
            return;
        files.setFacts(i, factsOf(folder, files.name(i).data()));
    }
}

// Measures count files by walking their records in the order they were added, from the one at
// offset; end is where the records walked end.
void measureRecords(int folder, char* records, quint32 offset, quint32 end, qsizetype count,
                    const std::atomic<bool>& cancel)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (i % 1024 == 0 && cancel.load(std::memory_order_relaxed))
            return;
        const char* name = records + offset;
        const size_t length = std::strlen(name);
        FolderEntries::setFactsAt(records, offset, length, factsOf(folder, name));
        offset = FolderEntries::nextRecord(records, offset, length, end);
    }
}

void measureKept(int folder, const WalkCache::Unmeasured& files, const std::atomic<bool>& cancel)
{
    measureRecords(folder, files.records, 0, files.end, files.count, cancel);
}

} // namespace

// A large folder's files, measured in chunks by a few helper threads and the walk's own. While
// the items are still in the order the names were added, a chunk walks the records in the name
// buffer rather than the items, so that the items can be ordered meanwhile; and while the records
// stay put, the chunks are handed over as the folder is read.
class DirectoryWalk::ChunkedMeasure {
public:
    static constexpr qsizetype kChunk = 2048;

    ChunkedMeasure(int folder, FolderEntries& files)
        : m_folder(folder), m_files(files), m_records(files.records()), m_walking(files.inAddedOrder())
    {
        for (unsigned t = 1; t < kMeasureThreads; ++t)
            m_helpers.emplace_back([this] {
                while (measureNext(true)) {
                }
            });
    }
    ~ChunkedMeasure()
    {
        cancel();
        join();
    }
    ChunkedMeasure(const ChunkedMeasure&) = delete;
    ChunkedMeasure& operator=(const ChunkedMeasure&) = delete;

    // Measuring beside the reading needs records that stay put.
    static bool canFollowReading(const FolderEntries& files)
    {
        return files.inAddedOrder() && files.recordsStayPut();
    }
    // The items may be reordered while the chunks are measured.
    bool walksNames() const { return m_walking; }
    // Hands over the names added since: whole chunks while reading, all of them at the end.
    void handOver(bool end)
    {
        const qsizetype size = m_files.size();
        std::unique_lock lock(m_mutex);
        while (m_handed < size && (end || size - m_handed >= kChunk)) {
            const qsizetype to = std::min(size, m_handed + kChunk);
            m_chunks.push_back(
                {m_handed, to, m_walking ? m_files.addedOffset(m_handed) : 0,
                 m_walking ? (to < size ? m_files.addedOffset(to) : m_files.recordsEnd()) : 0});
            m_handed = to;
        }
        m_closed = end;
        lock.unlock();
        m_wake.notify_all();
    }
    // Measures a chunk not taken; false when none is left, or after cancel(). With wait, waits
    // for one while the reading may hand over more.
    bool measureNext(bool wait)
    {
        Chunk chunk;
        {
            std::unique_lock lock(m_mutex);
            if (wait)
                m_wake.wait(lock, [this] { return m_next < m_chunks.size() || m_closed || m_cancel; });
            if (m_cancel || m_next == m_chunks.size())
                return false;
            chunk = m_chunks[m_next++];
        }
        if (!m_walking) {
            measureRange(m_folder, m_files, chunk.from, chunk.to, m_cancelled);
            return true;
        }
        measureRecords(m_folder, m_records, chunk.offset, chunk.end, chunk.to - chunk.from, m_cancelled);
        return true;
    }
    void cancel()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancel = true;
        }
        m_cancelled.store(true, std::memory_order_relaxed);
        m_wake.notify_all();
    }
    void join()
    {
        for (std::thread& helper : m_helpers)
            helper.join();
        m_helpers.clear();
    }

private:
    struct Chunk {
        qsizetype from = 0, to = 0;
        quint32 offset = 0, end = 0; // its records, when walking
    };

    const int m_folder;
    FolderEntries& m_files;
    char* const m_records;
    const bool m_walking;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Chunk> m_chunks;
    size_t m_next = 0;
    qsizetype m_handed = 0; // the reading's thread only
    bool m_closed = false;
    bool m_cancel = false;
    std::atomic<bool> m_cancelled = false;
    std::vector<std::thread> m_helpers;
};

namespace {

// The name orders need no sizes or dates.
bool orderReadsFacts(SortOrder order)
{
    return order == SortOrder::Size || order == SortOrder::DateModified;
}

} // namespace

// Measures kept folders on a few threads while the count reads on. Small folders go in batches,
// so that a tree of one-file folders wakes a thread now and then rather than for every folder;
// each folder comes with a descriptor of its own, so that no folder is looked up by its path.
class DirectoryWalk::MeasurePool {
public:
    ~MeasurePool() { finish(true); }

    // Takes the files and the folder's descriptor, which it closes; false (and the descriptor is
    // left to the caller) when enough waits already, and the caller is better off measuring them
    // itself.
    bool offer(const WalkCache::Unmeasured& files, int fd)
    {
        if (m_queued.load(std::memory_order_relaxed) >= kQueuedBatches)
            return false;
        m_batch.push_back({files, fd});
        m_batchFiles += files.count;
        if (m_batchFiles >= kBatchFiles || m_batch.size() >= kBatchFolders)
            flush();
        return true;
    }
    // Waits for the folders handed over; with cancel, those not begun are left unmeasured.
    void finish(bool cancel)
    {
        if (!cancel)
            flush();
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
            if (cancel) {
                m_cancel = true;
                for (const Batch& batch : m_batches)
                    closeAll(batch);
                m_batches.clear();
            }
        }
        closeAll(m_batch);
        m_batch.clear();
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    struct Job {
        WalkCache::Unmeasured files;
        int fd;
    };
    using Batch = std::vector<Job>;
    static constexpr qsizetype kBatchFiles = 512;
    static constexpr size_t kBatchFolders = 32;
    static constexpr int kQueuedBatches = 6;

    static void closeAll(const Batch& batch)
    {
        for (const Job& job : batch)
            ::close(job.fd);
    }
    void flush()
    {
        if (m_batch.empty())
            return;
        {
            const std::lock_guard lock(m_mutex);
            if (m_threads.empty())
                for (unsigned t = 0; t + 1 < kMeasureThreads; ++t)
                    m_threads.emplace_back([this] { work(); });
            m_batches.push_back(std::move(m_batch));
            m_queued.fetch_add(1, std::memory_order_relaxed);
        }
        m_batch.clear();
        m_batchFiles = 0;
        m_wake.notify_one();
    }
    void work()
    {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_batches.empty() || m_closing; });
                if (m_batches.empty())
                    return;
                batch = std::move(m_batches.front());
                m_batches.pop_front();
                m_queued.fetch_sub(1, std::memory_order_relaxed);
            }
            for (const Job& job : batch) {
                measureKept(job.fd, job.files, m_cancel);
                *job.files.measured = !m_cancel.load();
                ::close(job.fd);
            }
        }
    }

    Batch m_batch; // the count's thread only
    qsizetype m_batchFiles = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Batch> m_batches;
    std::atomic<int> m_queued = 0;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_cancel = false;
    bool m_closing = false;
};

struct DirectoryWalk::Level {
    FolderEntries folders; // in walking order
    qsizetype next = 0;
    qsizetype pathLength = 0; // m_path of this level's folder
    Descriptor folder;        // that folder, open while its subfolders are walked (near the top)
};

DirectoryWalk::DirectoryWalk(const QString& entry, const ListingOptions& options, StopCheck stop)
    : m_options(options), m_stop(std::move(stop)), m_pattern(lastComponent(encodeName(entry)))
{
    // The system would read the path only up to a NUL and list a folder nobody named.
    m_valid = !entry.isEmpty() && !entry.contains(QChar(0));
    const QByteArray bytes = encodeName(entry);
    m_path = entryFolder(bytes);
    m_rowFolderLength = m_path.size();
}

DirectoryWalk::~DirectoryWalk() = default;

bool DirectoryWalk::shouldStop()
{
    if (!m_stopped && m_stop && m_stop())
        m_stopped = true;
    return m_stopped;
}

bool DirectoryWalk::enter(bool top, Mode mode, qint64* counted)
{
    if (shouldStop())
        return false;
    const bool cached = m_cache && !m_cache->isEmpty() && m_cache->nextIs(relativeFolder());
    // A folder the count read and measured is opened again only for its subfolders' sake.
    Descriptor open;
    if (!cached || !m_cache->nextMeasured() || (m_options.recurse && m_cache->nextHasSubfolders())) {
        open = Descriptor(openCurrent(top));
        if (open.get() < 0) {
            if (!top && m_onUnreadable && mode == Mode::List)
                m_onUnreadable(m_path, errno);
            return false;
        }
    }
    const int folder = open.get();
    FolderEntries& files = m_read.files;
    FolderEntries& subfolders = m_read.folders;
    files.clear();
    subfolders.clear();

    bool ok = true;
    int readError = 0;
    // Names are kept while counting only where the count keeps the folder for the walk, or where
    // their sizes and dates decide, or the folder's totals are recorded.
    const bool keeping = mode == Mode::Count && m_keep && *m_budget > 0;
    const ListingFilter* filter = m_options.leaveOut();
    const bool facts = filter && filter->needsFacts();
    FolderRecords* records =
        mode == Mode::Count && m_keep && m_options.treeTotals ? &m_keep->records : nullptr;
    const bool collect = mode == Mode::List || keeping || facts || records;
    const qsizetype relativeLength = m_path.size() - m_rowFolderLength;
    const int depth = filter && filter->depth() > 0 ? depthOfPath() : 0;
    const bool deeper = !filter || filter->depth() == 0 || depth < filter->depth();
    auto below = [&](QByteArrayView name) -> QByteArrayView {
        m_below.truncate(0);
        m_below.append(m_path.constData() + m_rowFolderLength, relativeLength);
        m_below.append(name.data(), name.size());
        return m_below;
    };
    // The first folder a row's count reads is the first its listing needs: it is kept even
    // when larger than the room left, which then ends, rather than read a second time.
    const bool firstKept = keeping && top && m_keep->isEmpty();
    std::optional<ChunkedMeasure> measuring;
    if (cached) {
        m_cache->takeNext(m_read);
    } else {
        m_read.measured = false;
        // One buffer for every folder of the walk; a large one reads a big folder in few calls.
        static thread_local std::unique_ptr<char[]> buffer(new char[kDirentBuffer]);
        // A large folder that will be measured is measured while it is read, once its records
        // stay put.
        const bool measuredLater = mode == Mode::List || facts || records || firstKept;
        qsizetype seen = 0;
        for (;;) {
            const ssize_t got = ::getdents64(folder, buffer.get(), kDirentBuffer);
            if (got < 0) {
                ok = false;
                readError = errno;
                break;
            }
            if (got == 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const dirent64*>(buffer.get() + at);
                at += e->d_reclen;
                const char* name = e->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                if (++seen % kStopInterval == 0 && shouldStop())
                    break;
                const QByteArrayView view(name);
                const Kind kind = kindOf(folder, name, e->d_type);
                if (kind == Kind::Subfolder && m_options.recurse) {
                    if (deeper && !(filter && filter->leavesOutFolder(view, below(view))))
                        subfolders.add(view);
                }
                // A list being written beside the listed files is not one of them.
                else if (kind == Kind::File && m_pattern.matches(view) &&
                         !TemporaryFiles::isTemporaryName(view) &&
                         !(filter && filter->leavesOutFile(view, below(view)))) {
                    if (!collect)
                        ++*counted;
                    else
                        files.add(view);
                }
            }
            if (m_stopped)
                break;
            if (measuredLater && !measuring && files.size() >= kThreadedMeasure &&
                ChunkedMeasure::canFollowReading(files))
                measuring.emplace(folder, files);
            if (measuring)
                measuring->handOver(false);
        }
    }
    // Sizes and dates are needed now where they decide which files are listed, and where the
    // count records a folder it does not keep; a kept folder is measured beside the count.
    const bool measureNow =
        mode == Mode::List || facts || (records && (!keeping || files.size() >= kThreadedMeasure));
    bool sorted = false;
    if (ok && !m_stopped && (measureNow || measuring) && !m_read.measured) {
        sorted = measure(folder, files, mode == Mode::List && !orderReadsFacts(m_options.order),
                         measuring ? &*measuring : nullptr);
        m_read.measured = !m_stopped;
    }
    if (ok && !m_stopped && facts)
        files.retain([&](qsizetype i) {
            const FolderEntries::Facts known = files.facts(i);
            return !filter->leavesOutFacts(known.size, known.modified);
        });
    if (mode == Mode::Count && collect)
        *counted += files.size();
    qsizetype record = -1;
    if (records && ok && !m_stopped) {
        const int level = depthOfPath();
        m_openRecords.resize(size_t(level));
        FolderTotals own{files.size(), 0};
        if (m_read.measured)
            for (qsizetype i = 0; i < files.size(); ++i)
                own.bytes += std::max<qint64>(files.fileSize(i), 0);
        if (m_options.playingTime) {
            // Read only for a template that shows a folder's playing time.
            QByteArray path = m_path;
            for (qsizetype i = 0; i < files.size() && !shouldStop(); ++i) {
                path.truncate(m_path.size());
                path.append(files.name(i));
                own.milliseconds += m_options.playingTime(path);
            }
        }
        record = records->add(relativeFolder(), level > 0 ? m_openRecords.back() : -1, own);
        m_openRecords.push_back(record);
    }
    if (mode == Mode::List && ok && !m_stopped && !sorted &&
        !files.sort(m_options.order, m_options.descending, [this] { return shouldStop(); }))
        m_stopped = true;
    if (!ok) {
        if (!top && m_onUnreadable && mode == Mode::List)
            m_onUnreadable(m_path, readError);
        files.clear();
        return false;
    }
    if (m_stopped)
        return false;

    if (keeping) {
        WalkCache::Unmeasured waiting;
        const bool kept = m_keep->keep(relativeFolder(), files, subfolders, m_read.measured,
                                       m_read.measured ? -1 : record, m_budget, firstKept, &waiting);
        if (kept && waiting.count > 0 && waiting.count < kThreadedMeasure) {
            const int handed = m_pool ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : -1;
            if (handed < 0 || !m_pool->offer(waiting, handed)) {
                if (handed >= 0)
                    ::close(handed);
                const std::atomic<bool> cancel = false;
                measureKept(folder, waiting, cancel);
                *waiting.measured = true;
            }
        } else if (!kept && records && record >= 0 && !m_read.measured) {
            // Not kept after all: its bytes are read now, for its record.
            measure(folder, files);
            for (qsizetype i = 0; i < files.size(); ++i)
                records->addBytes(record, std::max<qint64>(files.fileSize(i), 0));
        }
    }
    if (m_options.recurse && !subfolders.isEmpty()) {
        // Subfolders go by name (by natural name when that order is chosen), reversed when the
        // order is descending.
        const SortOrder folderOrder =
            m_options.order == SortOrder::NaturalName ? SortOrder::NaturalName : SortOrder::Name;
        if (!subfolders.sort(folderOrder, m_options.descending, [this] { return shouldStop(); })) {
            m_stopped = true;
            return false;
        }
        Level level;
        std::swap(level.folders, subfolders);
        level.pathLength = m_path.size();
        // The folders near the top stay open for their subfolders to be opened from them; deeper
        // ones are opened by their path, so that a deep tree holds no more than a few descriptors.
        if (m_levels.size() < kOpenLevels)
            level.folder = std::move(open);
        m_levels.push_back(std::move(level));
    }
    return true;
}

int DirectoryWalk::openCurrent(bool top)
{
    if (!top && !m_levels.empty() && m_levels.back().folder.get() >= 0) {
        const Level& parent = m_levels.back();
        m_childName.truncate(0);
        m_childName.append(m_path.constData() + parent.pathLength, m_path.size() - parent.pathLength - 1);
        return ::openat(parent.folder.get(), m_childName.constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    }
    return openFolder(m_path, top);
}

bool DirectoryWalk::measure(int folder, FolderEntries& files, bool sortBeside, ChunkedMeasure* begun)
{
    const qsizetype n = files.size();
    if (n < kThreadedMeasure && !begun) {
        const std::atomic<bool> cancel = false;
        measureRange(folder, files, 0, n, cancel);
        return false;
    }
    std::optional<ChunkedMeasure> own;
    ChunkedMeasure& chunks = begun ? *begun : own.emplace(folder, files);
    chunks.handOver(true);
    // The helpers call statx while this thread sorts (on a few threads of its own), then
    // measures what is left; it is the one that asks stop().
    bool sorted = false;
    if (sortBeside && chunks.walksNames()) {
        sorted = files.sort(m_options.order, m_options.descending, [this] { return shouldStop(); });
        if (!sorted)
            m_stopped = true;
    }
    while (!m_stopped && chunks.measureNext(false))
        shouldStop();
    if (m_stopped)
        chunks.cancel();
    chunks.join();
    return sorted;
}

int DirectoryWalk::depthOfPath() const
{
    return int(std::count(m_path.cbegin() + m_rowFolderLength, m_path.cend(), '/'));
}

std::optional<FolderTotals> DirectoryWalk::treeTotals() const
{
    if (!m_cache || m_record < 0)
        return std::nullopt;
    return m_cache->records.totals(m_record);
}

std::optional<qint64> DirectoryWalk::ownPlayingTime() const
{
    if (!m_cache || m_record < 0 || !m_options.playingTime)
        return std::nullopt;
    return m_cache->records.ownMilliseconds(m_record);
}

bool DirectoryWalk::toNextSubfolder()
{
    while (!m_levels.empty()) {
        Level& level = m_levels.back();
        if (level.next == level.folders.size()) {
            m_levels.pop_back();
            continue;
        }
        // Only the path is built here: enter() may push a level and so move the one above.
        const QByteArrayView name = level.folders.name(level.next++);
        m_path.truncate(level.pathLength);
        m_path.append(name.data(), name.size());
        m_path.append('/');
        return true;
    }
    return false;
}

bool DirectoryWalk::nextFolder()
{
    if (!m_valid || m_stopped)
        return false;
    const auto listed = [this](bool top) {
        if (!enter(top, Mode::List, nullptr))
            return false;
        ++m_folderIndex;
        if (m_cache && m_options.treeTotals) {
            // The record at the walk's place, unless the tree changed since the count.
            const qsizetype found = m_cache->records.find(m_folderIndex, relativeFolder());
            if (found >= 0)
                m_folderIndex = found;
            m_record = found;
        }
        return m_options.emptyFolders || !m_read.files.isEmpty();
    };
    if (!m_started) {
        m_started = true;
        if (listed(true))
            return true;
    }
    while (!m_stopped && toNextSubfolder()) {
        if (listed(false))
            return true;
    }
    m_read.files.clear();
    return false;
}

qint64 DirectoryWalk::count(WalkCache* keep, qint64* budget)
{
    qint64 counted = 0;
    if (!m_valid)
        return 0;
    m_keep = keep && budget ? keep : nullptr;
    m_budget = budget;
    MeasurePool pool;
    m_pool = m_keep ? &pool : nullptr;
    enter(true, Mode::Count, &counted);
    while (!m_stopped && toNextSubfolder())
        enter(false, Mode::Count, &counted);
    pool.finish(m_stopped);
    if (m_keep && m_options.treeTotals && !m_stopped) {
        // The bytes of the folders measured beside the count, then every tree's sums.
        m_keep->addKeptBytes();
        m_keep->records.sumTrees();
    }
    m_openRecords.clear();
    m_pool = nullptr;
    m_keep = nullptr;
    m_budget = nullptr;
    return counted;
}
