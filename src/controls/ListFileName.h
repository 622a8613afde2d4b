#pragma once
// The list file's name when a theme is chosen, for the window and the command line alike.

#include <QString>
#include <QStringList>

class ProgramFolder;

// name with the theme's list extension while it is still the default list file or ends in the
// extension of one of themeNames (themes of folder): a name the user chose keeps its own. An
// empty extension, or a name without one, leaves name as it is.
QString listFileForTheme(const QString& name, const QString& extension, const ProgramFolder& folder,
                         const QStringList& themeNames);
