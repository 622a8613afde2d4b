#pragma once
// A strict CSV reader after RFC 4180, for reading lists back in tests: records end with CR LF, a
// field is either plain (no quote, comma, CR or LF) or quoted with every inner quote doubled.

#include <QList>
#include <QStringList>
#include <optional>

// The records of text, or no value when it is not well-formed CSV. The last record may lack its
// CR LF; an empty text holds no record.
std::optional<QList<QStringList>> readCsv(QStringView text);
