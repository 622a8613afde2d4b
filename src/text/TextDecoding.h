#pragma once
// Text read from disk: each line decoded as UTF-8 when it is valid UTF-8, as Windows-1252 otherwise,
// so files made on Windows (where "¬" is the byte 0xAC) load as intended, and one Windows line in
// a UTF-8 file leaves the other lines as they are.

#include <QByteArray>
#include <QString>

bool isValidUtf8(QByteArrayView bytes);
// The length (1 to 4) of the valid UTF-8 sequence that begins at p, of left bytes; 0 for none.
int utf8SequenceLength(const unsigned char* p, qsizetype left);
QString decodeWindows1252(QByteArrayView bytes);
// One piece of text as UTF-8 when valid, Windows-1252 otherwise (no mark dropped).
QString decodeLine(QByteArrayView bytes);
// A leading UTF-8 byte-order mark dropped, then each line (ended by CR, LF or CR LF) as UTF-8
// when valid, Windows-1252 otherwise; the line ends are kept.
QString decodeText(QByteArrayView bytes);
