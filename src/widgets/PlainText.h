#pragma once
// Outside text (folder and file names, paths, theme titles) shown as the plain text it is: Qt takes
// a text that looks like markup for rich text in labels, message boxes and tooltips, so a name
// such as "<h1>big.bmp" would show as a heading and "<img src=p.png>" would load a picture.

class QEvent;
class QPoint;
class QString;
class QWidget;

// Shows text as a plain-text tooltip for widget at the global position.
void showPlainTextToolTip(const QPoint& globalPos, const QString& text, QWidget* widget);

// For a widget's event(): shows its tooltip as plain text and returns true for a tooltip event,
// returns false for any other event.
bool showToolTipAsPlainText(QWidget* widget, QEvent* event);
