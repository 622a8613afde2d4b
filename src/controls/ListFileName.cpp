// The list file's name when a theme is chosen.

#include "ListFileName.h"

#include "controls/ControlValues.h"
#include "controls/SettingsKeys.h"
#include "settings/ProgramFolder.h"

QString listFileForTheme(const QString& name, const QString& extension, const ProgramFolder& folder,
                         const QStringList& themeNames)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (extension.isEmpty() || dot <= name.lastIndexOf(QLatin1Char('/')) + 1)
        return name;
    bool themes = name == defaultListFile();
    for (qsizetype i = 0; i < themeNames.size() && !themes; ++i) {
        ControlValues theme;
        loadThemeValues(folder.themeFile(themeNames[i]), theme, ThemeParts::KeptWithTheme);
        themes = name.mid(dot + 1) == theme.listExtension;
    }
    return themes ? name.left(dot + 1) + extension : name;
}
