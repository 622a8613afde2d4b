#pragma once
// Makes a folder read-only for this test and the programs it starts, as an installed program's
// folder is for its users, and writable again afterwards.
//
// Permission bits alone do not stop root, which the tests run as in CI. Then the folder is also
// bind-mounted read-only over itself, inside a mount namespace of this process's own (entered
// once, with private propagation), so the system's access() answers "read-only file system" as
// it does for any user on a read-only /usr, and nothing outside the test sees the mount.

#include <QString>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a file can no longer be made in the folder; error() tells why not.
    bool isReadOnly() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_error;
};
