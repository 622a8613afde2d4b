#pragma once
// A small tmpfs of its own, mounted for one test, to run writes out of space for real. Mounting
// needs privileges that a CI runner may not grant: a test then skips what needs it (isMounted()).

#include <QString>
#include <QTemporaryDir>

class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes = 256);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    // Why it could not be mounted, for QSKIP.
    const QString& whyNotMounted() const { return m_whyNot; }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return path() + '/' + relative; }

    // Takes every free block (into a file of its own), so the next write that needs one fails.
    void fill();
    // Gives back what fill took.
    void unfill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};
