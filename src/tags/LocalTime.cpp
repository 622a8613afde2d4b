// The local time of a moment and its ISO 8601 text, for the date tags.

#include "LocalTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The local time of a moment, from the C library. Qt's conversion reads the time zone again for
// every value (a stat of /etc/localtime each time, a third of a large list's time); here the zone
// is read again at most once a second, so a change of zone still shows within a second.
std::optional<LocalTime> localTimeOf(qint64 msecs)
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point zoneRead;
    static bool zoneReadOnce = false;
    const Clock::time_point now = Clock::now();
    if (!zoneReadOnce || now - zoneRead >= std::chrono::seconds(1)) {
        tzset();
        zoneRead = now;
        zoneReadOnce = true;
    }
    const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    const time_t t = time_t(seconds);
    struct tm tm;
    if (qint64(t) != seconds || !localtime_r(&t, &tm))
        return std::nullopt;
    const QDate date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    if (!date.isValid())
        return std::nullopt;
    return LocalTime{date, QTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)), tm.tm_gmtoff};
}

// Written with the offset from UTC, so that the text names one moment.
qsizetype isoLocalTime(const LocalTime& local, char (&room)[48])
{
    const long minutes = std::abs(local.offsetSeconds) / 60;
    const int length =
        std::snprintf(room, sizeof room, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.date.year(),
                      local.date.month(), local.date.day(), local.time.hour(), local.time.minute(),
                      local.time.second(), local.offsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::clamp<qsizetype>(length, 0, qsizetype(sizeof room) - 1);
}

QString isoLocalTime(const LocalTime& local)
{
    char room[48];
    return QString::fromLatin1(room, isoLocalTime(local, room));
}
