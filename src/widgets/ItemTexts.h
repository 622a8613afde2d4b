#pragma once
// The texts of a list box's rows or of a drop-down list's entries, in their order.

#include <QStringList>

class QComboBox;
class QListWidget;

QStringList itemTexts(const QListWidget* list);
QStringList itemTexts(const QComboBox* box);
