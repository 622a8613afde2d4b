#pragma once
// The local time of a file's moment of change, for the date tags, and its ISO 8601 text.

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

struct LocalTime {
    QDate date;
    QTime time;
    long offsetSeconds; // east of UTC
};

// The local time of a moment in milliseconds since the epoch; no value where the C library has
// none. The time zone is read again at most once a second.
std::optional<LocalTime> localTimeOf(qint64 msecs);

// ISO 8601 with the offset from UTC written out, also for UTC itself: "2024-03-05T14:07:09+01:00".
QString isoLocalTime(const LocalTime& local);
// The same text as ASCII in the room given; its length.
qsizetype isoLocalTime(const LocalTime& local, char (&room)[48]);
