#pragma once
// One small record per folder of a walk, kept by the count: the files the folder and all its
// listed subfolders give, and their bytes. The count visits every folder before the run writes
// the first one, so a folder's section can show its tree's totals without buffering any text.

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>
#include <vector>

struct FolderTotals {
    qint64 files = 0;
    qint64 bytes = 0;
    qint64 milliseconds = 0; // the playing time of the audio files, where the count read it
};

class FolderRecords {
public:
    // A folder's own totals, in the order the walk visits folders; parent is the index of the
    // folder it lies in, -1 for the row's folder. Returns the record's index.
    qsizetype add(QByteArrayView relativeFolder, qsizetype parent, FolderTotals own);
    void addBytes(qsizetype index, qint64 bytes) { m_records[size_t(index)].bytes += bytes; }
    // Adds every folder's totals to those of the folders above it, once all are in.
    void sumTrees();

    qsizetype size() const { return qsizetype(m_records.size()); }
    // The record of the folder named relativeFolder, at or a little after from (a folder made
    // since the count moves the others on); -1 when there is none.
    qsizetype find(qsizetype from, QByteArrayView relativeFolder) const;
    FolderTotals totals(qsizetype index) const
    {
        const Record& r = m_records[size_t(index)];
        return {r.files, r.bytes, r.milliseconds};
    }
    // The playing time of the folder's own files, which the trees' sums leave as it was.
    qint64 ownMilliseconds(qsizetype index) const { return m_records[size_t(index)].ownMilliseconds; }
    size_t memoryBytes() const { return m_records.capacity() * sizeof(Record); }

private:
    struct Record {
        qint64 files;
        qint64 bytes;
        qint64 milliseconds;
        qint64 ownMilliseconds;
        qint32 parent;
        quint32 nameHash;
    };
    static quint32 hashOf(QByteArrayView relativeFolder);
    std::vector<Record> m_records;
};
