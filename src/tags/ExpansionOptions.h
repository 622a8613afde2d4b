#pragma once
// Everything tag expansion reads from the window's controls, taken at the moment of one call.
// The fields start empty; the control table (ControlTable.h) holds their designed values.

#include <QString>
#include <QStringList>

struct ExpansionOptions {
    QString convertCase;      // text of the selected case style
    QStringList findTexts;    // lvwFind, in list order
    QStringList replaceTexts; // lvwReplace, same positions
    bool stripFileExtensions = false;
    bool convertUnderscoresToSpaces = false;
    bool convert20ToSpace = false;
    bool forceFilenameWidths = false;
    QString filenameWidth;
    QString fileNumberFormat;
    int totalDirs = 0;
    QString saveList;
    bool forceFilesizeWidths = false;
    QString filesizeWidth;
    QString filesizeFormat;
    QString filesizeTotalWidth;
    QString dateFormat;
    QString timeFormat;
    QString themeName;
    bool forceDirectoryWidth = false;
    QString directoryWidth;
    bool forceThemeWidth = false;
    QString themeWidth;
    // The entry of "Escape values": how every tag's value is escaped as it goes into the text.
    QString escapeValues;
    // Written between two Body blocks in place of the line end after the first; empty keeps the
    // line end. Line breaks as "¬", as typed and stored.
    QString separator;
};
