#pragma once
// The temporary files that replace a file: their names, the list of those in use (so that a
// signal handler can remove them), and the removal of ones a killed process left behind.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace TemporaryFiles {

// The ending of every temporary name. Such a name also starts with ".", so folder views hide it.
inline constexpr QByteArrayView kSuffix(".quorva-tmp");

// Whether a file name (without folder) is one of the program's temporary names. Listings skip
// such names, and they never end in ".txt", so no theme list takes one for a theme.
bool isTemporaryName(QByteArrayView fileName);

// A fresh temporary name for the file at nativePath, in the same folder: "." + the file's name
// + "." + six random letters + kSuffix (the file's name cut so the whole stays a valid name).
QByteArray temporaryPathFor(const QByteArray& nativePath);

// Removes the temporary files of nativePath that no running program holds (each writer keeps
// an exclusive lock on its temporary file), as a kill between creation and rename leaves them.
void removeStrays(const QByteArray& nativePath);
// The same for every temporary file in a folder, whichever file it was to replace.
void removeStraysIn(const QByteArray& nativeFolder);

// The temporary files being written, for removeAllInUse. A path is published before its file
// is created and withdrawn after it was renamed or removed. Returns a slot for withdraw, or -1
// when every slot is taken (the file is then just not removed by a signal).
int publish(const QByteArray& nativePath);
void withdraw(int slot);
// Unlinks every published temporary file. Async-signal-safe: for SIGINT and SIGTERM handlers
// that end the program.
void removeAllInUse();

} // namespace TemporaryFiles
