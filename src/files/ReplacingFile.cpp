// Writing a file through a temporary file, with every step checked.

#include "ReplacingFile.h"

#include "files/FileTarget.h"
#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::array<std::atomic<int>, 6> faults{};

} // namespace

namespace WriteFaults {

void injectForTesting(Step step, int error)
{
    faults[size_t(step)].store(error);
}

int injected(Step step)
{
    return faults[size_t(step)].load(std::memory_order_relaxed);
}

} // namespace WriteFaults

using WriteFaults::Step;

ReplacingFile::ReplacingFile(const QString& path) : m_path(path) {}

ReplacingFile::~ReplacingFile()
{
    if (isOpen())
        discard();
}

bool ReplacingFile::fail(const QString& reason)
{
    m_failed = true;
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool ReplacingFile::failWithErrno(int error)
{
    if (!m_failed)
        m_errno = error;
    return fail(systemErrorText(error));
}

void ReplacingFile::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ReplacingFile::open(Leftovers leftovers, WhenRefused refused)
{
    m_failed = false;
    m_errno = 0;
    m_error.clear();
    FileTarget target;
    if (!resolveFileTarget(m_path, target, &m_error))
        return fail(m_error);
    m_target = target.nativePath;

    if (target.kind != FileTarget::Kind::Regular && target.kind != FileTarget::Kind::Missing) {
        m_direct = true;
        m_fd = openDirectTarget(target, &m_error);
        return m_fd >= 0 || fail(m_error);
    }

    if (leftovers == Leftovers::Remove)
        TemporaryFiles::removeStrays(m_target);
    // Created with the old file's permissions, so the replacement is the same file to its users.
    const mode_t mode = target.kind == FileTarget::Kind::Regular ? (target.mode & 07777) : 0666;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = TemporaryFiles::temporaryPathFor(m_target);
        // Published before it exists, so a signal never leaves it behind.
        m_slot = TemporaryFiles::publish(m_temporary);
        int error = WriteFaults::injected(Step::Create);
        if (error == 0) {
            m_fd =
                ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            error = m_fd < 0 ? errno : 0;
        }
        if (m_fd < 0) {
            TemporaryFiles::withdraw(m_slot);
            m_slot = -1;
            m_temporary.clear();
            if ((error == EACCES || error == EPERM) && refused == WhenRefused::WriteInPlace &&
                target.kind == FileTarget::Kind::Regular)
                return openInPlace(target);
            if (error != EEXIST)
                return failWithErrno(error);
        }
    }
    if (m_fd < 0)
        return failWithErrno(EEXIST);
    // Held while the file is written; removeStrays leaves a locked file alone.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (target.kind == FileTarget::Kind::Regular) {
        ::fchmod(m_fd, mode); // the umask may have taken bits away
        // Root keeps a user's file the user's; a failure leaves root the owner, nothing worse.
        if (::geteuid() == 0 && ::fchown(m_fd, target.owner, target.group) != 0) {
        }
    }
    return true;
}

bool ReplacingFile::openInPlace(const FileTarget& target)
{
    m_targetFd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
    if (m_targetFd < 0)
        return failWithErrno(errno);
    m_targetAllocated = target.allocated;
    // The new content is built elsewhere first, in a file without a name, so that nothing stays
    // behind whatever ends the program and the old content stays until the new one is whole.
    QByteArray staging = QFile::encodeName(QDir::tempPath()) + "/.quorva-list-XXXXXX";
    m_fd = ::mkostemp(staging.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        ::close(m_targetFd);
        m_targetFd = -1;
        return failWithErrno(error);
    }
    ::unlink(staging.constData());
    m_inPlace = true;
    return true;
}

bool ReplacingFile::commitInPlace()
{
    auto failAndClose = [this](int error) {
        discard();
        return failWithErrno(error);
    };
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    if (size < 0)
        return failAndClose(errno);
    FileTarget room;
    room.allocated = m_targetAllocated;
    // Only once the room is the file's own is its old content overwritten.
    if (const int error = reserveRoom(m_targetFd, room, size))
        return failAndClose(error);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t done = 0; done < size;) {
        const ssize_t got = ::pread(m_fd, buffer.data(), size_t(buffer.size()), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return failAndClose(got < 0 ? errno : EIO);
        for (ssize_t put = 0; put < got;) {
            int error = WriteFaults::injected(Step::Write);
            const ssize_t written =
                error ? -1 : ::pwrite(m_targetFd, buffer.constData() + put, size_t(got - put), done + put);
            if (written < 0 && error == 0 && errno == EINTR)
                continue;
            if (written < 0)
                return failAndClose(error ? error : errno);
            put += written;
        }
        done += got;
    }
    int error = ::ftruncate(m_targetFd, size) != 0 ? errno : 0;
    if (error == 0)
        error = WriteFaults::injected(Step::Sync);
    if (error == 0 && ::fsync(m_targetFd) != 0)
        error = errno;
    if (error != 0)
        return failAndClose(error);
    closeDescriptor();
    error = ::close(m_targetFd) != 0 && errno != EINTR ? errno : 0;
    m_targetFd = -1;
    return error == 0 || failWithErrno(error);
}

bool ReplacingFile::write(QByteArrayView bytes)
{
    if (m_failed || m_fd < 0)
        return fail(QStringLiteral("the file is not open"));
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    // A pipe that has room for PIPE_BUF bytes takes that many without waiting: written in such
    // pieces, each after the pipe says it has room, a write never waits past the check.
    const bool checked = m_direct && m_keepWaiting;
    while (left > 0) {
        if (const int error = WriteFaults::injected(Step::Write))
            return failWithErrno(error);
        if (checked) {
            pollfd ready{m_fd, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, 50);
            if (polled < 0 && errno != EINTR)
                return failWithErrno(errno);
            if (polled <= 0) {
                const bool keep = m_keepWaiting();
                // What keepWaiting ran may have ended this file (an abort discards it).
                if (m_fd < 0 || m_failed)
                    return false;
                if (!keep)
                    return fail(QStringLiteral("the write was stopped"));
                continue;
            }
        }
        const ssize_t written =
            ::write(m_fd, data, size_t(checked ? std::min<qsizetype>(left, PIPE_BUF) : left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failWithErrno(errno);
        }
        data += written;
        left -= written;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return fail(QStringLiteral("the file is not open"));
    if (m_failed) {
        discard();
        return false;
    }
    if (m_inPlace)
        return commitInPlace();
    // The data must be on the disk before the name points at it, or a crash leaves an empty file.
    int error = WriteFaults::injected(Step::Sync);
    if (error == 0 && ::fsync(m_fd) != 0)
        error = errno;
    // A pipe or a terminal cannot be synced, and need not be.
    if (m_direct && (error == EINVAL || error == EROFS || error == ENOTSUP))
        error = 0;
    if (error != 0) {
        discard();
        return failWithErrno(error);
    }
    error = WriteFaults::injected(Step::Close);
    if (::close(m_fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    m_fd = -1;
    if (error != 0) {
        discard();
        return failWithErrno(error);
    }
    if (m_direct)
        return true;
    error = WriteFaults::injected(Step::Rename);
    if (error == 0 && ::rename(m_temporary.constData(), m_target.constData()) != 0)
        error = errno;
    if (error != 0) {
        discard();
        return failWithErrno(error);
    }
    TemporaryFiles::withdraw(m_slot);
    m_slot = -1;
    m_temporary.clear();
    return true;
}

void ReplacingFile::discard()
{
    closeDescriptor();
    if (m_targetFd >= 0)
        ::close(m_targetFd);
    m_targetFd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    TemporaryFiles::withdraw(m_slot);
    m_slot = -1;
    m_temporary.clear();
}
