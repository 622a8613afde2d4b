// The plain forms of a row's listing, on top of the walk.

#include "DirectoryListing.h"

#include "listing/DirectoryWalk.h"
#include "text/NameBytes.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

// Cuts an entry at its last "/" and answers questions about it. The listing and the count each run
// a new DirectoryWalk to its end, while the error text and the length ask the system directly; the
// error text turns to the count only when stat() fails.
QByteArray entryFolder(const QByteArray& entryBytes)
{
    // Without a "/" lastIndexOf() gives -1, so left(0) is empty; in "/music/a.mp3" it gives 6 and
    // seven bytes stay.
    return entryBytes.left(entryBytes.lastIndexOf('/') + 1);
}

QString entryFolder(const QString& entry)
{
    return entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<QByteArray> listDirectoryEntry(const QString& entry, const ListingOptions& options)
{
    QList<QByteArray> names;
    DirectoryWalk walk(entry, options);
    while (walk.nextFolder()) {
        const FolderEntries& files = walk.files();
        for (qsizetype i = 0; i < files.size(); ++i)
            names.append(walk.relativeFolder().toByteArray() + files.name(i).toByteArray());
    }
    return names;
}

qint64 countDirectoryEntry(const QString& entry, const ListingOptions& options)
{
    return DirectoryWalk(entry, options).count();
}

QString entryListingError(const QString& entry)
{
    if (entry.isEmpty() || entry.contains(QChar(0)))
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    const QByteArray bytes = encodeName(entry);
    const QByteArray folder = entryFolder(bytes);
    // opendir() fails on an empty path, so the working folder is named ".".
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(dir);
    const QByteArray last = bytes.mid(folder.size());
    if (last.isEmpty() || last.contains('*') || last.contains('?'))
        return QString();
    // A name without wildcards names one file; its letter case may differ from the name typed.
    struct stat st;
    // A directory typed without its "/" passes stat() too: no error, though it lists nothing.
    if (::stat(bytes.constData(), &st) == 0 || countDirectoryEntry(entry) > 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

std::optional<qint64> fileLength(const QByteArray& nativePath)
{
    struct stat st;
    // stat() would stop at a NUL and measure another path; it follows links, so a link has its
    // target's length.
    if (nativePath.contains('\0') || ::stat(nativePath.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}
