// Whole-file writes: through a temporary file, or in place where a rename would do harm.

#include "AtomicFile.h"

#include "files/FileTarget.h"
#include "files/ReplacingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool report(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool writeInPlace(const FileTarget& target, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(target.nativePath.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return report(error, systemErrorText(errno));
    auto failWith = [&](int code) {
        ::close(fd);
        return report(error, systemErrorText(code));
    };
    if (const int code = reserveRoom(fd, target, bytes.size())) {
        // Gives back what a partial reservation took; the content is untouched.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, off_t(target.size));
        return failWith(code);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (const int code = WriteFaults::injected(WriteFaults::Step::Write))
            return failWith(code);
        const ssize_t written =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failWith(errno);
        done += written;
    }
    if (::ftruncate(fd, off_t(bytes.size())) != 0)
        return failWith(errno);
    int code = WriteFaults::injected(WriteFaults::Step::Sync);
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    if (code != 0)
        return failWith(code);
    if (::close(fd) != 0 && errno != EINTR)
        return report(error, systemErrorText(errno));
    return true;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    ReplacingFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return report(error, file.errorString());
    return true;
}

bool writeFileKeepingItsPlace(const QString& path, const QByteArray& bytes, QString* error)
{
    FileTarget target;
    QString reason;
    if (!resolveFileTarget(path, target, &reason))
        return report(error, reason);
    // A rename would give the other names of a hard-linked file the old content.
    if (target.kind == FileTarget::Kind::Regular && target.links > 1)
        return writeInPlace(target, bytes, error);
    ReplacingFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    // The folder lets nobody create a file in it (or rename one there), but the file is writable.
    const int code = file.errorCode();
    if (target.kind == FileTarget::Kind::Regular && (code == EACCES || code == EPERM))
        return writeInPlace(target, bytes, error);
    return report(error, file.errorString());
}
