#pragma once
// The values of the window's controls that list creation reads, held without any window and
// typed (check states, widths, enums): the window shows what the loaders give it and reads its
// controls into them for a run; the command line loads them exactly as start-up does and lets
// "--option CONTROL=VALUE" change them. Which control fills which field is written once, in the
// control table (ControlTable.h).

#include "run/RunValues.h"
#include "settings/ProgramFolder.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ControlValues : RunValues {
    QString storedHeader; // what the run reads from the theme file, "¬" already turned into CR LF
    QString storedFooter;
    CheckState imagePreview; // shown by the window only
    QString listExtension;   // the extension of the theme's lists, without its "."
    QString themeIni;
    QStringList themeNames; // the theme list, as the window's cboTheme holds it
};

// Every control at its designed value, as a new window shows it before anything is loaded.
ControlValues designedControlValues();

// THE TWO LOADERS. Every stored value of a control comes through one of them, for the window's
// start-up, its theme switch and the command line alike. Nothing is written.

// The settings file: the controls stored there and the list file (read whole). A missing file
// reads as missing keys.
void loadSettingsValues(const QString& iniFile, ControlValues& values);

// What of a theme file to load: what a theme switch brings (templates, case style, the options
// kept with the theme, the pairs), and the options that only start-up reads from it.
enum class ThemeParts { KeptWithTheme = 1, StartUpOptions = 2, All = 3 };
// The theme file's values; an empty themeIni (no theme is current) gives every key's default.
void loadThemeValues(const QString& themeIni, ControlValues& values, ThemeParts parts);

// Fills values from the program folder as start-up fills the window: the settings file, the
// theme (the selected one, or themeName when it is not empty) and Dirs.txt, through the two
// loaders. Nothing is written. False, with a reason, for a theme that does not exist.
bool loadControlValues(const ProgramFolder& folder, const QString& themeName, ControlValues& values,
                       QString* error);

// Applies "CONTROL=VALUE" settings in order, by the controls' names. List controls
// (lvwDirectories, lvwFind, lvwReplace) take one row per use; their first use replaces the rows
// they held. False, with a reason, for an unknown control or a value the control cannot hold.
bool applyControlOptions(ControlValues& values, const QList<QPair<QString, QString>>& options,
                         QString* error);
