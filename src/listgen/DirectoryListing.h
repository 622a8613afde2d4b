#pragma once
// Listing one entry of the directory list: an entry ending in "/" lists every file of that
// folder; an entry whose last component holds "*" or "?" lists the matching files (letter case
// ignored; "*.*" means every file); an entry naming a file lists that file; an entry naming a
// directory without the "/" yields nothing. Subdirectories (and links to them) are never listed,
// dot files are. Names come as the file system's bytes, in the stable name order.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

QList<QByteArray> listDirectoryEntry(const QString& entry);

// The length of the file at the native path, or no value when it cannot be measured.
// Only what is not a directory has a length here.
std::optional<qint64> fileLength(const QByteArray& nativePath);
