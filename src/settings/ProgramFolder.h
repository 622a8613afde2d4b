#pragma once
// The program folder and the paths of everything Quorva keeps beside itself.

#include <QString>

class ProgramFolder {
public:
    ProgramFolder() = default;
    explicit ProgramFolder(const QString& path) : m_path(path) {}

    // The folder of the running executable.
    static ProgramFolder ofApplication();

    const QString& path() const { return m_path; }
    // INIFILE: folder + "/Settings/Quorva.ini" with every "//" collapsed to "/".
    QString iniFile() const;
    QString settingsFolder() const;
    QString dirsFile() const;
    // The Themes folder, ending with "/".
    QString themesFolder() const;
    // A theme's file: the Themes folder, the name and ".txt", joined as they stand.
    QString themeFile(const QString& themeName) const;
    QString helpFile() const;
    // The save dialog's starting folder, folder + "/download/".
    QString downloadFolder() const;

private:
    QString m_path;
};

// Collapses every run of "//" to "/", as INIFILE is formed.
QString collapseDoubleSlashes(QString path);
