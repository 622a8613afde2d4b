// Locking a profile file that every write replaces by a rename.

#include "ProfileLock.h"

#include "files/FileTarget.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lockWaiting(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

} // namespace

ProfileLock::ProfileLock(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    if (path.isEmpty() || path.contains('\0'))
        return;
    // Every write renames a new file over the old one: a lock taken on a file that has been
    // replaced meanwhile protects nothing, so the name is checked again once the lock is held.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        bool onFolder = false;
        int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            onFolder = true;
            fd = ::open(folderOfPath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd < 0 || !lockWaiting(fd)) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        struct stat named;
        const bool exists = ::stat(path.constData(), &named) == 0;
        struct stat locked;
        const bool same = onFolder ? !exists
                                   : exists && ::fstat(fd, &locked) == 0 && locked.st_dev == named.st_dev &&
                                         locked.st_ino == named.st_ino;
        if (same) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

ProfileLock::~ProfileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
