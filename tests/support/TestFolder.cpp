// Temporary program folders and fixture files for tests.

#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Makes temporary folders and fixture files, and reports a failure to make one through
// QTest::qFail at the source location handed down from the caller, so the message points at the
// test's own line. File writing creates the parent folder first and then uses the same whole-file
// helper that tests can call directly. qFail records the failure without leaving the test
// function, so the helpers return by themselves and the test runs on.
void fixtureFailed(const QString& what, const std::source_location& where)
{
    QTest::qFail(qPrintable(QStringLiteral("fixture not made: ") + what), where.file_name(),
                 int(where.line()));
}

bool makeFolder(const QString& path, const std::source_location& where)
{
    if (QDir().mkpath(path))
        return true;
    fixtureFailed(QStringLiteral("folder ") + path, where);
    return false;
}

} // namespace

TestFolder::TestFolder(bool withSubfolders, std::source_location where)
{
    // Without a valid temporary folder its path is empty, and the subfolders would be aimed at the
    // file system's root, as in "/Data".
    if (!m_dir.isValid()) {
        fixtureFailed(QStringLiteral("temporary folder: ") + m_dir.errorString(), where);
        return;
    }
    if (withSubfolders)
        for (const char* sub : {"Data", "Themes", "Settings"})
            makeFolder(filePath(QLatin1String(sub)), where);
}

QString TestFolder::filePath(const QString& relative) const
{
    return m_dir.path() + '/' + relative;
}

QString TestFolder::write(const QString& relative, const QByteArray& bytes, std::source_location where) const
{
    const QString full = filePath(relative);
    // For "a/b.txt" the folder "a" is made first. If that fails the file is not tried, so one
    // cause gives one report; the path is returned either way.
    if (makeFolder(QFileInfo(full).absolutePath(), where))
        writeWholeFile(full, bytes, where);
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

QString TestFolder::mkdir(const QString& relative, std::source_location where) const
{
    makeFolder(filePath(relative), where);
    return filePath(relative);
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes, std::source_location where)
{
    QFile file(path);
    // QFile buffers what it is given, so a full disk may show up only at the flush, not at the
    // write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        fixtureFailed(path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')'), where);
        return;
    }
    file.close();
    // Closing can fail too, which only error() tells.
    if (file.error() != QFileDevice::NoError)
        fixtureFailed(path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')'), where);
}
