#pragma once
// An exclusive advisory lock (flock) on a profile file for the length of one read-modify-write,
// so that two programs writing different keys of one file both keep their change.

#include <QString>

class ProfileLock {
public:
    // Waits for the lock. A file that does not exist yet is locked through its folder, so that
    // its creation is serialized too. Where nothing can be locked, the write goes ahead unlocked.
    explicit ProfileLock(const QString& file);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
