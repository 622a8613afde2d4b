#pragma once
// The values of the window's controls that list creation reads, held without any window: the
// window reads its controls into them for a run, the command line loads them from the program
// folder exactly as start-up fills the controls and lets "--option CONTROL=VALUE" change them.
// Which control fills which field is written once, in the control table (ControlTable.h).

#include "listing/ListingOptions.h"
#include "settings/ProgramFolder.h"
#include "tags/ExpansionOptions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ControlValues : ExpansionOptions {
    QStringList directories; // lvwDirectories; saveList (inherited) is txtOutputFile
    QString bodyTemplate;    // txtBody with CR LF line ends, as the window hands it to the run
    QString storedHeader;    // what the run reads from the theme file, "¬" already turned into CR LF
    QString storedFooter;
    bool insertHeader = false;
    bool insertFooter = false;
    bool progressStatus = false;
    bool viewList = false;
    bool recurseDirectories = false; // the listing: walk whole trees, the order inside each folder
    QString sortOrder;
    bool sortDescending = false;
    QString themeIni;
    QStringList themeNames; // the theme list, as the window's cboTheme holds it
};

// How the run lists the rows, from the listing controls' fields.
ListingOptions listingOptionsOf(const ControlValues& values);

// Every control at its designed value, as a new window shows it before anything is loaded.
ControlValues designedControlValues();

// Fills values from the program folder as start-up fills the window: the settings file, the
// theme (the selected one, or themeName when it is not empty), its templates, case style, pairs
// and stored options, and Dirs.txt. Nothing is written. False, with a reason, for a theme that
// does not exist.
bool loadControlValues(const ProgramFolder& folder, const QString& themeName, ControlValues& values,
                       QString* error);

// Applies "CONTROL=VALUE" settings in order, by the controls' names. List controls
// (lvwDirectories, lvwFind, lvwReplace) take one row per use; their first use replaces the rows
// they held. False, with a reason, for an unknown control or a value the control cannot hold.
bool applyControlOptions(ControlValues& values, const QList<QPair<QString, QString>>& options,
                         QString* error);
