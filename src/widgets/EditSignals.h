#pragma once
// One callback for every edit made in a window: typing in a text box or an editor, checking a
// box, choosing an entry of a drop-down list, adding, changing or removing a row of a list.

#include <QList>
#include <functional>

class QObject;
class QWidget;

// Connects changed to the change signals of every input control below root (as root is now),
// except those in skip. context ends the connections when it is destroyed.
void connectEveryEdit(QWidget* root, const QList<const QWidget*>& skip, QObject* context,
                      const std::function<void()>& changed);

// Connects changed to every change of the rows of one list (rows added, removed, moved, edited).
void connectRowChanges(class QListWidget* list, QObject* context, const std::function<void()>& changed);
