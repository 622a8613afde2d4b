// Locating the program's files: beside the program, or the user's configuration folder.

#include "ProgramFolder.h"

#include "files/AtomicFile.h"
#include "files/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifndef QUORVA_DATA_FROM_BINARY
#define QUORVA_DATA_FROM_BINARY "../share/quorva"
#endif

namespace {

// Writable as the running user sees it: access() also answers "no" on a read-only mount.
bool isWritableFolder(const QString& path)
{
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

ProgramFolder::ProgramFolder(const QString& path)
    : m_settingsFolder(path + QLatin1String("/Settings")), m_themesFolder(path + QLatin1String("/Themes/")),
      m_helpFile(path + QLatin1String("/Data/Help.txt")), m_starterThemes(m_themesFolder),
      m_downloadFolder(path + QLatin1String("/download/"))
{}

ProgramFolder ProgramFolder::locate(const QString& binaryFolder, const QString& configHome)
{
    if (isWritableFolder(binaryFolder + QLatin1String("/Settings")))
        return ProgramFolder(binaryFolder);

    ProgramFolder folder;
    const QString user = configHome + QLatin1String("/quorva");
    folder.m_settingsFolder = user;
    folder.m_themesFolder = user + QLatin1String("/Themes/");
    // A read-only portable folder still carries its own help and themes; an installed tree keeps
    // them in its data folder.
    if (QFileInfo::exists(binaryFolder + QLatin1String("/Data/Help.txt"))) {
        folder.m_helpFile = binaryFolder + QLatin1String("/Data/Help.txt");
        folder.m_starterThemes = binaryFolder + QLatin1String("/Themes/");
    } else {
        const QString data = QDir::cleanPath(binaryFolder + QLatin1String("/" QUORVA_DATA_FROM_BINARY));
        folder.m_helpFile = data + QLatin1String("/Help.txt");
        folder.m_starterThemes = data + QLatin1String("/Themes/");
    }
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = QDir::homePath();
    folder.m_downloadFolder = downloads + QLatin1Char('/');
    return folder;
}

QString ProgramFolder::userConfigHome()
{
    QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QLatin1String("/.config");
}

ProgramFolder ProgramFolder::ofApplication()
{
    return setUp(QCoreApplication::applicationDirPath(), userConfigHome());
}

ProgramFolder ProgramFolder::setUp(const QString& binaryFolder, const QString& configHome)
{
    ProgramFolder folder = locate(binaryFolder, configHome);
    folder.removeLeftovers();
    QString error;
    if (!folder.copyStarterThemes(&error))
        folder.m_setUpError = QStringLiteral("The starter themes could not be copied to ") +
                              QDir::cleanPath(folder.m_themesFolder) + QStringLiteral(" (") + error +
                              QStringLiteral(").");
    return folder;
}

QString collapseDoubleSlashes(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString ProgramFolder::iniFile() const
{
    return collapseDoubleSlashes(m_settingsFolder + QLatin1String("/Quorva.ini"));
}

QString ProgramFolder::dirsFile() const
{
    return m_settingsFolder + QLatin1String("/Dirs.txt");
}

QString ProgramFolder::themesFolder() const
{
    return m_themesFolder;
}

QString ProgramFolder::themeFile(const QString& themeName) const
{
    return themesFolder() + themeName + QLatin1String(".txt");
}

namespace {

// The name of the aside copy of the starter themes, and the lock that marks a copy being made.
constexpr QLatin1StringView kAsidePrefix(".Themes.");

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

void ProgramFolder::removeLeftovers() const
{
    TemporaryFiles::removeStraysIn(QFile::encodeName(m_settingsFolder));
    TemporaryFiles::removeStraysIn(QFile::encodeName(m_themesFolder));
    if (m_starterThemes == m_themesFolder)
        return;
    const QString user = QFileInfo(QDir::cleanPath(m_themesFolder)).path();
    const QFileInfoList asides = QDir(user).entryInfoList({kAsidePrefix + QLatin1String("??????")},
                                                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& aside : asides) {
        // A start that is copying holds the lock of its folder; a killed one holds it no more.
        const int fd = ::open(QFile::encodeName(aside.filePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(aside.filePath()).removeRecursively();
        ::close(fd);
    }
}

bool ProgramFolder::copyStarterThemes(QString* error) const
{
    if (m_starterThemes == m_themesFolder)
        return true;
    const QString themes = QDir::cleanPath(m_themesFolder);
    if (QFileInfo(themes).isDir())
        return true;
    // The user's folder holds settings only they should change: made for them alone.
    const QString user = QFileInfo(themes).path();
    if (!QDir().mkpath(user))
        return fail(error, QStringLiteral("the folder could not be made"));
    QFile::setPermissions(user, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QTemporaryDir aside(user + QLatin1Char('/') + kAsidePrefix + QLatin1String("XXXXXX"));
    if (!aside.isValid())
        return fail(error, aside.errorString());
    // Held while the copy is made, so that removeLeftovers of another start leaves it alone.
    const int lock = ::open(QFile::encodeName(aside.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0)
        ::flock(lock, LOCK_EX | LOCK_NB);
    const auto unlock = qScopeGuard([lock] {
        if (lock >= 0)
            ::close(lock);
    });
    const QFileInfoList starters =
        QDir(m_starterThemes).entryInfoList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QFileInfo& starter : starters) {
        const QString copy = aside.filePath(starter.fileName());
        // The installed themes are read-only; the user's copies are theirs to edit.
        QFile source(starter.filePath());
        if (!source.open(QIODevice::ReadOnly))
            return fail(error, source.errorString());
        QString reason;
        if (!writeFileAtomically(copy, source.readAll(), &reason))
            return fail(error, reason);
        if (!QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther))
            return fail(error, QStringLiteral("the permissions of a copy could not be set"));
    }
    if (std::rename(QFile::encodeName(aside.path()).constData(), QFile::encodeName(themes).constData()) == 0)
        aside.setAutoRemove(false);
    // Another instance starting at the same moment may have put its copy there first.
    return QFileInfo(themes).isDir() || fail(error, QStringLiteral("the folder could not be put in place"));
}
