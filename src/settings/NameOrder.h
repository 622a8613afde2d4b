#pragma once
// The stable name order used for directory listings and the theme list:
// case-insensitive, ties broken by the exact bytes, so every run sees the same order.

#include <QByteArray>
#include <QList>
#include <QString>

// Sorts raw file names (as the file system gives them) into the stable order.
void sortNamesStable(QList<QByteArray>& names);
