#pragma once
// The files (or the subfolders) of one folder, held compactly: every name in one byte buffer,
// one fixed-size item per name with its length and time of change, ordered by moving the items.
// A million names cost the names' bytes plus 32 bytes each, and no allocation per name.

#include "listing/ListingOptions.h"
#include "listing/MappedArray.h"

#include <QByteArrayView>
#include <functional>

// Asked now and then during long loops; true ends the loop at once.
using StopCheck = std::function<bool()>;

class FolderEntries {
public:
    static constexpr qint64 kUnmeasured = -1;

    struct Item {
        quint32 offset;    // the name's first byte in the buffer
        quint16 length;    // the name's length in bytes
        quint16 keyLength; // a folded key follows the name's NUL when the name is not plain ASCII
        qint64 size;       // bytes, or kUnmeasured
        qint64 modified;   // nanoseconds since the epoch
        // The first eight bytes of the folded name, ASCII letters lowered, as one big-endian
        // number (zeros past the end): most comparisons of the name order end here, without a
        // look into the name buffer.
        quint64 prefix;
    };

    void clear(); // keeps the memory for the next folder
    // False when the name cannot be held (empty, too long, or the buffer is full).
    bool add(QByteArrayView name);
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // The bytes the names and their items take.
    size_t memoryBytes() const { return m_items.size() * sizeof(Item) + m_bytes.size(); }

    // The name's bytes; a NUL follows them.
    QByteArrayView name(qsizetype i) const
    {
        const Item& item = m_items[size_t(i)];
        return QByteArrayView(m_bytes.data() + item.offset, item.length);
    }
    Item& item(qsizetype i) { return m_items[size_t(i)]; }
    const Item& item(qsizetype i) const { return m_items[size_t(i)]; }

    // Keeps the items for which keep(i) is true, in their order; the names' bytes stay.
    template <typename Keep> void retain(Keep keep)
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (keep(qsizetype(i)))
                m_items[kept++] = m_items[i];
        m_items.truncate(kept);
    }

    // Puts the items into the order. False when stop() asked to end first (the order is then
    // partly done).
    bool sort(SortOrder order, bool descending, const StopCheck& stop);

private:
    MappedArray<char> m_bytes;
    MappedArray<Item> m_items;
};
