// Parsing the filter's texts and matching names, sizes and dates against them.

#include "ListingFilter.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// Texts are parsed once, in the constructor, into patterns and numeric limits; the matching
// methods then compare names and facts against those alone. Names can be judged as soon as a
// folder is read, while leavesOutFacts needs a measured size and time and so comes after
// measuring. A text that does not parse sets no limit and raises nothing here; the static error
// methods use the same parsers, so they can report such a text beforehand.
constexpr qint64 kNanosPerMilli = 1000000;
constexpr qint64 kMillisPerDay = 24LL * 60 * 60 * 1000;

QStringList patternsOf(const QString& text)
{
    QStringList patterns;
    // "*.o; ;build/" gives "*.o" and "build/": blank parts vanish, and spaces inside a pattern
    // stay.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            patterns.append(trimmed);
    }
    return patterns;
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<QDate> dateOf(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The moment a date text names: a day's first (or, with end, last) moment in local time, or a
// number of days before now.
std::optional<qint64> momentOf(const QString& text, qint64 now, bool end)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // A plain number is tried before a date and counts back in steps of exactly 24 hours from now,
    // so it keeps the time of day and ignores end.
    if (const std::optional<int> days = wholeNumber(text))
        return (now - qint64(*days) * kMillisPerDay) * kNanosPerMilli;
    const std::optional<QDate> date = dateOf(text);
    if (!date)
        return std::nullopt;
    const QDateTime start = date->startOfDay();
    // The last moment comes from the next day's start, so a day of 23 or 25 hours at a clock
    // change is covered whole.
    const qint64 ms = end ? date->addDays(1).startOfDay().toMSecsSinceEpoch() - 1 : start.toMSecsSinceEpoch();
    // The added 999999 nanoseconds keep in files changed within the day's last millisecond.
    return ms * kNanosPerMilli + (end ? kNanosPerMilli - 1 : 0);
}

} // namespace

std::optional<qint64> ListingFilter::sizeOf(const QString& text)
{
    QString t = text.trimmed().toUpper();
    // The "B" goes first, so "500KB" reads as "500K" and "500B" as "500".
    if (t.endsWith(QLatin1Char('B')))
        t.chop(1);
    double unit = 1.0;
    if (t.endsWith(QLatin1Char('K')))
        unit = 1024.0;
    else if (t.endsWith(QLatin1Char('M')))
        unit = 1024.0 * 1024.0;
    else if (t.endsWith(QLatin1Char('G')))
        unit = 1024.0 * 1024.0 * 1024.0;
    if (unit != 1.0)
        t.chop(1);
    // Trimming again admits "1.5 M", which gives 1.5 * 1048576 = 1572864.
    t = t.trimmed();
    // Digits with at most one decimal point: no sign, no exponent, no "inf".
    bool point = false;
    bool digit = false;
    for (QChar c : t) {
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else
            return std::nullopt;
    }
    // Stops "K" or "." alone, which pass the loop without a digit.
    if (!digit)
        return std::nullopt;
    const double bytes = std::round(t.toDouble() * unit);
    // The limit as a double rounds up to 2^63, so only a strictly smaller value can be cast
    // without overflow.
    if (!(bytes < double(std::numeric_limits<qint64>::max())))
        return std::nullopt;
    return qint64(bytes);
}

QString ListingFilter::sizeError(const QString& text)
{
    if (text.trimmed().isEmpty() || sizeOf(text))
        return QString();
    return QStringLiteral("a size is a number of bytes, or one with K, M or G (\"500K\", \"1.5M\")");
}

QString ListingFilter::dateError(const QString& text)
{
    if (text.trimmed().isEmpty() || wholeNumber(text) || dateOf(text))
        return QString();
    return QStringLiteral("a date is written yyyy-mm-dd, or as a number of days back");
}

QString ListingFilter::depthError(const QString& text)
{
    if (text.trimmed().isEmpty() || wholeNumber(text))
        return QString();
    return QStringLiteral("the depth is a number of levels below a row, 0 for all");
}

ListingFilter::ListingFilter(const ListingFilterTexts& texts, qint64 now) : m_texts(texts)
{
    for (QString pattern : patternsOf(texts.exclude)) {
        // "build/" becomes the name "build" for folders only; "/src/gen" becomes "src/gen",
        // matched on the path. The outer slashes must go before the test for onPath, or both would
        // count as paths.
        const bool foldersOnly = pattern.endsWith(QLatin1Char('/'));
        while (pattern.endsWith(QLatin1Char('/')))
            pattern.chop(1);
        while (pattern.startsWith(QLatin1Char('/')))
            pattern.remove(0, 1);
        if (pattern.isEmpty())
            continue;
        const bool onPath = pattern.contains(QLatin1Char('/'));
        m_exclude.push_back({NamePattern(pattern.toUtf8()), onPath, foldersOnly});
    }
    for (const QString& pattern : patternsOf(texts.include))
        m_include.emplace_back(pattern.toUtf8());
    m_depth = wholeNumber(texts.depth).value_or(0);
    m_minSize = sizeOf(texts.sizeFrom);
    m_maxSize = sizeOf(texts.sizeTo);
    m_modifiedFrom = momentOf(texts.modifiedFrom, now, false);
    m_modifiedTo = momentOf(texts.modifiedTo, now, true);
    // Comes last because it reads the lists and limits set above.
    m_empty = m_exclude.empty() && m_include.empty() && !texts.skipHidden && m_depth == 0 && !needsFacts();
}

bool ListingFilter::excluded(QByteArrayView name, QByteArrayView below, bool folder) const
{
    for (const Pattern& p : m_exclude) {
        if (p.foldersOnly && !folder)
            continue;
        if (p.pattern.matches(p.onPath ? below : name))
            return true;
    }
    return false;
}

bool ListingFilter::leavesOutFolder(QByteArrayView name, QByteArrayView below) const
{
    if (m_texts.skipHidden && name.startsWith('.'))
        return true;
    return excluded(name, below, true);
}

bool ListingFilter::leavesOutFile(QByteArrayView name, QByteArrayView below) const
{
    if (m_texts.skipHidden && name.startsWith('.'))
        return true;
    if (excluded(name, below, false))
        return true;
    // Exclusion has already won here; include patterns apply to files only, so folders are still
    // entered to look for matches.
    if (m_include.empty())
        return false;
    for (const NamePattern& p : m_include)
        if (p.matches(name))
            return false;
    return true;
}

bool ListingFilter::leavesOutFacts(qint64 size, qint64 modified) const
{
    // Without this, an unmeasured file's -1 would pass as smaller than the upper limit.
    if ((m_minSize || m_maxSize) && size < 0)
        return true;
    if ((m_minSize && size < *m_minSize) || (m_maxSize && size > *m_maxSize))
        return true;
    if ((m_modifiedFrom || m_modifiedTo) && size < 0)
        return true;
    // Both bounds are inclusive, as with sizes.
    return (m_modifiedFrom && modified < *m_modifiedFrom) || (m_modifiedTo && modified > *m_modifiedTo);
}
