#pragma once
// The values of the window's controls that list creation reads, held without any window: the
// command line fills them from the program folder exactly as start-up fills the controls, then
// lets "--option CONTROL=VALUE" change them by the controls' names.

#include "ExpansionOptions.h"
#include "ProgramFolder.h"

#include <QString>
#include <QStringList>

struct ControlValues {
    ExpansionOptions expansion; // everything tag expansion reads (totalDirs and saveList follow below)
    QStringList lvwDirectories;
    QString txtOutputFile;
    QString txtBody;      // CR LF line ends, as the window hands it to the run
    QString storedHeader; // what the run reads from the theme file, "¬" already turned into CR LF
    QString storedFooter;
    int chkInsertHeader = 1; // check-box values: 0 unchecked, 1 checked, 2 partly checked
    int chkInsertFooter = 1;
    int chkProgressStatus = 1;
    int chkViewList = 1;
    QString themeIni;
    QStringList themeNames; // the theme list, as the window's cboTheme holds it
};

// Fills values from the program folder as start-up does: the settings file, the theme (the
// selected one, or themeName when it is not empty), its templates, case style, pairs and seven
// options, and Dirs.txt. Nothing is written. False, with a reason, for a theme that does not exist.
bool loadControlValues(const ProgramFolder& folder, const QString& themeName, ControlValues& values,
                       QString* error);

// Applies the options of the command line in order. List controls (lvwDirectories, lvwFind,
// lvwReplace) take one row per use; their first use replaces the stored rows. False, with a
// reason, for an unknown control or a value the control cannot hold.
bool applyControlOptions(ControlValues& values, const QList<QPair<QString, QString>>& options,
                         QString* error);

// Every line break (CR LF, a lone CR or LF) as CR LF, as an editor hands its text to the run.
QString withCrLf(QString text);
