#pragma once
// Escaping of tag values for lists that other programs read: a value put into a quoted CSV field,
// into XML or HTML text or a quoted attribute, or into a quoted JSON string stays one value there.
// JSON in HTML is JSON that can also stand inside a page's <script> element.

#include <QString>
#include <QStringList>

// The theme's choice, in the order of the "Escape values" list.
enum class Escaping { None = 0, Csv = 1, Xml = 2, Json = 3, JsonInHtml = 4 };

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
QString escapeValue(QStringView value, Escaping escaping);
