// Reading folders straight from getdents64, measuring their files with one statx each, and the
// depth-first walk over a row's tree.

#include "DirectoryWalk.h"

#include "files/TemporaryFiles.h"
#include "listing/DirectoryListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kDirentBuffer = 256 * 1024;
constexpr qsizetype kStopInterval = 4096; // names between two looks at stop()
// A folder this large is measured by a few threads, each placing its results by index.
constexpr qsizetype kThreadedMeasure = 16384;
constexpr unsigned kMeasureThreads = 4;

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

// A large folder's files, measured in chunks that a few threads take in turn. While the items
// are still in the order the names were added, a chunk walks the name buffer rather than the
// items, so that the items can be ordered meanwhile.
class ChunkedMeasure {
public:
    static constexpr qsizetype kChunk = 2048;

    ChunkedMeasure(int folder, FolderEntries& files)
        : m_folder(folder), m_files(files), m_count(files.size()), m_walking(files.inAddedOrder())
    {
        if (m_walking)
            for (qsizetype i = 0; i < m_count; i += kChunk)
                m_starts.push_back(files.addedOffset(i));
    }
    // The items may be reordered while the chunks are measured.
    bool walksNames() const { return m_walking; }
    // Measures the next chunk not taken; false when none is left, or after cancel().
    bool measureNext()
    {
        const qsizetype from = m_next.fetch_add(kChunk, std::memory_order_relaxed);
        if (from >= m_count || m_cancel.load(std::memory_order_relaxed))
            return false;
        const qsizetype to = std::min(m_count, from + kChunk);
        if (!m_walking) {
            measureRange(m_folder, m_files, from, to, m_cancel);
            return true;
        }
        quint32 at = m_starts[size_t(from / kChunk)];
        for (qsizetype i = from; i < to; ++i) {
            const char* name = m_files.nameAt(at);
            const size_t length = std::strlen(name);
            m_files.setFactsAt(at, length, factsOf(m_folder, name));
            at = m_files.nextRecord(at, length);
        }
        return true;
    }
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

private:
    const int m_folder;
    FolderEntries& m_files;
    const qsizetype m_count;
    const bool m_walking;
    std::vector<quint32> m_starts; // each chunk's first record, when walking
    std::atomic<qsizetype> m_next = 0;
    std::atomic<bool> m_cancel = false;
};

// The name orders need no sizes or dates.
bool orderReadsFacts(SortOrder order)
{
    return order == SortOrder::Size || order == SortOrder::DateModified;
}

} // namespace

// Measures kept folders on a few threads while the count reads on.
class DirectoryWalk::MeasurePool {
public:
    ~MeasurePool() { finish(true); }

    void submit(WalkCache::Folder* folder)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_threads.empty())
                for (unsigned t = 0; t + 1 < kMeasureThreads; ++t)
                    m_threads.emplace_back([this] { work(); });
            m_jobs.push_back(folder);
        }
        m_wake.notify_one();
    }
    // Waits for the folders handed over; with cancel, those not begun are left unmeasured.
    void finish(bool cancel)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
            if (cancel) {
                m_cancel = true;
                m_jobs.clear();
            }
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    void work()
    {
        for (;;) {
            WalkCache::Folder* folder;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty() || m_closing; });
                if (m_jobs.empty())
                    return;
                folder = m_jobs.front();
                m_jobs.pop_front();
            }
            const int fd = openFolder(folder->path, true);
            if (fd < 0)
                continue; // the walk measures it, or finds it unreadable
            FolderEntries& files = folder->read.files;
            measureRange(fd, files, 0, files.size(), m_cancel);
            folder->read.measured = !m_cancel.load();
            ::close(fd);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<WalkCache::Folder*> m_jobs;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_cancel = false;
    bool m_closing = false;
};

struct DirectoryWalk::Level {
    FolderEntries folders; // in walking order
    qsizetype next = 0;
    qsizetype pathLength = 0; // m_path of this level's folder
};

DirectoryWalk::DirectoryWalk(const QString& entry, const ListingOptions& options, StopCheck stop)
    : m_options(options), m_stop(std::move(stop)), m_pattern(lastComponent(entry.toUtf8()))
{
    // The system would read the path only up to a NUL and list a folder nobody named.
    m_valid = !entry.isEmpty() && !entry.contains(QChar(0));
    const QByteArray bytes = entry.toUtf8();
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
    const int folder = openFolder(m_path, top);
    if (folder < 0) {
        if (!top && m_onUnreadable && mode == Mode::List)
            m_onUnreadable(m_path, errno);
        return false;
    }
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
    if (m_cache && !m_cache->folders.empty() && m_cache->folders.front().path == m_path) {
        std::swap(m_read, m_cache->folders.front().read);
        m_cache->folders.pop_front();
    } else {
        m_read.measured = false;
        // One buffer for every folder of the walk; a large one reads a big folder in few calls.
        static thread_local std::unique_ptr<char[]> buffer(new char[kDirentBuffer]);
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
        }
    }
    // Sizes and dates are needed now where they decide which files are listed, and where the
    // count records a folder it does not keep; a kept folder is measured beside the count.
    const bool measureNow =
        mode == Mode::List || facts || (records && (!keeping || files.size() >= kThreadedMeasure));
    bool sorted = false;
    if (ok && !m_stopped && measureNow && !m_read.measured) {
        sorted = measure(folder, files, mode == Mode::List && !orderReadsFacts(m_options.order));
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
        record = records->add(relativeFolder(), level > 0 ? m_openRecords.back() : -1, own);
        m_openRecords.push_back(record);
    }
    if (mode == Mode::List && ok && !m_stopped && !sorted &&
        !files.sort(m_options.order, m_options.descending, [this] { return shouldStop(); }))
        m_stopped = true;
    ::close(folder);
    if (!ok) {
        if (!top && m_onUnreadable && mode == Mode::List)
            m_onUnreadable(m_path, readError);
        files.clear();
        return false;
    }
    if (m_stopped)
        return false;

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
        m_levels.push_back(std::move(level));
    }
    if (keeping) {
        WalkCache::Folder kept{m_path, {}, m_read.measured ? -1 : record};
        kept.read.measured = m_read.measured;
        kept.read.files = std::move(files);
        if (m_options.recurse && !m_levels.empty() && m_levels.back().pathLength == m_path.size())
            kept.read.folders = m_levels.back().folders;
        const qint64 cost = qint64(kept.read.files.memoryBytes()) + qint64(kept.read.folders.memoryBytes());
        if (cost <= *m_budget) {
            *m_budget -= cost;
            m_keep->folders.push_back(std::move(kept));
            WalkCache::Folder& folder = m_keep->folders.back();
            if (m_pool && !folder.read.measured && !folder.read.files.isEmpty() &&
                folder.read.files.size() < kThreadedMeasure)
                m_pool->submit(&folder);
        } else if (records && record >= 0 && !m_read.measured) {
            // Not kept after all: its bytes are read now, for its record.
            const int again = openFolder(m_path, top);
            if (again >= 0) {
                measure(again, kept.read.files);
                ::close(again);
                for (qsizetype i = 0; i < kept.read.files.size(); ++i)
                    records->addBytes(record, std::max<qint64>(kept.read.files.fileSize(i), 0));
            }
        }
    }
    return true;
}

bool DirectoryWalk::measure(int folder, FolderEntries& files, bool sortBeside)
{
    const qsizetype n = files.size();
    if (n < kThreadedMeasure) {
        const std::atomic<bool> cancel = false;
        measureRange(folder, files, 0, n, cancel);
        return false;
    }
    ChunkedMeasure chunks(folder, files);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < kMeasureThreads; ++t)
        helpers.emplace_back([&chunks] {
            while (chunks.measureNext()) {
            }
        });
    // The helpers call statx while this thread sorts (on a few threads of its own), then
    // measures what is left; it is the one that asks stop().
    bool sorted = false;
    if (sortBeside && chunks.walksNames()) {
        sorted = files.sort(m_options.order, m_options.descending, [this] { return shouldStop(); });
        if (!sorted)
            m_stopped = true;
    }
    while (!m_stopped && chunks.measureNext())
        shouldStop();
    if (m_stopped)
        chunks.cancel();
    for (std::thread& helper : helpers)
        helper.join();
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
        for (const WalkCache::Folder& folder : m_keep->folders) {
            if (folder.record < 0)
                continue;
            const FolderEntries& files = folder.read.files;
            for (qsizetype i = 0; i < files.size(); ++i)
                m_keep->records.addBytes(folder.record, std::max<qint64>(files.fileSize(i), 0));
        }
        m_keep->records.sumTrees();
    }
    m_openRecords.clear();
    m_pool = nullptr;
    m_keep = nullptr;
    m_budget = nullptr;
    return counted;
}
