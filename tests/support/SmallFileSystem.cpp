// Mounting and filling a small tmpfs.

#include "SmallFileSystem.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// Mounts a tmpfs of limited size over a temporary directory, uses up its space with one filler
// file and frees the space by removing that file. The constructor records either success or the
// reason for failure, and the destructor unmounts only after success. Nothing in the filling step
// looks at that record, so call it only when the mount succeeded: otherwise it writes to the disk
// that holds the temporary directory.
constexpr char kFiller[] = ".filler";
}

SmallFileSystem::SmallFileSystem(int kilobytes)
{
    const QByteArray where = QFile::encodeName(m_dir.path());
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("quorva-test", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        m_mounted = true;
    else
        m_whyNot = QStringLiteral("cannot mount a small tmpfs here (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem()
{
    // This body runs before m_dir is destroyed, so the mount is gone when QTemporaryDir removes
    // the directory. MNT_DETACH lets the unmount succeed even while a file in it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallFileSystem::fill()
{
    const int fd =
        ::open(QFile::encodeName(filePath(kFiller)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    // Blocks of 4096 bytes do the bulk quickly; the loop ends when a write fails or takes nothing.
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // What is left is less than a block: take it byte by byte.
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

void SmallFileSystem::unfill()
{
    QFile::remove(filePath(kFiller));
}
