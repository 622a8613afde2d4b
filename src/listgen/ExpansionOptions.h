#pragma once
// Everything tag expansion reads from the window's controls, taken at the moment of one call.

#include <QString>
#include <QStringList>

struct ExpansionOptions {
    QString convertCase = QStringLiteral("<No change>"); // text of the selected case style
    QStringList findTexts;                               // lvwFind, in list order
    QStringList replaceTexts;                            // lvwReplace, same positions
    bool stripFileExtensions = false;
    bool convertUnderscoresToSpaces = false;
    bool convert20ToSpace = false;
    bool forceFilenameWidths = false;
    QString filenameWidth = QStringLiteral("35");
    QString fileNumberFormat = QStringLiteral("000");
    int totalDirs = 0;
    QString saveList;
    bool forceFilesizeWidths = false;
    QString filesizeWidth = QStringLiteral("35");
    QString filesizeFormat = QStringLiteral("###,###,##0");
    QString filesizeTotalWidth = QStringLiteral("35");
    QString dateFormat = QStringLiteral("dd/mm/yyyy");
    QString timeFormat = QStringLiteral("HH:MM");
    QString themeName;
    bool forceDirectoryWidth = false;
    QString directoryWidth = QStringLiteral("45");
    bool forceThemeWidth = false;
    QString themeWidth = QStringLiteral("12");
};
