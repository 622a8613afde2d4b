#pragma once
// Twips, the unit in which the settings file keeps window places and sizes: 1440 to the inch.

#include <QString>

inline constexpr double kTwipsPerInch = 1440.0;

// A place or size in twips as the settings file stores it: a single-precision number in its
// shortest decimal text, "." as the decimal point, whole numbers without one, never an exponent.
QString twipsText(float twips);
