#pragma once
// Outside text (file and theme names) printed to a terminal: its control characters shown as
// escapes, as ls shows them, so that no name can move the cursor or retitle the terminal.

#include <QString>
#include <QStringView>

// \a \b \t \n \v \f \r for those, \ooo (octal) for every other C0 or C1 control and DEL;
// the byte of a name that is not UTF-8 as its \ooo; everything else as it is.
QString escapeControlCharacters(QStringView text);
