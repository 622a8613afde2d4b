#pragma once
// Secondary windows stay out of the task bar.

class QWidget;

// Marks a window so that task bars leave it out (_NET_WM_STATE_SKIP_TASKBAR under X11). It creates
// the native window, so place the window first: a window moved before it has a native window is
// placed by its frame's top-left.
void keepOutOfTaskBar(QWidget* window);
