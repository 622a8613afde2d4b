// Control values from the program folder and from "CONTROL=VALUE" settings, through the table.

#include "ControlValues.h"

#include <QDateTime>

#include "controls/ControlTable.h"
#include "controls/SettingsKeys.h"
#include "controls/ValueStore.h"
#include "settings/DirectoryListFile.h"
#include "settings/IniFile.h"
#include "settings/ThemeFile.h"

#include <utility>
#include <vector>

ControlValues designedControlValues()
{
    ControlValues values;
    for (const ControlRow& row : controlTable())
        if (row.designed)
            setFieldFromText(row, values, QString::fromLatin1(row.designed), nullptr);
    return values;
}

namespace {

// Every row stored in store, read from file (the missing-key default where there is no file).
void loadRows(ControlStore store, const QString& file, ControlValues& values)
{
    for (const ControlRow& row : controlTable()) {
        if (row.store != store || !row.isStored())
            continue;
        const QString section = QString::fromLatin1(row.section);
        const QString key = QString::fromLatin1(row.key);
        const QString missing = QString::fromLatin1(row.storedDefault);
        // A template is read whole: one longer than a profile read must never come back cut.
        const bool whole = row.readsWhole();
        const QString stored = file.isEmpty() ? missing
                               : whole        ? INI::ReadIniWhole(section, key, missing, file)
                                              : INI::ReadIni(section, key, missing, file);
        setFieldFromStored(row, values, stored);
    }
}

} // namespace

void loadSettingsValues(const QString& iniFile, ControlValues& values)
{
    // Read whole: a long path cut to the profile read limit would name another file.
    values.saveList = INI::ReadIniWhole(settingSection(Setting::SaveList), settingName(Setting::SaveList),
                                        defaultListFile(), iniFile);
    loadRows(ControlStore::SettingsFile, iniFile, values);
}

void loadThemeValues(const QString& themeIni, ControlValues& values, ThemeParts parts)
{
    values.themeIni = themeIni;
    if (int(parts) & int(ThemeParts::KeptWithTheme)) {
        loadRows(ControlStore::WithTheme, themeIni, values);
        const ThemeFile::StoredPairs pairs =
            themeIni.isEmpty() ? ThemeFile::StoredPairs{} : ThemeFile::readStoredPairs(themeIni);
        values.findTexts = pairs.findTexts;
        values.replaceTexts = pairs.replaceTexts;
    }
    if (int(parts) & int(ThemeParts::StartUpOptions))
        loadRows(ControlStore::ThemeFile, themeIni, values);
    completeDerivedValues(values);
}

bool loadControlValues(const ProgramFolder& folder, const QString& themeName, ControlValues& values,
                       QString* error)
{
    values = designedControlValues();
    const QString iniFile = folder.iniFile();
    loadSettingsValues(iniFile, values);

    values.themeNames = ThemeFile::themeNamesInFolder(folder.themesFolder());
    if (values.themeNames.isEmpty())
        values.themeNames.append(ThemeFile::kDefaultThemeName);
    int index;
    if (themeName.isEmpty()) {
        index = rememberedThemeIndex(values.themeNames, iniFile);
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
    values.directories = readDirectoryList(folder.dirsFile());
    loadThemeValues(folder.themeFile(values.themeName), values, ThemeParts::All);
    return true;
}

bool applyControlOptions(ControlValues& values, const QList<QPair<QString, QString>>& options, QString* error)
{
    std::vector<const ControlRow*> listsGiven;
    for (const auto& [name, value] : options) {
        const ControlRow* row = controlRow(name);
        if (!row || !row->isOption()) {
            *error = QStringLiteral("unknown control \"%1\"").arg(name);
            return false;
        }
        // The first row given for a list replaces the rows it held.
        if (row->rows && std::find(listsGiven.begin(), listsGiven.end(), row) == listsGiven.end()) {
            listsGiven.push_back(row);
            (values.*row->rows).clear();
        }
        QString reason;
        // A stored value is shown as it stands; one given here must be a value of the control.
        if (row->checkText)
            reason = row->checkText(value);
        if (!reason.isEmpty() || !setFieldFromText(*row, values, value, &reason)) {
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
