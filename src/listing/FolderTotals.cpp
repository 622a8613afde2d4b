// The count's record of every folder's totals.

#include "FolderTotals.h"

#include <QHash>
#include <algorithm>

quint32 FolderRecords::hashOf(QByteArrayView relativeFolder)
{
    // add() and find() both hash through here, so the seed must stay the same for both or stored
    // records would no longer match.
    const size_t h = qHash(relativeFolder, 0x5eed);
    // Widening to 64 bits first keeps the shift by 32 defined where size_t has only 32 bits.
    return quint32(h ^ (quint64(h) >> 32));
}

qsizetype FolderRecords::add(QByteArrayView relativeFolder, qsizetype parent, FolderTotals own)
{
    m_records.push_back(
        {own.files, own.bytes, own.milliseconds, own.milliseconds, qint32(parent), hashOf(relativeFolder)});
    return qsizetype(m_records.size()) - 1;
}

// Own files 2, 3, 4 in a chain with parents -1, 0, 1 become 9, 7, 4. A second call would add the
// subfolders again.
void FolderRecords::sumTrees()
{
    // Every folder stands after the folder it lies in, so going backwards adds each complete tree.
    for (size_t i = m_records.size(); i-- > 0;) {
        const Record& r = m_records[i];
        if (r.parent >= 0) {
            m_records[size_t(r.parent)].files += r.files;
            m_records[size_t(r.parent)].bytes += r.bytes;
            m_records[size_t(r.parent)].milliseconds += r.milliseconds;
        }
    }
}

qsizetype FolderRecords::find(qsizetype from, QByteArrayView relativeFolder) const
{
    constexpr qsizetype kLookAhead = 256;
    const quint32 hash = hashOf(relativeFolder);
    // From 10 this looks at records 10 to 265 at most.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < size() && i < from + kLookAhead; ++i)
        if (m_records[size_t(i)].nameHash == hash)
            return i;
    return -1;
}
