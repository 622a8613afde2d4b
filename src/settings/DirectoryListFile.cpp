// Dirs.txt reading and writing.

#include "DirectoryListFile.h"

#include "files/AtomicFile.h"
#include "text/LineEnds.h"
#include "text/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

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

bool writeDirectoryList(const QString& path, const QStringList& entries, QString* error)
{
    QString text;
    for (const QString& entry : entries) {
        // A line break would split the entry into two on the next start.
        if (entry.contains(u'\r') || entry.contains(u'\n')) {
            if (error)
                *error = QStringLiteral("a directory path holds a line break");
            return false;
        }
        text += entry + LineEnds::kCrLf;
    }
    // The reader drops one byte-order mark; a first entry that starts with U+FEFF keeps it behind one.
    QByteArray bytes = text.startsWith(QChar(0xFEFF)) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    return writeFileAtomically(path, bytes, error);
}
