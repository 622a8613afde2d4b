// Listing the files of one directory-list entry, straight from readdir.

#include "DirectoryListing.h"

#include "NameOrder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDirectory(const QByteArray& path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Wildcards as users type them: "*" any run, "?" one character, letters compared without case.
bool wildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// Calls found(name) for every file an entry lists, in the file system's order. The name is the
// directory entry's own bytes, valid only during the call.
template <typename Found> void forEachListedFile(const QString& entry, Found found)
{
    // The system would read the path only up to a NUL and list a folder nobody named.
    if (entry.isEmpty() || entry.contains(QChar(0)))
        return;
    const QByteArray bytes = entry.toUtf8();
    const QByteArray folder = entryFolder(bytes);
    const QString pattern = QString::fromUtf8(bytes.mid(folder.size())).toCaseFolded();
    // "*.*" has always meant every file, with or without a dot in its name.
    const bool everyFile = pattern.isEmpty() || pattern == QLatin1String("*.*");

    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArrayView name(e->d_name);
        if (e->d_type == DT_DIR || name == "." || name == "..")
            continue;
        // A link (or an entry of unknown kind) is a directory when what it leads to is one.
        if ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && isDirectory(folder + name))
            continue;
        if (!everyFile && !wildcardMatch(QString::fromUtf8(name).toCaseFolded(), pattern))
            continue;
        found(name);
    }
    ::closedir(dir);
}

} // namespace

QByteArray entryFolder(const QByteArray& entryBytes)
{
    return entryBytes.left(entryBytes.lastIndexOf('/') + 1);
}

QString entryFolder(const QString& entry)
{
    return entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<QByteArray> listDirectoryEntry(const QString& entry)
{
    QList<QByteArray> names;
    forEachListedFile(entry, [&names](QByteArrayView name) { names.append(name.toByteArray()); });
    sortNamesStable(names);
    return names;
}

qint64 countDirectoryEntry(const QString& entry)
{
    qint64 count = 0;
    forEachListedFile(entry, [&count](QByteArrayView) { ++count; });
    return count;
}

EntryMeasurer::EntryMeasurer(const QByteArray& folderBytes) : m_entry(folderBytes)
{
    if (m_entry.endsWith('/') && !m_entry.contains('\0'))
        m_folder = ::open(m_entry.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

EntryMeasurer::~EntryMeasurer()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

std::optional<qint64> EntryMeasurer::length(const QByteArray& name) const
{
    if (m_folder < 0 || name.contains('/'))
        return fileLength(m_entry + name);
    struct stat st;
    if (::fstatat(m_folder, name.constData(), &st, 0) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<qint64> fileLength(const QByteArray& nativePath)
{
    struct stat st;
    if (nativePath.contains('\0') || ::stat(nativePath.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}
