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
    QString track; // ID3v1.1: the track number, empty when the block holds none
    QString genre; // the genre's name, empty for 255 or a number outside the table
};

// The name of an ID3v1 genre number (0 to 191), or the empty text for any other.
QString id3v1GenreName(int genre);

// Parses a 128-byte block: the marker "TAG" in any letter case, each text field up to its first
// NUL with trailing spaces removed (leading kept), 8-bit text decoded as Windows-1252 unless it
// is valid UTF-8. ID3v1.1 keeps a track number in the comment's last byte when the byte before it
// is NUL. No value when the block is not 128 bytes or has no marker.
std::optional<Id3v1Tag> parseId3v1(QByteArrayView block);
