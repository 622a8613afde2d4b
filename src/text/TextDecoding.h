#pragma once
// Text read from disk: decoded as UTF-8 when it is valid UTF-8, as Windows-1252 otherwise,
// so files made on Windows (where "¬" is the byte 0xAC) load as intended.

#include <QByteArray>
#include <QString>

bool isValidUtf8(QByteArrayView bytes);
QString decodeWindows1252(QByteArrayView bytes);
// A leading UTF-8 byte-order mark dropped, the rest as UTF-8 when valid, Windows-1252 otherwise.
QString decodeText(QByteArrayView bytes);
