#pragma once
// The keys of the settings file that hold no control's value (window places, the selected tab
// and theme, the list file): section, key and default in one table, so that no reader or writer
// spells them on its own. The keys of the controls that a run reads, in the settings file and in
// the theme file, are rows of the control table (ControlTable.cpp).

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
    // Written only once the user has resized or maximised the main window: without them it
    // opens at its designed size.
    MainWidth,
    MainHeight,
    MainMaximised,
    // The selected theme by name, read before the index: adding or removing theme files never
    // moves the selection. Written once the user chooses a theme.
    SelectedThemeName,
};

struct SettingKey {
    Setting id;
    const char* section;
    const char* key;
    // nullptr where the default is computed when it is needed (window places, the list file)
    // or where the key is written but never read.
    const char* defaultValue;
};

inline constexpr SettingKey kSettingKeys[] = {
    {Setting::MainX, "Window Positions", "Main X", nullptr},
    {Setting::MainY, "Window Positions", "Main Y", nullptr},
    {Setting::ViewerX, "Window Positions", "Viewer X", nullptr},
    {Setting::ViewerY, "Window Positions", "Viewer Y", nullptr},
    {Setting::ViewerWidth, "Window Positions", "Viewer Width", nullptr},
    {Setting::ViewerHeight, "Window Positions", "Viewer Height", nullptr},
    {Setting::SelectedTab, "Settings", "Selected Tab", "0"},
    {Setting::SelectedTheme, "Settings", "Selected Theme", "0"},
    {Setting::SaveList, "Main", "Save List", nullptr},
    // The size of the window's inside, in twips, as it was when last not maximised.
    {Setting::MainWidth, "Window Positions", "Main Width", nullptr},
    {Setting::MainHeight, "Window Positions", "Main Height", nullptr},
    {Setting::MainMaximised, "Window Positions", "Main Maximised", "0"},
    {Setting::SelectedThemeName, "Settings", "Selected Theme Name", nullptr},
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
