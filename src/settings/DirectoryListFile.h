#pragma once
// Dirs.txt: the stored directory list, one entry per line, each followed by CR LF.

#include <QString>
#include <QStringList>

// The entries of the file, line by line (CR LF, CR or LF end a line; a last line without an end
// is an entry; an empty line is an empty entry). A missing or unreadable file gives no entries.
QStringList readDirectoryList(const QString& path);

// Replaces the file atomically with the entries, each followed by CR LF. Returns false, with a
// short reason in error when given, when it could not be written; the old file is then intact.
bool writeDirectoryList(const QString& path, const QStringList& entries, QString* error = nullptr);
