#pragma once
// What a path names for writing: a regular file (links followed), nothing yet, or something
// that cannot be replaced (a pipe, a device, a descriptor the program inherited).

#include <QByteArray>
#include <QString>
#include <sys/types.h>

struct FileTarget {
    enum class Kind { Missing, Regular, Other, Inherited };
    Kind kind = Kind::Missing;
    QByteArray nativePath; // symbolic links followed
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    qint64 size = 0;
    qint64 allocated = 0; // bytes of disk the file holds now
    int inheritedDescriptor = -1;
};

// Resolves path. Refuses, with a short reason, an empty name or one holding NUL, a missing
// folder, a read-only file and a folder.
bool resolveFileTarget(const QString& path, FileTarget& target, QString* error);

// Opens an Other or Inherited target for writing, without waiting for a pipe's reader;
// -1 with the reason when it cannot be opened (a pipe without a reader fails at once).
int openDirectTarget(const FileTarget& target, QString* error);

// The folder of a native path: "." for a bare name, "/" for a file at the root.
QByteArray folderOfPath(const QByteArray& path);

// The system's text for an error number, such as "No space left on device".
QString systemErrorText(int error);

// Makes sure the file system has room for size bytes in the open file fd of target before
// anything in it is changed; 0, or the error number (ENOSPC) when it has not.
int reserveRoom(int fd, const FileTarget& target, qint64 size);
