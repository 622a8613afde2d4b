#pragma once
// The themes of the main window: the theme list, showing a theme's values as the controls'
// loader gives them, creating a theme, and saving every change of a control kept with the theme
// (its templates, case style and options) into the current theme.

#include "controls/ControlValues.h"
#include "run/StatusText.h"
#include "settings/ProgramFolder.h"
#include "settings/ThemeFile.h"

#include <QObject>
#include <QString>

class ControlBinding;
class QWidget;
struct MainControls;

class ThemeController : public QObject {
    Q_OBJECT
public:
    // The controls kept with a theme are loaded and saved through binding; window is the parent
    // of the controller and of the questions it asks.
    ThemeController(MainControls& c, const ControlBinding& binding, ProgramFolder folder, StatusLine status,
                    QWidget* window);

    // Builds the theme list and loads the remembered theme, once at start-up.
    void LoadThemes();

    // ThemeINI: the current theme file; empty until a theme is loaded.
    const QString& ThemeINI() const { return m_themeIni; }
    void setThemeINI(const QString& path) { m_themeIni = path; }

    // The name of the current theme (the selected entry of cboTheme).
    QString currentThemeName() const;

    enum class WriteResult { Written, NoTheme, Failed };
    // Writes one value into the current theme file; nothing while no theme is current.
    WriteResult writeToTheme(const QString& section, const QString& key, const QString& value,
                             QString* error = nullptr);
    // The status line for a failed write into the current theme file.
    QString saveFailureText(const QString& reason) const;

private:
    void cboThemeClick();
    // The list file's name with the extension of the theme just chosen, where it had a theme's.
    void giveListFileTheExtension(const QString& extension);
    void cmdThemeNewClick();
    // Load Theme: a theme file from anywhere is copied into the Themes folder and selected.
    void cmdThemeLoadClick();
    // Save Theme: a copy of the current theme under a name and in a place the user picks.
    void cmdThemeSaveClick();
    // The theme list read again from the Themes folder, with name selected (and loaded).
    void showThemeList(const QString& name);
    // Fills the theme list with the themes folder's names, nothing selected; returns the names.
    QStringList fillThemeList();
    void selectTheme(int index);
    void setThemeFile(const QString& path);
    void autoSave(const QString& section, const QString& key, const QString& value);

    MainControls& m_c;
    const ControlBinding& m_binding;
    ProgramFolder m_folder;
    StatusLine m_status;
    QWidget* m_window;
    QString m_themeIni;
    // A failed automatic save is shown once, until a save succeeds or another theme is current.
    bool m_failureShown = false;
    // While a theme is being loaded, its controls are set, not changed by the user: nothing is
    // saved into the theme file.
    bool m_loading = false;
    // The selection at start-up is no choice of the user's: it adds no key to the settings file.
    bool m_choosing = true;
    ControlValues m_edited; // the control that changed, read to be stored
};
