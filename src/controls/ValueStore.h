#pragma once
// Where the window's stored values are written and read one by one: the window asks here and
// never writes a profile file itself. Every write goes through the profile engine, so a file is
// replaced whole or not at all; a failed one is kept pending (settings/PendingSaves), tried again
// with the next save and when the window closes, unless it is asked not to be.

#include "controls/ControlValues.h"
#include "controls/SettingsKeys.h"
#include "settings/ThemeFile.h"

#include <QString>

struct ControlRow;

// One key of the settings file. A missing key reads as fallback.
QString readSetting(Setting id, const QString& iniFile, const QString& fallback);
QString readSetting(Setting id, const QString& iniFile);
// What becomes of a write that fails: kept pending, or reported to the caller only.
enum class WhenFailed { KeepPending, Report };
// Writes one key of the settings file; false, with a reason, when it could not be written.
bool storeSetting(Setting id, const QString& value, const QString& iniFile, QString* error = nullptr,
                  WhenFailed failed = WhenFailed::KeepPending);

// Writes one value into a theme file (a key kept with the theme, or a pair's key).
bool storeThemeValue(QStringView section, QStringView key, const QString& value, const QString& themeIni,
                     QString* error = nullptr);
// Writes a stored control's value from values into file.
bool storeControl(const ControlRow& row, const ControlValues& values, const QString& file,
                  QString* error = nullptr);
// The remembered theme's place in names: the one the stored name names, where it is listed,
// else the stored index.
int rememberedThemeIndex(const QStringList& names, const QString& iniFile);

// Creates a new theme file holding an empty Header, so that the theme exists, and the LF line end.
bool createThemeFile(const QString& themeIni, QString* error = nullptr);

// Shut-down: every control stored in the settings file or read from the theme at start-up, in
// table order; the theme's only while a theme is current (themeIni not empty). What is kept with
// the theme was saved as it changed. A failed write is kept pending, and closing asks about it.
void storeAtShutDown(const ControlValues& values, const QString& iniFile, const QString& themeIni);
