#pragma once
// Escaping of tag values for lists that other programs read: a value put into a quoted CSV field,
// into XML or HTML text or a quoted attribute, or into a quoted JSON string stays one value there.
// JSON in HTML is JSON that can also stand inside a page's <script> element.

#include <QString>
#include <QStringList>

// The theme's choice, in the order of the "Escape values" list.
// New entries go at the end, so that a stored position keeps its meaning.
enum class Escaping {
    None = 0,
    Csv = 1,
    Xml = 2,
    Json = 3,
    JsonInHtml = 4,
    Markdown = 5,
    M3u = 6,
    SpreadsheetCsv = 7,
};

// The entries of the "Escape values" list, in their stored positions.
const QStringList& escapingNames();
// The escaping of an entry of that list; any other text is no escaping.
Escaping escapingNamed(QStringView entry);

// The value as it goes into a list of that kind. Every escaping also gives well-formed Unicode: a
// lone surrogate (what an undecodable name can leave) becomes U+FFFD.
//   Csv:  every '"' doubled, for a field the template quotes.
//   Xml:  & < > " ' and tab, LF, CR as character references; characters that XML 1.0 does not
//         allow become U+FFFD.
//   Json: '"', '\' and U+0000..U+001F escaped, for a string the template quotes.
//   JsonInHtml: as Json, and '<', '>', '&', U+2028 and U+2029 as \u escapes, so that no value
//         ends a script element, opens a comment or breaks a script parser that takes those two
//         as line ends; the string reads back the same.
//   Markdown: the value reads as plain text wherever it stands in a line: \ ` * _ [ ] < > & ~ |
//         behind a backslash everywhere; at the value's start also what opens a block (# + - = .
//         and the "." or ")" after leading digits), and a leading space or tab as a numeric
//         character reference; the other control characters (LF, CR) as such references too.
//   M3u:  control characters become spaces, so a value never splits an entry; a path tag whose
//         path would not stand on a line of its own as it is becomes a URL (m3uPath).
//   SpreadsheetCsv: as Csv, and an apostrophe before a value that a spreadsheet would read as a
//         formula (one beginning with = + - @, tab or CR, or their full-width forms).
QString escapeValue(QStringView value, Escaping escaping);

// A path for an M3U entry from the file system's bytes: as it is when it is valid UTF-8 without
// control characters and does not begin with "#"; else percent-encoded, every byte but the
// unreserved ones and "/", as a file:// URL when absolute and a relative URL otherwise.
QString m3uPath(const QByteArray& path);
