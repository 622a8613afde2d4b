// Placeholder for the ThemeController of the main window.

#include "ThemeController.h"

#include "WMain.h"

ThemeController::ThemeController(WMain& window) : QObject(&window), m_window(window) {}

void ThemeController::LoadThemes() {}
