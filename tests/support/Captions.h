#pragma once
// Captions as the user reads them and the Alt letters they carry, for tests that compare
// captions or check that no letter serves two controls.

#include <QChar>
#include <QString>

class QWidget;

// The caption on screen: the "&" that marks the Alt letter left out, "&&" read as "&".
QString shownCaption(const QString& caption);
// The Alt letter of a caption, lower case, as Qt's shortcut map takes it; null without one.
QChar altLetter(const QString& caption);
// The caption of a button, a check box or a label, as the user reads it.
QString shownCaptionOf(const QWidget* widget);
