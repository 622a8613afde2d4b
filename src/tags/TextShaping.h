#pragma once
// Small string functions of tag expansion and the name transforms: padding to a width, the two
// case styles that are more than upper and lower case, and the reading of a width number.

#include <QString>
#include <optional>

// Characters below are code points: a character beyond U+FFFF is one character and never split.

// Appends spaces up to width or cuts the text to its first width characters; width 0 or less
// leaves the text alone.
QString PadText(const QString& text, int width);

// Raises the first character and every character after a space to upper case (never lowers).
// Converts text in place and returns it.
QString InitialCaps(QString& text);

// Lower case at odd positions (1, 3, 5, ...), upper case at even ones, counting every character.
// Converts text in place and returns it.
QString AlternateCaps(QString& text);

// A width number: the number the text begins with (read by DecimalNumber::leading), rounded half
// to even. No value when it lies outside -32768..32767, which makes the step that uses it fail.
std::optional<int> widthNumber(const QString& text);
