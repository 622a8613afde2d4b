#pragma once
// The tags and stream properties of an audio file of any common format, read with TagLib.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

struct AudioFacts {
    // From the file's richest tag (for MP3: ID3v2, then APE, then ID3v1); empty when absent.
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString year;
    QString track; // the number alone, without a total ("3", not "3/12")
    QString disc;  // likewise
    QString genre;
    QString comment;
    QString composer;
    // From the stream: "MP3", "FLAC", "Opus", ...; the properties are 0 when unknown.
    QString format;
    std::optional<qint64> lengthMilliseconds;
    int bitrate = 0; // kbit/s
    int sampleRate = 0;
    int channels = 0;

    // The length in whole seconds, rounded half up; no value when unknown.
    std::optional<qint64> seconds() const;
};

// True for the extensions whose files are read for audio facts (any letter case).
bool isAudioKind(QStringView extension);

// Reads the facts of the regular file at nativePath (a FIFO or device is never opened). No value
// when the file cannot be opened or is not an audio file TagLib understands. Never throws; reads
// at most a bounded number of bytes, and never a whole file to find its length.
std::optional<AudioFacts> readAudioFacts(const QByteArray& nativePath);
// The same for bytes in memory, whose kind the extension names ("mp3", "flac", ...).
std::optional<AudioFacts> audioFactsFromBytes(QByteArrayView bytes, QStringView extension);

// A playing time as "m:ss" under an hour and "h:mm:ss" from an hour on.
QString playingTimeText(qint64 seconds);
