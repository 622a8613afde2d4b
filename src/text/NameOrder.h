#pragma once
// The orders of file names. The stable name order, used for directory listings and the theme
// list, is case-insensitive with ties broken by the exact bytes, so every run sees the same order.
// The natural order reads runs of digits as numbers ("file2" before "file10").
//
// Names are compared through their folded form: a plain ASCII name is its own folded form, with
// letters lowered as the comparison goes; any other name is case-folded through Unicode once,
// and that key is compared instead.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// True when the name holds a byte outside ASCII, so it needs a folded key of its own.
bool needsFoldedKey(QByteArrayView name);
// The Unicode case folding of the name, as UTF-8 (byte order is then code point order).
QByteArray foldedKey(QByteArrayView name);

// Folded keys (or plain ASCII names) compared with ASCII letters lowered: <0, 0 or >0.
int compareFolded(QByteArrayView a, QByteArrayView b);
// The same, but a run of digits against a run of digits compares by value.
int compareFoldedNatural(QByteArrayView a, QByteArrayView b);
// Exact bytes, unsigned, shorter first on a common start.
int compareBytes(QByteArrayView a, QByteArrayView b);

// Sorts raw file names (as the file system gives them) into the stable order.
void sortNamesStable(QList<QByteArray>& names);
