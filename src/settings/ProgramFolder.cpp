// Paths below the program folder.

#include "ProgramFolder.h"

#include <QCoreApplication>

ProgramFolder ProgramFolder::ofApplication()
{
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString collapseDoubleSlashes(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString ProgramFolder::iniFile() const
{
    return collapseDoubleSlashes(m_path + QLatin1String("/Settings/Quorva.ini"));
}

QString ProgramFolder::settingsFolder() const
{
    return m_path + QLatin1String("/Settings");
}

QString ProgramFolder::dirsFile() const
{
    return m_path + QLatin1String("/Settings/Dirs.txt");
}

QString ProgramFolder::themesFolder() const
{
    return m_path + QLatin1String("/Themes/");
}

QString ProgramFolder::themeFile(const QString& themeName) const
{
    return themesFolder() + themeName + QLatin1String(".txt");
}

QString ProgramFolder::helpFile() const
{
    return m_path + QLatin1String("/Data/Help.txt");
}

QString ProgramFolder::downloadFolder() const
{
    return m_path + QLatin1String("/download/");
}
