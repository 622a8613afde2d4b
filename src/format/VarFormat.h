#pragma once
// The format-string language of user-defined number, date and time formats: "0", "#", ",", ".",
// "%", "E+"/"E-", sections separated by ";", quoted and escaped literals, date and time codes and
// the named formats. Separators and month and day names come from QLocale().

#include <QDateTime>
#include <QString>

#include <memory>

// A format string parsed once; cheap to apply many times and cheap to copy (the parsed form is shared).
// Each section decides on its own whether it is a number format or a date format: a section with a
// digit placeholder ("0" or "#") is a number format, otherwise one with a date or time code is a date
// format. A number given to a date format is read as a date serial (days since 30 December 1899, the
// fraction being the time of day); a date given to a number format is formatted as its serial.
class FormatString {
public:
    FormatString();
    explicit FormatString(const QString& format);
    ~FormatString();
    FormatString(const FormatString&);
    FormatString& operator=(const FormatString&);

    const QString& source() const;
    // Formats a number (rounding half away from zero). NaN gives "NaN", infinities "Infinity" and
    // "-Infinity".
    QString number(double value) const;
    // Formats a date and time. A date of 30 December 1899 is the zero date of a time of day.
    // Milliseconds are dropped; an invalid value counts as the zero date at midnight.
    QString dateTime(const QDateTime& value) const;
    // Formats a calendar date and a time of day, which belong to no time zone: every date has
    // them, also a day whose local midnight does not exist. An invalid date counts as the zero
    // date, an invalid time as midnight.
    QString dateTime(QDate date, QTime time) const;

private:
    struct Compiled;
    QString m_source;
    std::shared_ptr<const Compiled> m_compiled;
};

// One-off helpers.
QString formatNumber(double value, const QString& format);
QString formatDateTime(const QDateTime& value, const QString& format);

// Keeps the last parsed format and parses again only when the text changes.
class FormatCache {
public:
    const FormatString& get(const QString& format)
    {
        if (!m_valid || format != m_format.source()) {
            m_format = FormatString(format);
            m_valid = true;
        }
        return m_format;
    }

private:
    FormatString m_format;
    bool m_valid = false;
};
