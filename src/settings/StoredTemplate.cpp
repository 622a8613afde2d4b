// Stored templates, read whole: a template longer than one profile read must not be cut.

#include "StoredTemplate.h"

#include "settings/IniFile.h"
#include "text/LineEnds.h"

QString storedThemeTemplate(const QString& themeFile, const ThemeKey& key)
{
    if (themeFile.isEmpty())
        return {};
    return LineEnds::fromStored(INI::ReadIniWhole(key.section, key.key, key.fallback, themeFile), u"\r\n");
}
