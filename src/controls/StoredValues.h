#pragma once
// How stored option values become control values, the same for the window's start-up and for
// the command line.

#include <QString>

// A stored check-box state: the number the text begins with, rounded half to even; 0 unchecked,
// 1 checked, 2 partly checked. Any other value takes the default's state.
int storedCheckValue(const QString& stored, const QString& defaultValue);

// The text a width box shows for a stored width: the exact decimal text of the number the stored
// text begins with ("12abc" shows "12", text without a number shows "0"), so that the box reads
// back as the same width.
QString storedNumberText(const QString& stored);
