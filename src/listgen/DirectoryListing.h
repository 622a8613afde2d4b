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

// The folder an entry's files are read from: the entry up to and including its last "/"
// ("/music/*.mp3" and "/music/song.mp3" give "/music/"); empty, the working folder, when it has none.
QByteArray entryFolder(const QByteArray& entryBytes);
QString entryFolder(const QString& entry);

// How many files listDirectoryEntry would give, without sorting them.
qint64 countDirectoryEntry(const QString& entry);

// Measures the files of one folder. The folder is opened once and each file measured relative to
// it, which spares the kernel walking the whole path for every file; the result is the same as
// measuring folder + name.
class EntryMeasurer {
public:
    // folderBytes: entryFolder() of the entry, ending in "/" (or empty for the working folder).
    explicit EntryMeasurer(const QByteArray& folderBytes);
    ~EntryMeasurer();
    EntryMeasurer(const EntryMeasurer&) = delete;
    EntryMeasurer& operator=(const EntryMeasurer&) = delete;

    std::optional<qint64> length(const QByteArray& name) const;

private:
    QByteArray m_entry;
    int m_folder = -1;
};

// The length of the file at the native path, or no value when it cannot be measured.
// Only what is not a directory has a length here.
std::optional<qint64> fileLength(const QByteArray& nativePath);
