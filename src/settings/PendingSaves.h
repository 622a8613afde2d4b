#pragma once
// The window's saves that failed (a full disk, a folder gone): each is kept, the latest value of
// its key winning, and tried again with the next save and when the window closes, so that what
// the user typed is not lost once room returns.

#include <QString>
#include <QStringList>

namespace PendingSaves {

// INI::WriteIni, after trying again every save still pending; a failed write is kept pending.
bool writeIni(const QString& section, const QString& key, const QString& value, const QString& file,
              QString* error = nullptr);
// writeDirectoryList, kept pending in the same way.
bool writeDirectories(const QString& path, const QStringList& entries, QString* error = nullptr);
// Tries every pending save again; true when none is left.
bool retry();
// The files that still miss a change, each with the reason of its last failure.
QStringList unsaved();
// Forgets every pending save (a test's fresh start).
void clear();

} // namespace PendingSaves
