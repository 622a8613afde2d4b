// The plain forms of a row's listing, on top of the walk.

#include "DirectoryListing.h"

#include "DirectoryWalk.h"

#include <sys/stat.h>

// Cuts the folder off an entry and flattens a DirectoryWalk into a list of names or a count;
// fileLength measures one path on its own. Without a slash lastIndexOf gives -1, so left(0)
// returns the empty text.
QByteArray entryFolder(const QByteArray& entryBytes)
{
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

std::optional<qint64> fileLength(const QByteArray& nativePath)
{
    struct stat st;
    // The NUL test comes first because stat would read the path only up to it and measure another
    // file.
    if (nativePath.contains('\0') || ::stat(nativePath.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}
