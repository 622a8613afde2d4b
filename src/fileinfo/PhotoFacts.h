#pragma once
// The facts of a photo from its EXIF data, read with Exiv2: when and with what it was taken.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

struct PhotoFacts {
    QString date;        // when it was taken, ISO 8601: "2024-03-05T14:07:09", with "+01:00" when known
    QString camera;      // make and model, the make not repeated: "Canon EOS 5D Mark IV"
    QString lens;        // "EF24-70mm f/2.8L II USM"
    QString iso;         // "400"
    QString exposure;    // "1/250", or "2.5" from a second on
    QString fNumber;     // "f/2.8"
    QString focalLength; // "35 mm"
    QString orientation; // the EXIF number, 1 to 8 (6: turned right to be upright)
    QString gps;         // decimal latitude and longitude: "48.85837,2.29448"
};

// True for the extensions whose files are read for photo facts (any letter case).
bool isPhotoKind(QStringView extension);

// Reads the EXIF facts of the regular file at nativePath (a FIFO or device is never opened). No
// value when the file cannot be opened or read; a fact the file lacks is empty. Never throws, and
// Exiv2's own messages stay off the terminal.
std::optional<PhotoFacts> readPhotoFacts(const QByteArray& nativePath);
// The same for bytes in memory.
std::optional<PhotoFacts> photoFactsFromBytes(QByteArrayView bytes);
