// Temporary names, their removal on a signal, and leftovers of killed runs.

#include "TemporaryFiles.h"

#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr qsizetype kNameMax = NAME_MAX;
constexpr qsizetype kRandomLetters = 6;

// Fixed storage, so the signal handler reads it without allocating or locking.
struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled or emptied, 2 published
    char path[PATH_MAX] = {};
};
std::array<Slot, 16> slots;

QByteArray folderOf(const QByteArray& nativePath)
{
    return nativePath.left(nativePath.lastIndexOf('/') + 1);
}

QByteArray nameOf(const QByteArray& nativePath)
{
    return nativePath.mid(nativePath.lastIndexOf('/') + 1);
}

// "." + name + ".", the name cut so that the random letters and the suffix still fit.
QByteArray temporaryPrefix(const QByteArray& name)
{
    const qsizetype room = kNameMax - 2 - kRandomLetters - TemporaryFiles::kSuffix.size();
    return '.' + name.left(room) + '.';
}

} // namespace

namespace TemporaryFiles {

bool isTemporaryName(QByteArrayView fileName)
{
    return fileName.size() > kSuffix.size() && fileName.front() == '.' && fileName.endsWith(kSuffix);
}

QByteArray temporaryPathFor(const QByteArray& nativePath)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray path = folderOf(nativePath) + temporaryPrefix(nameOf(nativePath));
    for (qsizetype i = 0; i < kRandomLetters; ++i)
        path += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return path + kSuffix.toByteArray();
}

namespace {

// Removes the names of folder that match, unless a live writer holds the file's lock.
template <typename Matches> void removeUnlocked(const QByteArray& folder, Matches matches)
{
    const int dirFd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (!matches(QByteArrayView(e->d_name)))
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer that is alive holds its lock; a killed one held it no more.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

void removeStrays(const QByteArray& nativePath)
{
    const QByteArray prefix = temporaryPrefix(nameOf(nativePath));
    removeUnlocked(folderOf(nativePath), [&](QByteArrayView name) {
        return name.startsWith(prefix) && name.endsWith(kSuffix) &&
               name.size() == prefix.size() + kRandomLetters + kSuffix.size();
    });
}

void removeStraysIn(const QByteArray& nativeFolder)
{
    removeUnlocked(nativeFolder, [](QByteArrayView name) { return isTemporaryName(name); });
}

int publish(const QByteArray& nativePath)
{
    if (nativePath.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < int(slots.size()); ++i) {
        int expected = 0;
        if (!slots[i].state.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(slots[i].path, nativePath.constData(), size_t(nativePath.size()) + 1);
        slots[i].state.store(2);
        return i;
    }
    return -1;
}

void withdraw(int slot)
{
    if (slot >= 0 && slot < int(slots.size()))
        slots[slot].state.store(0);
}

void removeAllInUse()
{
    for (Slot& slot : slots)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
}

} // namespace TemporaryFiles
