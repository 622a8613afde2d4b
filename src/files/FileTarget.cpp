// Resolving a path for writing, and opening what cannot be replaced.

#include "FileTarget.h"

#include "files/ReplacingFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N stands for, or -1.
// Writing to the descriptor itself keeps a redirection's position and its append mode.
int inheritedDescriptorOf(const QByteArray& path)
{
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const QByteArrayView prefix : {QByteArrayView("/dev/fd/"), QByteArrayView("/proc/self/fd/")}) {
        if (!path.startsWith(prefix))
            continue;
        bool ok = false;
        const int fd = path.mid(prefix.size()).toInt(&ok);
        return ok && fd >= 0 ? fd : -1;
    }
    return -1;
}

// The path with every symbolic link of its last component followed, also to a file that
// does not exist yet.
bool followLinks(QByteArray& path, int& error)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), buffer, sizeof buffer);
        if (length < 0 || length >= ssize_t(sizeof buffer)) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const QByteArray link(buffer, length);
        path = link.startsWith('/') ? link : folderOfPath(path) + '/' + link;
    }
    error = ELOOP;
    return false;
}

} // namespace

QByteArray folderOfPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QString systemErrorText(int error)
{
    return qt_error_string(error);
}

bool resolveFileTarget(const QString& path, FileTarget& target, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name was given"));
    if (path.contains(QChar(0)))
        return fail(QStringLiteral("the name holds a NUL character"));
    target = FileTarget();
    target.nativePath = QFile::encodeName(path);

    const int inherited = inheritedDescriptorOf(target.nativePath);
    if (inherited >= 0) {
        if (::fcntl(inherited, F_GETFD) < 0)
            return fail(systemErrorText(errno));
        target.kind = FileTarget::Kind::Inherited;
        target.inheritedDescriptor = inherited;
        return true;
    }

    int linkError = 0;
    if (!followLinks(target.nativePath, linkError))
        return fail(systemErrorText(linkError));
    struct stat st;
    if (::stat(target.nativePath.constData(), &st) != 0) {
        const int statError = errno;
        struct stat folder;
        if (statError == ENOENT || statError == ENOTDIR) {
            if (::stat(folderOfPath(target.nativePath).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
                return fail(QStringLiteral("the folder does not exist"));
            if (statError == ENOENT) {
                target.kind = FileTarget::Kind::Missing;
                return true;
            }
        }
        return fail(systemErrorText(statError));
    }
    if (S_ISDIR(st.st_mode))
        return fail(systemErrorText(EISDIR));
    target.mode = st.st_mode;
    target.owner = st.st_uid;
    target.group = st.st_gid;
    target.links = st.st_nlink;
    target.size = st.st_size;
    target.allocated = qint64(st.st_blocks) * 512;
    if (!S_ISREG(st.st_mode)) {
        target.kind = FileTarget::Kind::Other;
        return true;
    }
    target.kind = FileTarget::Kind::Regular;
    // access() lets root write anything: a file without its owner's write bit counts as
    // read-only for root too, as the read-only attribute did.
    if (::access(target.nativePath.constData(), W_OK) != 0 || !(st.st_mode & S_IWUSR))
        return fail(QStringLiteral("the file is read-only"));
    return true;
}

int openDirectTarget(const FileTarget& target, QString* error)
{
    int fd = -1;
    if (target.kind == FileTarget::Kind::Inherited) {
        fd = ::fcntl(target.inheritedDescriptor, F_DUPFD_CLOEXEC, 3);
    } else {
        // Without O_NONBLOCK, opening a pipe waits for a reader, for ever if none comes.
        fd = ::open(target.nativePath.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO) {
            if (error)
                *error = QStringLiteral("no program is reading from the pipe");
            return -1;
        }
        // Once open, writes wait for a slow reader as a pipe's writer is expected to.
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (fd < 0 && error)
        *error = systemErrorText(errno);
    return fd;
}

int reserveRoom(int fd, const FileTarget& target, qint64 size)
{
    if (const int error = WriteFaults::injected(WriteFaults::Step::Room))
        return error;
    if (size == 0)
        return 0;
    // Reserved blocks are the file's own: the writes that follow cannot run out of space.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // A file system that cannot reserve: at least as much free space as the file will grow.
    struct statvfs fs;
    if (::fstatvfs(fd, &fs) != 0)
        return 0;
    const qint64 available = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    return size - target.allocated > available ? ENOSPC : 0;
}
