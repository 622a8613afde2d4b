#pragma once
// The length and title of an extended M3U entry ("#EXTINF:187,Artist - Title"), as players read them.

#include "fileinfo/AudioFacts.h"

#include <QString>
#include <QStringView>
#include <optional>

// "187,Artist - Title": the playing time in whole seconds, or -1 when it is unknown, then the
// title as players show it: "Artist - Title", the title alone, or, for a file without a title,
// shownName without its extension (after "Artist - " when the artist is known). Always one line:
// line breaks and other control characters in the tags become spaces, so that no tag value can
// end the entry and add a line of its own to the playlist.
QString extinfText(const std::optional<AudioFacts>& audio, QStringView shownName, QStringView extension);
