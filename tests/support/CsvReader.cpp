// A strict RFC 4180 reader.

#include "CsvReader.h"

// Reads the text in one pass, one field per round of the outer loop. What follows the field
// decides the next step: a comma leads to another field, CR LF closes the record, the end of the
// text closes the last one, and anything else gives no value.
std::optional<QList<QStringList>> readCsv(QStringView text)
{
    QList<QStringList> records;
    QStringList record;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n == 0)
        return records;
    while (true) {
        QString field;
        if (i < n && text[i] == u'"') {
            ++i;
            while (true) {
                if (i >= n)
                    return std::nullopt; // an unclosed quote
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                if (text[i] == u'"')
                    return std::nullopt; // a quote inside a plain field
                field += text[i++];
            }
        }
        record << field;
        // A text that ends with a comma gets here with an empty field, so "a," gives the two
        // fields "a" and "".
        if (i >= n) {
            records << record;
            return records;
        }
        if (text[i] == u',') {
            ++i;
            continue;
        }
        // Only CR LF ends a record.
        if (text[i] != u'\r' || i + 1 >= n || text[i + 1] != u'\n')
            return std::nullopt;
        i += 2;
        records << record;
        record.clear();
        // Stopping here keeps a final CR LF from adding an empty record.
        if (i >= n)
            return records;
    }
}
