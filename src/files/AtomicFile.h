#pragma once
// Writing a whole file: the content replaces the old file completely, or the old file stays
// exactly as it was and the reason is told.

#include <QByteArray>
#include <QString>

// Writes bytes as the whole new content of path through a temporary file beside it (see
// ReplacingFile). Never creates a folder and never replaces a read-only file. On failure the
// old file is untouched and, when error is given, it receives a short reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// As writeFileAtomically, but a file that cannot be replaced by a rename (its folder does not
// let the program create files, or the file has more than one link, which a rename would break)
// is written in place, once the file system has been found to have room for the new content.
bool writeFileKeepingItsPlace(const QString& path, const QByteArray& bytes, QString* error = nullptr);
