// Control values from the program folder and from "CONTROL=VALUE" settings, through the table.

#include "ControlValues.h"

#include "controls/ControlTable.h"
#include "controls/SettingsKeys.h"
#include "settings/DirectoryListFile.h"
#include "settings/IniFile.h"
#include "settings/StoredTemplate.h"
#include "settings/ThemeFile.h"
#include "tags/TagExpander.h"
#include "text/LineEnds.h"

#include <utility>
#include <vector>

ListingOptions listingOptionsOf(const ControlValues& values)
{
    return {values.recurseDirectories, sortOrderFromName(values.sortOrder).value_or(SortOrder::Name),
            values.sortDescending};
}

ControlValues designedControlValues()
{
    ControlValues values;
    for (const ControlRow& row : controlTable())
        if (row.designed)
            setFieldFromText(row, values, QString::fromLatin1(row.designed), nullptr);
    return values;
}

bool loadControlValues(const ProgramFolder& folder, const QString& themeName, ControlValues& values,
                       QString* error)
{
    values = designedControlValues();
    const QString iniFile = folder.iniFile();
    values.saveList = INI::ReadIniWhole(settingSection(Setting::SaveList), settingName(Setting::SaveList),
                                        defaultListFile(), iniFile);

    values.themeNames = ThemeFile::themeNamesInFolder(folder.themesFolder());
    if (values.themeNames.isEmpty())
        values.themeNames.append(ThemeFile::kDefaultThemeName);
    int index;
    if (themeName.isEmpty()) {
        index = ThemeFile::selectedThemeIndex(INI::ReadIni(settingSection(Setting::SelectedTheme),
                                                           settingName(Setting::SelectedTheme),
                                                           settingDefault(Setting::SelectedTheme), iniFile),
                                              int(values.themeNames.size()));
    } else {
        index = int(values.themeNames.indexOf(themeName));
        if (index < 0) {
            if (error)
                *error =
                    QStringLiteral("there is no theme \"%1\" in %2").arg(themeName, folder.themesFolder());
            return false;
        }
    }
    values.themeName = values.themeNames[index];
    values.themeIni = folder.themeFile(values.themeName);

    const QString& theme = values.themeIni;
    values.storedHeader = storedThemeTemplate(theme, ThemeKeys::Header);
    values.storedFooter = storedThemeTemplate(theme, ThemeKeys::Footer);
    values.bodyTemplate = LineEnds::toCrLf(storedThemeTemplate(theme, ThemeKeys::Body));
    values.convertCase = caseStyleNames().value(ThemeFile::convertCaseIndex(INI::ReadIni(
        ThemeKeys::ConvertCase.section, ThemeKeys::ConvertCase.key, ThemeKeys::ConvertCase.fallback, theme)));
    const ThemeFile::StoredPairs pairs = ThemeFile::readStoredPairs(theme);
    values.findTexts = pairs.findTexts;
    values.replaceTexts = pairs.replaceTexts;

    values.directories = readDirectoryList(folder.dirsFile());

    for (const ControlRow& row : controlTable()) {
        if (!row.isStored())
            continue;
        const QString& file = row.store == ControlStore::SettingsFile ? iniFile : theme;
        const QString stored = INI::ReadIni(QString::fromLatin1(row.section), QString::fromLatin1(row.key),
                                            QString::fromLatin1(row.storedDefault), file);
        setFieldFromText(row, values, controlTextFromStored(row, stored), nullptr);
    }
    completeDerivedValues(values);
    return true;
}

bool applyControlOptions(ControlValues& values, const QList<QPair<QString, QString>>& options, QString* error)
{
    std::vector<const ControlRow*> listsGiven;
    for (const auto& [name, value] : options) {
        const ControlRow* row = controlRow(name);
        if (!row || !row->hasField()) {
            *error = QStringLiteral("unknown control \"%1\"").arg(name);
            return false;
        }
        // The first row given for a list replaces the rows it held.
        if (row->rows && std::find(listsGiven.begin(), listsGiven.end(), row) == listsGiven.end()) {
            listsGiven.push_back(row);
            (values.*row->rows).clear();
        }
        QString reason;
        if (!setFieldFromText(*row, values, value, &reason)) {
            *error = QStringLiteral("%1=%2: %3").arg(name, value, reason);
            return false;
        }
    }
    if (values.findTexts.size() != values.replaceTexts.size()) {
        *error = QStringLiteral("lvwFind and lvwReplace must hold as many rows as each other");
        return false;
    }
    completeDerivedValues(values);
    return true;
}
