#pragma once
// ReplacingFile: the one way the program writes a file. The new content goes into a temporary
// file beside the old one, every write, the sync and the close are checked, and only a complete
// file is renamed over the old one; on any failure the old file stays exactly as it was and the
// reason is kept (the system's own words, such as "No space left on device").
// A pipe, a device or an inherited descriptor (/dev/stdout, /dev/fd/N) cannot be replaced and is
// written directly; a pipe is opened without waiting for a reader.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

struct FileTarget;

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile(); // a temporary file not committed is removed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    enum class Leftovers { Keep, Remove };
    enum class WhenRefused { Fail, WriteInPlace };
    // Refuses what cannot be replaced: an empty name, a missing folder, a read-only file, a
    // pipe without a reader. With Leftovers::Remove, temporary files of this file that a killed
    // writer left behind are removed first. With WhenRefused::WriteInPlace, a writable file in a
    // folder that refuses new files keeps its content while the new one is built in a nameless
    // temporary file elsewhere; commit() reserves the room and copies it in (writesInPlace()).
    bool open(Leftovers leftovers = Leftovers::Keep, WhenRefused refused = WhenRefused::Fail);
    // Writes all of bytes; after a failure every further write fails too.
    bool write(QByteArrayView bytes);
    // For a file written directly (a pipe whose reader may stall): while a write waits, keepWaiting
    // is asked a few times a second (a window answers its user there); false stops the write,
    // which fails. Without it, a write waits as a pipe's writer is expected to.
    void setWaitCheck(std::function<bool()> keepWaiting) { m_keepWaiting = std::move(keepWaiting); }
    // Syncs and closes the file and renames it over the old one. False when anything written
    // since open failed, or any of these steps.
    bool commit();
    // Closes and removes the temporary file; the old file is left as it was.
    void discard();

    bool isOpen() const { return m_fd >= 0; }
    // Written directly (a pipe, a device, an inherited descriptor): there is nothing to rename.
    bool isDirect() const { return m_direct; }
    // A regular file whose content commit() overwrites in place (its folder refuses new files).
    bool writesInPlace() const { return m_inPlace; }
    const QString& errorString() const { return m_error; }
    // The system's error number of the first failure, 0 when it had none.
    int errorCode() const { return m_errno; }

private:
    bool fail(const QString& reason);
    bool failWithErrno(int error);
    bool openInPlace(const FileTarget& target);
    bool commitInPlace();
    void closeDescriptor();

    QString m_path;
    QByteArray m_target;    // the file that is replaced, links followed
    QByteArray m_temporary; // empty when written directly
    int m_fd = -1;
    int m_targetFd = -1; // written in place: the file itself, changed by commit() only
    qint64 m_targetAllocated = 0;
    int m_slot = -1;
    bool m_direct = false;
    bool m_inPlace = false;
    bool m_failed = false;
    int m_errno = 0;
    QString m_error;
    std::function<bool()> m_keepWaiting;
};

// The steps at which tests make a write fail, as a full disk or a failing device would.
namespace WriteFaults {
enum class Step { Create, Write, Sync, Close, Rename, Room };
// From now on, step fails with the error number error (0 lets it succeed again).
void injectForTesting(Step step, int error);
// The injected error of step, or 0.
int injected(Step step);
} // namespace WriteFaults
