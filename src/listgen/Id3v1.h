#pragma once
// The ID3v1 block: the last 128 bytes of an MP3 file.

#include <QByteArray>
#include <QString>
#include <optional>

struct Id3v1Tag {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
};

// Parses a 128-byte block: the marker "TAG" in any letter case, each text field up to its first
// NUL with trailing spaces removed (leading kept), 8-bit text decoded as Windows-1252 unless it
// is valid UTF-8. No value when the block is not 128 bytes or has no marker.
std::optional<Id3v1Tag> parseId3v1(QByteArrayView block);
