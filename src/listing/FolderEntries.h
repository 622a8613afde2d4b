#pragma once
// The files (or the subfolders) of one folder, held compactly: every name with its size and time
// of change in one byte buffer, one small item per name, ordered by moving the items. A million
// names cost the names' bytes plus 33 bytes each, and no allocation per name.

#include "listing/ListingOptions.h"
#include "listing/MappedArray.h"

#include <QByteArrayView>
#include <cstring>
#include <functional>

// Asked now and then during long loops; true ends the loop at once.
using StopCheck = std::function<bool()>;

class FolderEntries {
public:
    static constexpr qint64 kUnmeasured = -1;

    struct Item {
        quint32 offset;    // the name's first byte in the buffer
        quint16 length;    // the name's length in bytes
        quint16 keyLength; // a folded key follows the name's facts when the name is not plain ASCII
        // Eight bytes of the folded name, past the start all names of the folder share, ASCII
        // letters lowered, as one big-endian number (zeros past the end); set by sort(): most
        // comparisons of the name order end here, without a look into the name buffer.
        quint64 prefix;
    };
    // What one statx told of a file.
    struct Facts {
        qint64 size = kUnmeasured; // bytes
        qint64 modified = 0;       // nanoseconds since the epoch
    };

    void clear(); // keeps the memory for the next folder
    // False when the name cannot be held (empty, too long, or the buffer is full).
    bool add(QByteArrayView name);
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // The bytes the names, their facts and their items take.
    size_t memoryBytes() const { return m_items.size() * sizeof(Item) + m_bytes.size(); }
    // What they hold of the system's memory, room to grow included.
    size_t allocatedBytes() const { return m_items.allocatedBytes() + m_bytes.allocatedBytes(); }

    // The name's bytes; a NUL follows them.
    QByteArrayView name(qsizetype i) const
    {
        const Item& item = m_items[size_t(i)];
        return QByteArrayView(m_bytes.data() + item.offset, item.length);
    }
    const Item& item(qsizetype i) const { return m_items[size_t(i)]; }
    Facts facts(qsizetype i) const { return factsAt(m_items[size_t(i)]); }
    qint64 fileSize(qsizetype i) const { return facts(i).size; }
    qint64 modified(qsizetype i) const { return facts(i).modified; }
    void setFacts(qsizetype i, const Facts& facts)
    {
        const Item& item = m_items[size_t(i)];
        std::memcpy(m_bytes.data() + item.offset + item.length + 1, &facts, sizeof(Facts));
    }

    // Each name's bytes are followed by a NUL, its facts and, when it has one, a NUL, its folded
    // key and a NUL; no name is empty, so the records can be walked in the order they were added
    // while the items are being ordered, or while more names are added when the records stay
    // put. These are that walk's steps, for measuring files beside the sort and the reading; the
    // facts bytes are the only ones written, and neither the sort nor add() reads them.
    bool inAddedOrder() const { return m_inAddedOrder; }
    bool recordsStayPut() const { return m_bytes.staysInPlace(); }
    char* records() { return m_bytes.data(); }
    quint32 recordsEnd() const { return quint32(m_bytes.size()); }
    // The record of the i-th name added; only while inAddedOrder().
    quint32 addedOffset(qsizetype i) const { return m_items[size_t(i)].offset; }
    static void setFactsAt(char* records, quint32 offset, size_t nameLength, const Facts& facts)
    {
        std::memcpy(records + offset + nameLength + 1, &facts, sizeof(Facts));
    }
    // The record after the one at offset; end is where the records walked end.
    static quint32 nextRecord(const char* records, quint32 offset, size_t nameLength, quint32 end)
    {
        size_t at = offset + nameLength + 1 + sizeof(Facts);
        if (at < end && records[at] == '\0')
            at += 1 + std::strlen(records + at + 1) + 1;
        return quint32(at);
    }

    static Facts factsAt(const char* records, quint32 offset, size_t nameLength)
    {
        Facts facts;
        std::memcpy(&facts, records + offset + nameLength + 1, sizeof(Facts));
        return facts;
    }

    // The records as they were added, for keeping them elsewhere: assignRecords() of them gives
    // the same names, facts and order back. Only while inAddedOrder().
    QByteArrayView recordBytes() const { return QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())); }
    void assignRecords(QByteArrayView records);

    // Keeps the items for which keep(i) is true, in their order; the names' bytes stay.
    template <typename Keep> void retain(Keep keep)
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (keep(qsizetype(i)))
                m_items[kept++] = m_items[i];
        if (kept != m_items.size())
            m_inAddedOrder = false;
        m_items.truncate(kept);
    }

    // Puts the items into the order. False when stop() asked to end first (the order is then
    // partly done). The name orders read no facts, so the files may be measured meanwhile.
    bool sort(SortOrder order, bool descending, const StopCheck& stop);

private:
    Facts factsAt(const Item& item) const
    {
        Facts facts;
        std::memcpy(&facts, m_bytes.data() + item.offset + item.length + 1, sizeof(Facts));
        return facts;
    }
    // The key the name order compares: the folded key, or the name itself when it is plain ASCII.
    QByteArrayView foldedName(const Item& item) const
    {
        const char* bytes = m_bytes.data() + item.offset;
        return item.keyLength ? QByteArrayView(bytes + item.length + 2 + sizeof(Facts), item.keyLength)
                              : QByteArrayView(bytes, item.length);
    }
    // How many leading bytes every folded key shares, ASCII letters lowered.
    qsizetype foldedCommonStart() const;

    MappedArray<char> m_bytes;
    MappedArray<Item> m_items;
    bool m_inAddedOrder = true;
};
