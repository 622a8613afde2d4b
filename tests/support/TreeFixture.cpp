// The walking tests' tree and the guard that makes one of its folders unreadable.

#include "TreeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lays out a fixed tree of files and links, lists the paths expected from walking it, and locks
// one of its folders for the lifetime of a guard. The tree must exist before the guard is made,
// because the guard changes the modes of folders it finds there. The expected lists are written by
// hand, so a change to the tree must be made in them too.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

constexpr uid_t kNobody = 65534;

} // namespace

QString layWalkTree(const QString& root)
{
    const QString r = root + '/';
    // The regular files have the distinct sizes 0 to 7 bytes, so a size tells which file it
    // belongs to.
    writeFile(r + ".hidden", "");
    writeFile(r + "A.txt", "1");
    writeFile(r + "b.txt", "123");
    writeFile(r + ".dotdir/dotted.txt", "12");
    writeFile(r + "locked/secret.txt", "1234");
    writeFile(r + "sub/inner.txt", "12345");
    writeFile(r + "sub/deeper/deep.txt", "123456");
    writeFile(r + "Zed/z.TXT", "1234567");
    ::symlink("b.txt", QFile::encodeName(r + "linkToFile").constData());
    ::symlink(".", QFile::encodeName(r + "loop").constData());
    return r;
}

QStringList walkTreeInNameOrder()
{
    // A folder's own files come before its subfolders, and case is ignored: "sub" precedes "Zed",
    // and "sub/inner.txt" precedes "sub/deeper/deep.txt". The link to a file is listed; the link
    // "loop" is not followed.
    return {".hidden",
            "A.txt",
            "b.txt",
            "linkToFile",
            ".dotdir/dotted.txt",
            "locked/secret.txt",
            "sub/inner.txt",
            "sub/deeper/deep.txt",
            "Zed/z.TXT"};
}

QStringList walkTreeTopFiles()
{
    return {".hidden", "A.txt", "b.txt", "linkToFile"};
}

Unreadable::Unreadable(const QString& root) : m_locked(root + "/locked")
{
    ::chmod(QFile::encodeName(m_locked).constData(), 0);
    // Mode 0 already keeps an ordinary user out; root passes over modes and needs the steps below.
    if (::geteuid() != 0)
        return;
    // Open the tree (and the temporary folder above it) to "nobody", who then meets the lock.
    ::chmod(QFile::encodeName(QFileInfo(root).path()).constData(), 0777);
    ::chmod(QFile::encodeName(root).constData(), 0777);
    // NoSymLinks keeps out "loop", which leads back to the root.
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        // Opening this folder would undo the lock. The paths are compared as text, so root must be
        // given without a trailing slash.
        if (dir != m_locked)
            ::chmod(QFile::encodeName(dir).constData(), 0777);
    }
    // Only the effective user changes, which lets the destructor become root again.
    m_changedUser = ::seteuid(kNobody) == 0;
}

Unreadable::~Unreadable()
{
    // The identity must come back before the chmod, since "nobody" does not own the folder. Going
    // on without it would run the remaining tests as the wrong user, so the process aborts.
    if (m_changedUser && ::seteuid(0) != 0)
        qFatal("could not take back the identity root");
    ::chmod(QFile::encodeName(m_locked).constData(), 0755);
}
