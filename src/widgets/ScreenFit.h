#pragma once
// Keeping a window whole on a screen: a place that would leave part of its frame off every
// screen is moved (and, where the screen is smaller, shrunk) onto the nearest one.

#include <QList>
#include <QRect>

class QWidget;

// frame moved onto the area that shows most of it (the nearest, where none shows any), shrunk
// to that area's size where it is larger; unchanged where one area holds it whole.
QRect placeOnScreens(const QRect& frame, const QList<QRect>& areas);

// The available areas of every screen.
QList<QRect> availableScreenAreas();

// Moves a shown top-level window whole onto a screen, once its frame is known (a window manager
// reports it shortly after the window is shown). The window's minimum size gives way where the
// screen is smaller than it.
void keepOnScreen(QWidget* window);
