#pragma once
// Opening regular files only, reading at an offset, and owning a descriptor: what every reader of
// file facts uses, so that none of them can block on a FIFO or a device.

#include <QByteArray>
#include <QtGlobal>
#include <sys/types.h>
#include <utility>

// Opens a regular file (links followed) and gives its length; -1 for anything else. The type is
// checked before opening, since opening a FIFO or a device can block or act, and again on the open
// descriptor in case the name was replaced in between.
int openRegularDescriptor(const QByteArray& nativePath, qint64& size);

// Reads up to size bytes at offset; fewer only at the end of the file. -1 on a read error.
qsizetype readAt(int fd, char* buffer, qsizetype size, off_t offset);

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Hands the descriptor over to a new owner.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};
