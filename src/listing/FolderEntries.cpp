// Compact storage of one folder's names, and the orders of the listing.

#include "FolderEntries.h"

#include "text/NameOrder.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <limits>
#include <thread>

namespace {

// Sorting a million names takes a good part of a second: it goes in pieces, with a look at
// stop() between them.
constexpr size_t kSortSlice = 32768;
// A range at least this large is split between two threads, up to kSortThreads in all.
constexpr size_t kParallelSortRange = 65536;
constexpr int kSortThreads = 4;

unsigned char loweredAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The name order's key, cut to eight bytes: comparing two such numbers gives the order of the
// two keys whenever the numbers differ, because no key holds a NUL byte.
quint64 foldedPrefix(QByteArrayView key)
{
    unsigned char bytes[8] = {};
    const qsizetype n = std::min<qsizetype>(key.size(), 8);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = loweredAscii(static_cast<unsigned char>(key[i]));
    quint64 value;
    std::memcpy(&value, bytes, 8);
    return qFromBigEndian(value);
}

} // namespace

void FolderEntries::clear()
{
    m_bytes.clear();
    m_items.clear();
}

bool FolderEntries::add(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > std::numeric_limits<quint16>::max())
        return false;
    const QByteArray key = needsFoldedKey(name) ? foldedKey(name) : QByteArray();
    const size_t used = m_bytes.size();
    if (key.size() > std::numeric_limits<quint16>::max() ||
        used + size_t(name.size()) + 1 + size_t(key.size()) > std::numeric_limits<quint32>::max())
        return false;
    // A NUL after each name lets the system calls take it as it stands.
    m_bytes.append(name.data(), size_t(name.size()));
    m_bytes.push_back('\0');
    m_bytes.append(key.constData(), size_t(key.size()));
    m_items.push_back({quint32(used), quint16(name.size()), quint16(key.size()), kUnmeasured, 0,
                       foldedPrefix(key.isEmpty() ? name : QByteArrayView(key))});
    return true;
}

bool FolderEntries::sort(SortOrder order, bool descending, const StopCheck& stop)
{
    const char* bytes = m_bytes.data();
    auto raw = [bytes](const Item& item) { return QByteArrayView(bytes + item.offset, item.length); };
    auto folded = [bytes](const Item& item) {
        return item.keyLength ? QByteArrayView(bytes + item.offset + item.length + 1, item.keyLength)
                              : QByteArrayView(bytes + item.offset, item.length);
    };
    // The extension is what follows the last dot; a name whose only dot leads it (".profile")
    // has none.
    auto extension = [&folded](const Item& item) {
        const QByteArrayView key = folded(item);
        const qsizetype dot = key.lastIndexOf('.');
        return dot > 0 ? key.sliced(dot + 1) : QByteArrayView();
    };
    auto byName = [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        const int c = compareFolded(folded(a), folded(b));
        return c != 0 ? c : compareBytes(raw(a), raw(b));
    };
    auto compare = [&](const Item& a, const Item& b) -> int {
        switch (order) {
        case SortOrder::Name:
            break;
        case SortOrder::NaturalName:
            if (const int c = compareFoldedNatural(folded(a), folded(b)))
                return c;
            break;
        case SortOrder::Extension:
            if (const int c = compareFolded(extension(a), extension(b)))
                return c;
            break;
        case SortOrder::Size:
            if (a.size != b.size)
                return a.size < b.size ? -1 : 1;
            break;
        case SortOrder::DateModified:
            if (a.modified != b.modified)
                return a.modified < b.modified ? -1 : 1;
            break;
        }
        return byName(a, b);
    };
    auto less = [&](const Item& a, const Item& b) {
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    };

    // stop() belongs to the caller's thread: the helper threads only read what it last said.
    std::atomic<bool> stopSeen{false};
    auto stopped = [&] { return stopSeen.load(std::memory_order_relaxed); };
    auto askStop = [&] {
        if (stop && stop())
            stopSeen.store(true, std::memory_order_relaxed);
        return stopSeen.load(std::memory_order_relaxed);
    };
    // Sorted in place, no memory beside the items: a large range is split around its middle
    // element first, and stop() is asked between the pieces. The two halves of a large range
    // are independent, so while threads are to spare one half goes to a thread of its own.
    const std::thread::id callerThread = std::this_thread::get_id();
    std::atomic<int> threadsLeft{std::min<int>(kSortThreads, int(std::thread::hardware_concurrency())) - 1};
    std::function<bool(Item*, Item*)> sortRange = [&](Item* first, Item* last) {
        if (size_t(last - first) <= kSortSlice) {
            std::sort(first, last, less);
            return !stopped();
        }
        if (std::this_thread::get_id() == callerThread ? askStop() : stopped())
            return false;
        Item* middle = first + (last - first) / 2;
        std::nth_element(first, middle, last, less);
        if (size_t(last - first) >= kParallelSortRange) {
            if (threadsLeft.fetch_sub(1) > 0) {
                std::future<bool> upper = std::async(std::launch::async, sortRange, middle + 1, last);
                const bool lowerDone = sortRange(first, middle);
                const bool upperDone = upper.get();
                threadsLeft.fetch_add(1);
                return lowerDone && upperDone;
            }
            threadsLeft.fetch_add(1);
        }
        return sortRange(first, middle) && sortRange(middle + 1, last);
    };
    return sortRange(m_items.begin(), m_items.end());
}
