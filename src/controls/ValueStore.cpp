// Single stored values written and read for the window.

#include "ValueStore.h"

#include "controls/ControlTable.h"
#include "controls/ThemeKeys.h"
#include "settings/IniFile.h"
#include "settings/PendingSaves.h"

// Single values pass between the window and its profile files here. Reads go straight to the
// profile engine, while writes pass through PendingSaves, except a setting stored with Report and
// the Header that creates a theme. Controls are written through their table row, which supplies
// section, key and stored text.
QString readSetting(Setting id, const QString& iniFile, const QString& fallback)
{
    return INI::ReadIni(settingSection(id), settingName(id), fallback, iniFile);
}

QString readSetting(Setting id, const QString& iniFile)
{
    // A key whose table default is nullptr reads here as an empty text when missing; one with a
    // computed default needs the overload that takes a fallback.
    return readSetting(id, iniFile, settingDefault(id));
}

bool storeSetting(Setting id, const QString& value, const QString& iniFile, QString* error, WhenFailed failed)
{
    // The direct write leaves nothing queued, so a failure the caller has been told of is not
    // tried again later.
    if (failed == WhenFailed::Report)
        return INI::WriteIni(settingSection(id), settingName(id), value, iniFile, error);
    return PendingSaves::writeIni(settingSection(id), settingName(id), value, iniFile, error);
}

bool storeThemeValue(QStringView section, QStringView key, const QString& value, const QString& themeIni,
                     QString* error)
{
    return PendingSaves::writeIni(section.toString(), key.toString(), value, themeIni, error);
}

bool storeControl(const ControlRow& row, const ControlValues& values, const QString& file, QString* error)
{
    return PendingSaves::writeIni(QString::fromLatin1(row.section), QString::fromLatin1(row.key),
                                  storedTextOf(row, values), file, error);
}

int rememberedThemeIndex(const QStringList& names, const QString& iniFile)
{
    // The empty fallback marks a missing name. A name that is no longer listed also falls through
    // to the stored index.
    const QString name = readSetting(Setting::SelectedThemeName, iniFile, QString());
    if (!name.isEmpty()) {
        const qsizetype at = names.indexOf(name);
        if (at >= 0)
            return int(at);
    }
    return ThemeFile::selectedThemeIndex(readSetting(Setting::SelectedTheme, iniFile), int(names.size()));
}

bool createThemeFile(const QString& themeIni, QString* error)
{
    // This write comes first because it brings the file into being; if it fails, no line end is
    // stored for a theme that does not exist.
    if (!INI::WriteIni(ThemeKeys::Header.section, ThemeKeys::Header.key, QString(), themeIni, error))
        return false;
    // A new theme writes its lists with LF, as the programs of this system read them.
    ControlValues values;
    values.lineEnds = LineEnd::Lf;
    const ControlRow* lineEnds = controlRow(u"cboLineEnds");
    return !lineEnds || storeControl(*lineEnds, values, themeIni, error);
}

void storeAtShutDown(const ControlValues& values, const QString& iniFile, const QString& themeIni)
{
    for (const ControlRow& row : controlTable()) {
        if (row.store != ControlStore::SettingsFile && row.store != ControlStore::ThemeFile)
            continue;
        // A row's store picks its file, and one failed write does not stop the rows after it.
        const QString& file = row.store == ControlStore::SettingsFile ? iniFile : themeIni;
        if (!file.isEmpty())
            storeControl(row, values, file);
    }
}
