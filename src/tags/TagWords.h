#pragma once
// Words that look like tags but are none, such as "%bogus" or "%mp3_bitrate": the list keeps them
// as typed, so the preview and the command line point them out.

#include <QString>
#include <QStringList>
#include <QStringView>

// The words of text that are no tag, each once, in the order they first stand. A word is "%", a
// letter, then letters, digits and "_"; it is a tag's when a tag of the tag table begins it (the
// tag is replaced, and the rest stays as text). Left alone, as no tags at all: a "%" after a digit
// or another "%" (50%off, %%), a word closed by "%" (%APPDATA%), and two hex digits (%C3 in a URL).
QStringList wordsThatAreNoTag(QStringView text);
