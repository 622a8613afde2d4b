#pragma once
// The keys of a theme file that hold its templates and its case style, each written once: the
// control table's rows and every reader of a stored template take them from here. (The pairs'
// keys belong to their format, in settings/ThemeFile.h; the theme's other options are rows of
// the control table.)

#include "settings/ThemeFile.h"

namespace ThemeKeys {
inline constexpr ThemeKey Header{QLatin1StringView("Header"), QLatin1StringView("Header"),
                                 QLatin1StringView("")};
inline constexpr ThemeKey Body{QLatin1StringView("Body"), QLatin1StringView("Body Main"),
                               QLatin1StringView("")};
inline constexpr ThemeKey Footer{QLatin1StringView("Footer"), QLatin1StringView("Footer"),
                                 QLatin1StringView("")};
inline constexpr ThemeKey ConvertCase{QLatin1StringView("Options"), QLatin1StringView("Convert Case"),
                                      QLatin1StringView("0")};
} // namespace ThemeKeys
