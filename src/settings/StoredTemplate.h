#pragma once
// A template as the current theme file stores it, ready for expansion.

#include "settings/ThemeFile.h"

#include <QString>

// The template under key in themeFile, read whole, every "¬" turned into CR LF. The empty text
// while no theme is current.
QString storedThemeTemplate(const QString& themeFile, const ThemeKey& key);
