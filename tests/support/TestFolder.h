#pragma once
// A temporary program folder laid out like the real one (Data/, Themes/, Settings/), and the file
// helpers that every test uses for its fixtures. Writing a fixture checks that it was written:
// a fixture that is not there would make a test pass or fail for the wrong reason.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <source_location>

class TestFolder {
public:
    // Creates Data/, Themes/ and Settings/ unless told otherwise.
    explicit TestFolder(bool withSubfolders = true,
                        std::source_location where = std::source_location::current());

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const;

    // Writes bytes to a file below the folder, creating its parent folders; returns the full path.
    QString write(const QString& relative, const QByteArray& bytes,
                  std::source_location where = std::source_location::current()) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    QString mkdir(const QString& relative,
                  std::source_location where = std::source_location::current()) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readWholeFile(const QString& path);
// Writes the whole file; a file that could not be written fails the test at the caller's line.
void writeWholeFile(const QString& path, const QByteArray& bytes,
                    std::source_location where = std::source_location::current());

// The bytes of a string literal, embedded NULs included.
template <qsizetype N> QByteArray bytes(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}
