// Read-only folders for the tests: permission bits, and for root a read-only bind mount.

#include "ReadOnlyFolder.h"

#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Takes write access away from a folder tree and gives it back when the object goes. The
// constructor clears the write bits, adds a read-only bind mount when running as root, and then
// tries to create a file to see whether the folder really refuses it. The first step that fails
// leaves its message in m_error, which isReadOnly() reads.
constexpr QFile::Permissions kWrite =
    QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

void setWritable(const QString& path, bool writable)
{
    QStringList paths{path};
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    for (const QString& entry : paths) {
        const QFileInfo info(entry);
        // Changing permissions through a link would alter its target, which may lie outside the
        // folder.
        if (info.isSymLink())
            continue;
        const QFile::Permissions now = info.permissions();
        QFile::setPermissions(entry, writable ? now | QFile::WriteOwner | QFile::WriteUser : now & ~kWrite);
    }
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// This process's own mount namespace, so its mounts stay its own.
QString enterOwnMountNamespace()
{
    // The static initialiser runs once per process, so later objects reuse the namespace, or the
    // same error.
    static const QString error = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("unshare(CLONE_NEWNS): ") + systemError();
        // With shared propagation, mounts made here could still spread to the namespace this one
        // was copied from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("making / private: ") + systemError();
        return QString();
    }();
    return error;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path)
{
    setWritable(m_path, false);
    if (::geteuid() == 0) {
        m_error = enterOwnMountNamespace();
        const QByteArray native = QFile::encodeName(m_path);
        if (m_error.isEmpty() &&
            ::mount(native.constData(), native.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            m_error = QStringLiteral("bind mount: ") + systemError();
        // Set before the remount, so that the destructor also removes a bind mount that could not
        // be made read-only.
        m_mounted = m_error.isEmpty();
        // Linux ignores the read-only flag when a bind mount is first made, so it takes this
        // second call.
        if (m_mounted &&
            ::mount(nullptr, native.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            m_error = QStringLiteral("read-only remount: ") + systemError();
    }
    if (!m_error.isEmpty())
        return;
    // Proof, not belief: the folder must refuse a new file.
    QFile probe(m_path + QLatin1String("/.write-probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        m_error = QStringLiteral("a file could still be made in ") + m_path;
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The mount has to go first, since permissions cannot be changed through a read-only one.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    setWritable(m_path, true);
}
