#pragma once
// One row of the directory list, listed as the run lists it. The row's folder part names the
// folder, its last component the files (NamePattern). Without recursion that folder alone is
// listed. With it, the walk goes depth first: a folder's files, then each subfolder in name
// order. Links to folders are neither listed nor followed, so a link loop ends; dot folders are
// walked as dot files are listed, unless the options' filter leaves them out; a folder it leaves
// out is not entered. Only the folders on the current path are held.

#include "listing/FolderEntries.h"
#include "listing/FolderTotals.h"
#include "listing/ListingOptions.h"
#include "listing/NamePattern.h"
#include "listing/WalkCache.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class DirectoryWalk {
public:
    DirectoryWalk(const QString& entry, const ListingOptions& options, StopCheck stop = {});
    ~DirectoryWalk();
    DirectoryWalk(const DirectoryWalk&) = delete;
    DirectoryWalk& operator=(const DirectoryWalk&) = delete;

    // Called for every subfolder that cannot be read, with its path (ending in "/") and errno;
    // the walk goes on without it. The row's own folder failing gives no files and no call.
    void setUnreadableFolderHandler(std::function<void(const QByteArray& path, int error)> handler)
    {
        m_onUnreadable = std::move(handler);
    }
    // Hands over what an earlier count of the same row with the same options kept.
    void useCache(std::unique_ptr<WalkCache> cache) { m_cache = std::move(cache); }

    // Moves to the next folder that has files to list (with the options' emptyFolders, to the
    // next folder), measured and in order. False at the end, or when stop() asked the walk to end
    // (stopped() then says so).
    bool nextFolder();
    const FolderEntries& files() const { return m_read.files; }
    // The folder of files(): the row's folder part, and below it the subfolders' names, each
    // followed by "/". Empty only for a row without a folder part at the top of its walk.
    const QByteArray& folderPath() const { return m_path; }
    // The part of folderPath() below the row's folder ("" at the top, then "sub/", "sub/deeper/").
    QByteArrayView relativeFolder() const { return QByteArrayView(m_path).sliced(m_rowFolderLength); }
    // The totals of the current folder with all its subfolders, as the count that handed over its
    // cache found them; no value without them.
    std::optional<FolderTotals> treeTotals() const;
    // The playing time of the current folder's own files, from the same count, when its options
    // read playing times.
    std::optional<qint64> ownPlayingTime() const;

    // The number of files the whole walk gives, without measuring or ordering anything. When keep
    // is given, it receives the folders read while their size fits in *budget (bytes), which
    // shrinks by what they take.
    qint64 count(WalkCache* keep = nullptr, qint64* budget = nullptr);

    bool stopped() const { return m_stopped; }

private:
    struct Level;
    class MeasurePool;
    class ChunkedMeasure;
    enum class Mode { List, Count };
    // Reads the folder at m_path into m_read; pushes its subfolders when walking.
    bool enter(bool top, Mode mode, qint64* counted);
    // Opens the folder at m_path, from its parent's descriptor where the walk holds it.
    int openCurrent(bool top);
    // Sets the path to the next subfolder of the walk, depth first, leaving the levels that are done;
    // false when the walk has no folder left.
    bool toNextSubfolder();
    bool shouldStop();
    // Measures the files of the open folder, a few threads to a large one, going on with what
    // was begun while it was read. With sortBeside, a large folder is put into the listing's
    // order meanwhile, and true says it was.
    bool measure(int folder, FolderEntries& files, bool sortBeside = false, ChunkedMeasure* begun = nullptr);
    int depthOfPath() const;

    ListingOptions m_options;
    StopCheck m_stop;
    std::function<void(const QByteArray&, int)> m_onUnreadable;
    bool m_valid = false;
    bool m_started = false;
    bool m_stopped = false;
    QByteArray m_path;
    qsizetype m_rowFolderLength = 0;
    NamePattern m_pattern;
    FolderRead m_read;
    std::unique_ptr<WalkCache> m_cache;
    WalkCache* m_keep = nullptr;
    MeasurePool* m_pool = nullptr;
    qint64* m_budget = nullptr;
    std::vector<Level> m_levels;
    QByteArray m_below;                   // a name's path below the row, for the filter
    QByteArray m_childName;               // the name of the folder being opened
    std::vector<qsizetype> m_openRecords; // the count's records of the folders on the path, by depth
    qsizetype m_folderIndex = -1;         // the folders the walk has entered, less one
    qsizetype m_record = -1;              // the current folder's record, when there is one
};
