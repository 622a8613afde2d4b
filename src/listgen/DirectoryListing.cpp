// Listing the files of one directory-list entry, straight from readdir.

#include "DirectoryListing.h"

#include "NameOrder.h"

#include <dirent.h>
#include <sys/stat.h>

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

} // namespace

QList<QByteArray> listDirectoryEntry(const QString& entry)
{
    if (entry.isEmpty())
        return {};
    const QByteArray bytes = entry.toUtf8();
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray folder = bytes.left(slash + 1);
    const QString pattern = QString::fromUtf8(bytes.mid(slash + 1)).toCaseFolded();
    // "*.*" has always meant every file, with or without a dot in its name.
    const bool everyFile = pattern.isEmpty() || pattern == QLatin1String("*.*");

    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return {};
    QList<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        if (e->d_type == DT_DIR)
            continue;
        // A link (or an entry of unknown kind) is a directory when what it leads to is one.
        if ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && isDirectory(folder + name))
            continue;
        if (!everyFile && !wildcardMatch(QString::fromUtf8(name).toCaseFolded(), pattern))
            continue;
        names.append(name);
    }
    ::closedir(dir);
    sortNamesStable(names);
    return names;
}

std::optional<qint64> fileLength(const QByteArray& nativePath)
{
    struct stat st;
    if (::stat(nativePath.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}
