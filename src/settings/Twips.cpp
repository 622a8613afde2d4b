// The stored text of a place or size in twips.

#include "Twips.h"

#include <charconv>

QString twipsText(float twips)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, twips, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(double(twips));
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}
