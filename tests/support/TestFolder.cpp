// Temporary program folders for tests.

#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestFolder::TestFolder(bool withSubfolders)
{
    if (withSubfolders) {
        QDir dir(m_dir.path());
        dir.mkdir("Data");
        dir.mkdir("Themes");
        dir.mkdir("Settings");
    }
}

QString TestFolder::filePath(const QString& relative) const
{
    return m_dir.path() + '/' + relative;
}

QString TestFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    writeWholeFile(full, bytes);
    return full;
}

QByteArray TestFolder::read(const QString& relative) const
{
    return readWholeFile(filePath(relative));
}

bool TestFolder::exists(const QString& relative) const
{
    return QFileInfo::exists(filePath(relative));
}

QString TestFolder::mkdir(const QString& relative) const
{
    QDir().mkpath(filePath(relative));
    return filePath(relative);
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
