#pragma once
// Listing one entry of the directory list: an entry ending in "/" lists every file of that
// folder; an entry whose last component holds "*" or "?" lists the matching files (letter case
// ignored; "*.*" means every file); an entry naming a file lists that file; an entry naming a
// directory without the "/" yields nothing. Subdirectories (and links to them) are not listed,
// dot files are, except the program's temporary files (a list or a theme being written). Names come as the
// file system's bytes, in the chosen order. The run walks rows through DirectoryWalk; these are its plain
// forms.

#include "listing/ListingOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The files of the entry; with options.recurse, those of the whole walk, each as its path below
// the entry's folder ("a.txt", "sub/b.txt").
QList<QByteArray> listDirectoryEntry(const QString& entry, const ListingOptions& options = {});

// The folder an entry's files are read from: the entry up to and including its last "/"
// ("/music/*.mp3" and "/music/song.mp3" give "/music/"); empty, the working folder, when it has none.
QByteArray entryFolder(const QByteArray& entryBytes);
QString entryFolder(const QString& entry);

// How many files listDirectoryEntry would give, without measuring or ordering them.
qint64 countDirectoryEntry(const QString& entry, const ListingOptions& options = {});

// Why an entry cannot be listed at all, as the system puts it ("No such file or directory",
// "Permission denied"): its folder cannot be read, or the file it names does not exist. The
// empty text when it can be listed, even if it gives no file.
QString entryListingError(const QString& entry);

// The length of the file at the native path, or no value when it cannot be measured.
// Only what is not a directory has a length here.
std::optional<qint64> fileLength(const QByteArray& nativePath);
