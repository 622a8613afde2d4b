#pragma once
// Every key of the settings file and the seven options a theme file keeps for the main window:
// section, key and default in one table, so that no reader or writer spells them on its own.

#include <QDir>
#include <QString>
#include <iterator>

enum class Setting {
    // The settings file, Settings/Quorva.ini.
    MainX,
    MainY,
    ViewerX,
    ViewerY,
    ViewerWidth,
    ViewerHeight,
    SelectedTab,
    SelectedTheme,
    SaveList,
    ViewList,
    EnableImagePreview,
    EnableProgressStatus,
    // The current theme file.
    InsertHeader,
    InsertFooter,
    StripFileExtensions,
    ConvertUnderscoresToSpaces,
    Convert20ToSpace,
    ForceFilenameWidths,
    ForceFilenameWidthsValue,
};

enum class SettingFile { Settings, Theme };

struct SettingKey {
    Setting id;
    SettingFile file;
    const char* section;
    const char* key;
    // nullptr where the default is computed when it is needed (window places, the list file)
    // or where the key is written but never read.
    const char* defaultValue;
};

inline constexpr SettingKey kSettingKeys[] = {
    {Setting::MainX, SettingFile::Settings, "Window Positions", "Main X", nullptr},
    {Setting::MainY, SettingFile::Settings, "Window Positions", "Main Y", nullptr},
    {Setting::ViewerX, SettingFile::Settings, "Window Positions", "Viewer X", nullptr},
    {Setting::ViewerY, SettingFile::Settings, "Window Positions", "Viewer Y", nullptr},
    {Setting::ViewerWidth, SettingFile::Settings, "Window Positions", "Viewer Width", nullptr},
    {Setting::ViewerHeight, SettingFile::Settings, "Window Positions", "Viewer Height", nullptr},
    {Setting::SelectedTab, SettingFile::Settings, "Settings", "Selected Tab", "0"},
    {Setting::SelectedTheme, SettingFile::Settings, "Settings", "Selected Theme", "0"},
    {Setting::SaveList, SettingFile::Settings, "Main", "Save List", nullptr},
    {Setting::ViewList, SettingFile::Settings, "Options", "View List", "1"},
    {Setting::EnableImagePreview, SettingFile::Settings, "Options", "Enable Image Preview", "0"},
    {Setting::EnableProgressStatus, SettingFile::Settings, "Options", "Enable Progress Status", "1"},
    {Setting::InsertHeader, SettingFile::Theme, "Options", "Insert Header", "1"},
    {Setting::InsertFooter, SettingFile::Theme, "Options", "Insert Footer", "1"},
    {Setting::StripFileExtensions, SettingFile::Theme, "Options", "Strip File Extensions", "0"},
    {Setting::ConvertUnderscoresToSpaces, SettingFile::Theme, "Options", "Convert Underscores To Spaces",
     "0"},
    {Setting::Convert20ToSpace, SettingFile::Theme, "Options", "Convert %20 To Space", "0"},
    {Setting::ForceFilenameWidths, SettingFile::Theme, "Formatting", "Force Filename Widths", "0"},
    {Setting::ForceFilenameWidthsValue, SettingFile::Theme, "Formatting", "Force Filename Widths Value",
     "35"},
};

constexpr const SettingKey& settingKey(Setting id)
{
    return kSettingKeys[static_cast<int>(id)];
}

// The table is indexed by the enum: every row must stand at its own position.
static_assert([] {
    for (int i = 0; i < int(std::size(kSettingKeys)); ++i)
        if (static_cast<int>(kSettingKeys[i].id) != i)
            return false;
    return true;
}());

inline QString settingSection(Setting id)
{
    return QString::fromLatin1(settingKey(id).section);
}

inline QString settingName(Setting id)
{
    return QString::fromLatin1(settingKey(id).key);
}

inline QString settingDefault(Setting id)
{
    return QString::fromLatin1(settingKey(id).defaultValue);
}

// The list file on a first start: My_List.txt in the user's home folder.
inline QString defaultListFile()
{
    return QDir::homePath() + QLatin1String("/My_List.txt");
}
