// Failed saves kept in the order they were made, one per key, and tried again.

#include "PendingSaves.h"

#include "settings/DirectoryListFile.h"
#include "settings/IniFile.h"

#include <QList>

#include <functional>

namespace {

// Runs each write at once and keeps a failed one as a closure in one shared list. A new save drops
// the older one of its id, retries the rest, then writes itself. A retry that succeeds leaves the
// list; one that fails stays with its latest reason.
struct Pending {
    QString id; // file, section and key: a later save of the same key replaces the earlier one
    QString file;
    std::function<bool(QString*)> write;
    QString reason;
};

QList<Pending>& pending()
{
    static QList<Pending> saves;
    return saves;
}

void forget(const QString& id)
{
    pending().removeIf([&](const Pending& p) { return p.id == id; });
}

bool save(const QString& id, const QString& file, std::function<bool(QString*)> write, QString* error)
{
    // Dropped before the retry, which could otherwise store the older value and leave it standing
    // if the new write fails.
    forget(id);
    PendingSaves::retry();
    QString reason;
    if (write(&reason))
        return true;
    pending().append({id, file, std::move(write), reason});
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace PendingSaves {

bool writeIni(const QString& section, const QString& key, const QString& value, const QString& file,
              QString* error)
{
    // The null separators keep "ab", "c" apart from "a", "bc"; names are folded because WriteIni
    // matches them case-insensitively.
    const QString id = file + QChar(0) + section.toCaseFolded() + QChar(0) + key.toCaseFolded();
    return save(
        id, file, [=](QString* reason) { return INI::WriteIni(section, key, value, file, reason); }, error);
}

bool writeDirectories(const QString& path, const QStringList& entries, QString* error)
{
    return save(
        path, path, [=](QString* reason) { return writeDirectoryList(path, entries, reason); }, error);
}

bool retry()
{
    QList<Pending>& saves = pending();
    // A removal moves the next save into i, so i advances only after a failure.
    for (qsizetype i = 0; i < saves.size();) {
        if (saves[i].write(&saves[i].reason))
            saves.removeAt(i);
        else
            ++i;
    }
    return saves.isEmpty();
}

QStringList unsaved()
{
    QStringList files;
    for (const Pending& p : pending()) {
        const QString line = p.file + QStringLiteral(" (") + p.reason + QLatin1Char(')');
        // Two keys of one file that failed for the same reason give one line.
        if (!files.contains(line))
            files << line;
    }
    return files;
}

void clear()
{
    pending().clear();
}

} // namespace PendingSaves
