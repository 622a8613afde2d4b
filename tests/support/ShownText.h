#pragma once
// What a label puts on the screen: its text as it stands when it shows plain text, or the plain
// text of its markup when it takes the text for rich text.

#include <QString>

class QLabel;

QString shownText(const QLabel* label);
// The label of the tooltip on the screen now, or nullptr when none is shown.
QLabel* shownToolTip();
