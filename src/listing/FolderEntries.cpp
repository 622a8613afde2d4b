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
    m_inAddedOrder = true;
}

bool FolderEntries::add(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > std::numeric_limits<quint16>::max())
        return false;
    const QByteArray key = needsFoldedKey(name) ? foldedKey(name) : QByteArray();
    const size_t used = m_bytes.size();
    const size_t record =
        size_t(name.size()) + 1 + sizeof(Facts) + (key.isEmpty() ? 0 : size_t(key.size()) + 2);
    if (key.size() > std::numeric_limits<quint16>::max() ||
        used + record > std::numeric_limits<quint32>::max())
        return false;
    // A NUL after each name lets the system calls take it as it stands.
    m_bytes.append(name.data(), size_t(name.size()));
    m_bytes.push_back('\0');
    const Facts unmeasured;
    m_bytes.append(reinterpret_cast<const char*>(&unmeasured), sizeof(Facts));
    if (!key.isEmpty()) {
        m_bytes.push_back('\0');
        m_bytes.append(key.constData(), size_t(key.size()));
        m_bytes.push_back('\0');
    }
    m_items.push_back({quint32(used), quint16(name.size()), quint16(key.size()), 0});
    return true;
}

void FolderEntries::assignRecords(QByteArrayView records)
{
    clear();
    m_bytes.append(records.data(), size_t(records.size()));
    // The items are found again from the records: each name ends at its NUL, and a NUL past its
    // facts, where the next name would start, says a folded key follows.
    const char* bytes = m_bytes.data();
    const quint32 end = quint32(records.size());
    for (quint32 at = 0; at < end;) {
        const size_t length = std::strlen(bytes + at);
        const size_t key = at + length + 1 + sizeof(Facts);
        const size_t keyLength = key < end && bytes[key] == '\0' ? std::strlen(bytes + key + 1) : 0;
        m_items.push_back({at, quint16(length), quint16(keyLength), 0});
        at = nextRecord(bytes, at, length, end);
    }
}

qsizetype FolderEntries::foldedCommonStart() const
{
    if (m_items.empty())
        return 0;
    const QByteArrayView first = foldedName(m_items[0]);
    qsizetype common = first.size();
    for (size_t i = 1; i < m_items.size() && common > 0; ++i) {
        const QByteArrayView key = foldedName(m_items[i]);
        const qsizetype n = std::min(common, key.size());
        qsizetype same = 0;
        while (same < n &&
               (first[same] == key[same] || loweredAscii(static_cast<unsigned char>(first[same])) ==
                                                loweredAscii(static_cast<unsigned char>(key[same]))))
            ++same;
        common = same;
    }
    return common;
}

bool FolderEntries::sort(SortOrder order, bool descending, const StopCheck& stop)
{
    m_inAddedOrder = false;
    const char* bytes = m_bytes.data();
    auto raw = [bytes](const Item& item) { return QByteArrayView(bytes + item.offset, item.length); };
    auto folded = [this](const Item& item) { return foldedName(item); };
    // Names of one folder often share their start ("IMG_2024", "file_000"): the prefixes are
    // taken past what all keys share, which decides nothing.
    const qsizetype common = foldedCommonStart();
    for (Item& item : m_items)
        item.prefix = foldedPrefix(folded(item).sliced(common));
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
        const int c = compareFolded(folded(a).sliced(common), folded(b).sliced(common));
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
        case SortOrder::Size: {
            const qint64 x = factsAt(a).size, y = factsAt(b).size;
            if (x != y)
                return x < y ? -1 : 1;
            break;
        }
        case SortOrder::DateModified: {
            const qint64 x = factsAt(a).modified, y = factsAt(b).modified;
            if (x != y)
                return x < y ? -1 : 1;
            break;
        }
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
    // Asked once: the system reads a file to answer.
    static const int threads = std::min<int>(kSortThreads, int(std::thread::hardware_concurrency()));
    std::atomic<int> threadsLeft{threads - 1};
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
