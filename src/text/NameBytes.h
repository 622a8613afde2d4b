#pragma once
// Names as the file system's bytes, carried in text without loss. Valid UTF-8 decodes as usual (a
// leading U+FEFF included); each byte that is not part of valid UTF-8 becomes a lone surrogate
// U+DC80..U+DCFF, which no valid text holds. Encoding turns those back into their bytes, so a name
// goes from the folder to a list exactly as it was; what shows text to a person shows them as
// U+FFFD, and the escapings for other programs write U+FFFD in their place.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString decodeName(QByteArrayView bytes);
// The bytes a decoded name came from; any other lone surrogate becomes U+FFFD's bytes.
QByteArray encodeName(QStringView text);
// Appends the UTF-8 of text to out as encodeName does. highWaits carries a high surrogate that
// ended the previous piece, so a pair split between two pieces is written whole.
void appendEncodedName(QByteArray& out, QStringView text, char16_t& highWaits);
// Whether text holds any surrogate, so that it may hold a name's byte (a cheap test first).
bool mayHoldNameBytes(QStringView text);
// The text for a person: every lone surrogate as U+FFFD.
QString shownName(QString text);
