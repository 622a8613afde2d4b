#pragma once
// Where Quorva keeps its files: the settings file, Dirs.txt and the themes, and where it reads
// the help text and the starter themes. The one place that knows there are two cases.
//
// Beside the program (a portable folder, the build tree, tools/install.sh): everything lies in
// the program's folder, Settings/, Themes/ and Data/Help.txt, as it always has.
// Installed (a folder the user cannot write, such as /usr/bin): the user's files live in
// $XDG_CONFIG_HOME/quorva (Quorva.ini, Dirs.txt, Themes/), in the same formats; the help text
// and the starter themes are read from the data folder found relative to the binary.

#include <QString>

class ProgramFolder {
public:
    ProgramFolder() = default;
    // Everything beside the program in path.
    explicit ProgramFolder(const QString& path);

    // The folder of a program whose binary lies in binaryFolder. It keeps its files beside itself
    // when that folder holds a Settings folder the user can write into; otherwise in
    // configHome + "/quorva", with the help text and starter themes from beside the binary
    // (Data/, Themes/) or, in an installed tree, from the data folder next to bin/.
    static ProgramFolder locate(const QString& binaryFolder, const QString& configHome);
    // The folder located as locate() does, and set up as a start sets it up: leftovers removed
    // and, on a first start of an installed program, the starter themes copied into the user's
    // folder (setUpError() tells why they could not be).
    static ProgramFolder setUp(const QString& binaryFolder, const QString& configHome);
    // The running executable's folder, located with the user's configuration folder and set up.
    static ProgramFolder ofApplication();
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static QString userConfigHome();

    // INIFILE: the settings file, with every "//" collapsed to "/".
    QString iniFile() const;
    QString dirsFile() const;
    // The Themes folder, ending with "/".
    QString themesFolder() const;
    // A theme's file: the Themes folder, the name and ".txt", joined as they stand.
    QString themeFile(const QString& themeName) const;
    QString helpFile() const { return m_helpFile; }
    // The themes a new user starts with, ending with "/".
    QString starterThemesFolder() const { return m_starterThemes; }
    // The save dialog's starting folder, ending with "/".
    QString downloadFolder() const { return m_downloadFolder; }

    // Gives a user folder that has no Themes folder yet a copy of the starter themes. The copy
    // is made aside and renamed into place, so it is whole or absent, and a user's own Themes
    // folder (emptied or not) is never touched. Nothing to do beside the program. False when the
    // folder or the copy could not be made, with the reason in error when given.
    bool copyStarterThemes(QString* error = nullptr) const;
    // Removes what killed writers left behind: temporary files in the settings and themes
    // folders, and half-made copies of the starter themes, each only when no live writer holds it.
    void removeLeftovers() const;
    // Why setUp could not set the user's folder up (no starter themes copied); empty when it did.
    QString setUpError() const { return m_setUpError; }

private:
    QString m_settingsFolder; // holds the settings file and Dirs.txt
    QString m_themesFolder;
    QString m_helpFile;
    QString m_starterThemes;
    QString m_downloadFolder;
    QString m_setUpError;
};

// Collapses every run of "//" to "/", as INIFILE is formed.
QString collapseDoubleSlashes(QString path);
