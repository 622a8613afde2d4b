#pragma once
// Placeholder for the ThemeController of the main window.

#include <QObject>

class WMain;

class ThemeController : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(WMain& window);

    // Builds the theme list and loads the remembered theme, once at start-up.
    void LoadThemes();

private:
    WMain& m_window;
};
