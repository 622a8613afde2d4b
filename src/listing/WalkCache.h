#pragma once
// What a count read, kept for the walk that follows, so that it reads no folder twice: folders
// in the order the walk visits them, their files not ordered yet. Small folders are packed one
// after another into large blocks that never move, each as a short header, its path below the
// row, its files' records as they were read and its subfolders' names, so that a folder of one
// file takes about a hundred bytes; a large folder keeps the buffers it was read into. What it
// takes is counted as allocated: the blocks as they are taken, a large folder's buffers.

#include "listing/FolderEntries.h"
#include "listing/FolderTotals.h"

#include <QByteArrayView>
#include <memory>
#include <vector>

// What reading one folder gave: its files (matching the pattern) and its real subfolders.
struct FolderRead {
    FolderEntries files;
    FolderEntries folders;
    bool measured = false; // the files' sizes and times are in
};

class WalkCache {
public:
    // A kept folder's files that wait to be measured, where they stay until the walk takes the
    // folder: their records in the order they were added, and the flag that says they are in.
    struct Unmeasured {
        char* records = nullptr;
        quint32 end = 0;
        qsizetype count = 0;
        bool* measured = nullptr;
    };

    WalkCache() = default;
    ~WalkCache();
    WalkCache(const WalkCache&) = delete;
    WalkCache& operator=(const WalkCache&) = delete;

    // Keeps the folder at path (below the row) when what it takes fits in *budget, or in any case
    // with evenOver, and takes that off *budget (not below 0); false when it is not kept. A large
    // folder's files are moved away. record is the folder's totals' record, -1 for none. When the
    // files are kept unmeasured, *waiting tells where they are; otherwise its count is 0.
    bool keep(QByteArrayView path, FolderEntries& files, const FolderEntries& subfolders, bool measured,
              qsizetype record, qint64* budget, bool evenOver, Unmeasured* waiting);

    bool isEmpty() const { return m_folders == 0; }
    size_t size() const { return m_folders; }
    // The next folder the walk takes; only while !isEmpty().
    bool nextIs(QByteArrayView path) const;
    bool nextMeasured() const;
    bool nextHasSubfolders() const;
    // Moves the next folder into into (whose buffers are reused) and lets it go.
    void takeNext(FolderRead& into);

    // Adds the bytes of every kept folder with a record to that record, once all are measured.
    void addKeptBytes();

    // With the options' treeTotals: every folder the count visited, kept or not.
    FolderRecords records;

private:
    // Starts every kept folder, at an address a multiple of its alignment; then come the path,
    // the files' records and the subfolders' names, each name followed by a NUL.
    struct Header {
        qint64 record;
        quint32 pathLength;
        quint32 recordBytes;
        quint32 nameBytes;
        quint32 folderCount;
        bool own; // the folder's read is the next of m_own, and only the path is packed
        bool measured;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    static size_t spanOf(const Header& header);
    // Room for bytes in the last block, or in a new one when *budget allows it (or evenOver);
    // nullptr when not.
    char* take(size_t bytes, qint64* budget, bool evenOver);
    const Header& next() const;

    std::vector<Block> m_blocks;
    size_t m_head = 0;      // the block of the next folder
    size_t m_headAt = 0;    // its place in that block
    size_t m_folders = 0;   // kept and not taken yet
    size_t m_nextBlock = 0; // the size of the next block taken
    std::vector<std::unique_ptr<FolderRead>> m_own;
    size_t m_ownHead = 0;
};
