// Regular files only: the stat before opening and the fstat after.

#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

qsizetype readAt(int fd, char* buffer, qsizetype size, off_t offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(size - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int openRegularDescriptor(const QByteArray& nativePath, qint64& size)
{
    struct stat st;
    // A NUL would cut the path short and name another file.
    if (nativePath.isEmpty() || nativePath.contains('\0') || ::stat(nativePath.constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
