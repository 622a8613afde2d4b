// Keeping the folders a count read, small ones packed one after another into blocks.

#include "WalkCache.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A folder whose packed form takes more than this keeps its own buffers.
constexpr size_t kPackedBytes = 64 * 1024;
// The blocks grow from small, so that a row of one small folder takes little, to this size.
constexpr size_t kFirstBlock = 256;
constexpr size_t kBlockBytes = 1024 * 1024;
// What the allocator adds to every block it hands out.
constexpr qint64 kHeapHeader = 16;

} // namespace

WalkCache::~WalkCache() = default;

// The step from one header to the next, rounded up so that the next one is aligned: with an
// alignment of 8, 81 bytes take 88. keep(), takeNext() and addKeptBytes() all rely on it, so the
// lengths in a header must not change once it is stored.
size_t WalkCache::spanOf(const Header& header)
{
    const size_t bytes = sizeof(Header) + header.pathLength + header.recordBytes + header.nameBytes;
    return (bytes + alignof(Header) - 1) / alignof(Header) * alignof(Header);
}

char* WalkCache::take(size_t bytes, qint64* budget, bool evenOver)
{
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        // Only the last block is tried. What an earlier one had left stays unused, and its used
        // count marks where the walk leaves it.
        if (last.size - last.used >= bytes) {
            char* at = last.bytes.get() + last.used;
            last.used += bytes;
            return at;
        }
    }
    size_t size = std::max(bytes, m_nextBlock ? m_nextBlock : kFirstBlock);
    // The last block takes what the budget has left.
    const qint64 room = *budget - kHeapHeader;
    // With a budget of 316 bytes, a next size of 512 and a request of 100, room is 300: the block
    // gets 300 bytes and the budget ends at 0.
    if (qint64(size) > room) {
        if (qint64(bytes) <= room)
            size = size_t(room);
        else if (evenOver)
            size = bytes;
        else
            return nullptr;
    }
    // Growing m_blocks moves only the pointers to the blocks, so addresses handed out before stay
    // valid.
    m_blocks.push_back({std::unique_ptr<char[]>(new char[size]), size, bytes});
    *budget -= qint64(size) + kHeapHeader;
    m_nextBlock = std::min(kBlockBytes, std::max(m_nextBlock, kFirstBlock) * 2);
    return m_blocks.back().bytes.get();
}

// Works on left, a copy of the budget, and moves files only once take() has found room, so a
// refusal leaves the cache, the budget and files as they were.
bool WalkCache::keep(QByteArrayView path, FolderEntries& files, const FolderEntries& subfolders,
                     bool measured, qsizetype record, qint64* budget, bool evenOver, Unmeasured* waiting)
{
    *waiting = {};
    size_t nameBytes = 0;
    for (qsizetype i = 0; i < subfolders.size(); ++i)
        nameBytes += size_t(subfolders.name(i).size()) + 1;
    const QByteArrayView records = files.recordBytes();
    Header header{record, quint32(path.size()), 0, 0, quint32(subfolders.size()), false, measured};
    // Records that were thinned out are not walked as they were added: such a folder, like a
    // large one, keeps its own buffers.
    const bool packed =
        files.inAddedOrder() &&
        sizeof(Header) + size_t(path.size()) + size_t(records.size()) + nameBytes <= kPackedBytes;
    qint64 left = *budget;
    std::unique_ptr<FolderRead> own;
    if (packed) {
        header.recordBytes = quint32(records.size());
        header.nameBytes = quint32(nameBytes);
    } else {
        // recordBytes and nameBytes stay 0 here, so spanOf() covers just the header and the path.
        header.own = true;
        own = std::make_unique<FolderRead>();
        own->folders = subfolders;
        own->measured = measured;
        left -= qint64(sizeof(FolderRead) + sizeof(own)) + kHeapHeader +
                qint64(files.allocatedBytes() + own->folders.allocatedBytes());
        if (left < 0 && !evenOver)
            return false;
    }
    char* at = take(spanOf(header), &left, evenOver);
    if (!at)
        return false;
    *budget = std::max<qint64>(0, left);
    Header* kept = new (at) Header(header);
    char* bytes = at + sizeof(Header);
    std::memcpy(bytes, path.data(), size_t(path.size()));
    bytes += path.size();
    if (packed) {
        if (!records.isEmpty())
            std::memcpy(bytes, records.data(), size_t(records.size()));
        // Points into the block and at the flag of the stored header, not of the local one, so
        // that what is measured later reaches takeNext().
        if (!measured && !files.isEmpty())
            *waiting = {bytes, quint32(records.size()), files.size(), &kept->measured};
        bytes += records.size();
        for (qsizetype i = 0; i < subfolders.size(); ++i) {
            const QByteArrayView name = subfolders.name(i);
            std::memcpy(bytes, name.data(), size_t(name.size()));
            bytes += name.size();
            *bytes++ = '\0';
        }
    } else {
        // The move comes first, since *waiting must name the buffers where they will stay. The
        // FolderRead lies on the heap, so its flag keeps its address when m_own grows.
        own->files = std::move(files);
        FolderEntries& moved = own->files;
        if (!measured && !moved.isEmpty() && moved.inAddedOrder())
            *waiting = {moved.records(), moved.recordsEnd(), moved.size(), &own->measured};
        // The entries follow the order of the headers marked own, which is how m_ownHead finds the
        // right one without a stored index.
        m_own.push_back(std::move(own));
    }
    ++m_folders;
    return true;
}

const WalkCache::Header& WalkCache::next() const
{
    return *std::launder(reinterpret_cast<const Header*>(m_blocks[m_head].bytes.get() + m_headAt));
}

bool WalkCache::nextIs(QByteArrayView path) const
{
    const Header& header = next();
    return QByteArrayView(reinterpret_cast<const char*>(&header) + sizeof(Header), header.pathLength) == path;
}

bool WalkCache::nextMeasured() const
{
    const Header& header = next();
    // For a folder with its own buffers, *waiting pointed at the flag in its FolderRead; the
    // header's flag still has the value given to keep().
    return header.own ? m_own[m_ownHead]->measured : header.measured;
}

bool WalkCache::nextHasSubfolders() const
{
    return next().folderCount > 0;
}

void WalkCache::takeNext(FolderRead& into)
{
    const Header& header = next();
    if (header.own) {
        // The swap leaves the caller's old buffers in the entry, and the reset below frees them.
        std::swap(into, *m_own[m_ownHead]);
        m_own[m_ownHead++].reset();
    } else {
        const char* bytes = reinterpret_cast<const char*>(&header) + sizeof(Header) + header.pathLength;
        into.files.assignRecords(QByteArrayView(bytes, header.recordBytes));
        bytes += header.recordBytes;
        into.folders.clear();
        for (quint32 i = 0; i < header.folderCount; ++i) {
            // The view ends at the NUL that keep() wrote, hence the 1 added below to step over it.
            const QByteArrayView name(bytes);
            into.folders.add(name);
            bytes += name.size() + 1;
        }
        into.measured = header.measured;
    }
    --m_folders;
    // The header lies in the block itself, so its span is read before the loop below can free that
    // block.
    m_headAt += spanOf(header);
    // A block the walk is done with goes back at once.
    while (m_head < m_blocks.size() && m_headAt == m_blocks[m_head].used) {
        m_blocks[m_head].bytes.reset();
        ++m_head;
        m_headAt = 0;
    }
}

void WalkCache::addKeptBytes()
{
    size_t own = m_ownHead;
    for (size_t b = m_head; b < m_blocks.size(); ++b) {
        Block& block = m_blocks[b];
        for (size_t at = b == m_head ? m_headAt : 0; at < block.used;) {
            const Header& header = *std::launder(reinterpret_cast<Header*>(block.bytes.get() + at));
            at += spanOf(header);
            if (header.own) {
                // own moves on even for a folder without a record; otherwise the next header
                // marked own would be paired with the wrong entry.
                const FolderEntries& files = m_own[own++]->files;
                if (header.record >= 0)
                    for (qsizetype i = 0; i < files.size(); ++i)
                        records.addBytes(header.record, std::max<qint64>(files.fileSize(i), 0));
                continue;
            }
            if (header.record < 0)
                continue;
            const char* bytes = reinterpret_cast<const char*>(&header) + sizeof(Header) + header.pathLength;
            for (quint32 r = 0; r < header.recordBytes;) {
                // A record starts with its name and a NUL; the length found here lets factsAt()
                // and nextRecord() locate the rest. A negative size adds 0 instead of lowering the
                // total.
                const size_t length = std::strlen(bytes + r);
                records.addBytes(header.record,
                                 std::max<qint64>(FolderEntries::factsAt(bytes, r, length).size, 0));
                r = FolderEntries::nextRecord(bytes, r, length, header.recordBytes);
            }
        }
    }
}
