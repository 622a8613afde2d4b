#pragma once
// A temporary program folder laid out like the real one (Data/, Themes/, Settings/), and small file helpers.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TestFolder {
public:
    // Creates Data/, Themes/ and Settings/ unless told otherwise.
    explicit TestFolder(bool withSubfolders = true);

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const;

    // Writes bytes to a file below the folder, creating its parent folders; returns the full path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    QString mkdir(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readWholeFile(const QString& path);
void writeWholeFile(const QString& path, const QByteArray& bytes);
