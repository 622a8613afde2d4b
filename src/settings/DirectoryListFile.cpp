// Dirs.txt reading and writing.

#include "DirectoryListFile.h"

#include "files/AtomicFile.h"
#include "text/LineEnds.h"
#include "text/TextDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QMultiHash>

QStringList readDirectoryList(const QString& path)
{
    // Only regular files are read: a FIFO or a device would block or never end.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const bool complete = file.error() == QFileDevice::NoError;
    const QString text = decodeText(bytes);

    QStringList entries;
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        entries.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without an end is an entry, unless a read error cut it short.
    if (start < size && complete)
        entries.append(text.sliced(start));
    return entries;
}

namespace {

// The file's rows as they are stored, keyed by the entry each reads as, so that a row the
// caller kept is written back with its own bytes (a Windows-1252 row stays Windows-1252).
QMultiHash<QString, QByteArray> storedRows(const QString& path)
{
    QMultiHash<QString, QByteArray> rows;
    if (!QFileInfo(path).isFile())
        return rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const QByteArrayView row = QByteArrayView(bytes).sliced(start, i - start);
        if (!isValidUtf8(row))
            rows.insert(decodeLine(row), row.toByteArray());
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return rows;
}

} // namespace

bool writeDirectoryList(const QString& path, const QStringList& entries, QString* error)
{
    // Only rows that are not UTF-8 need their old bytes; every other row writes as UTF-8 alike.
    const QMultiHash<QString, QByteArray> stored = storedRows(path);
    QByteArray bytes;
    // The reader drops one byte-order mark; a first entry that starts with U+FEFF keeps it behind one.
    if (!entries.isEmpty() && entries.front().startsWith(QChar(0xFEFF)))
        bytes = QByteArray("\xEF\xBB\xBF");
    for (const QString& entry : entries) {
        // A line break would split the entry into two on the next start.
        if (entry.contains(u'\r') || entry.contains(u'\n')) {
            if (error)
                *error = QStringLiteral("a directory path holds a line break");
            return false;
        }
        const auto old = stored.constFind(entry);
        bytes += old != stored.cend() ? *old : entry.toUtf8();
        bytes += QByteArrayView(LineEnds::kCrLf.data(), LineEnds::kCrLf.size());
    }
    return writeFileAtomically(path, bytes, error);
}
