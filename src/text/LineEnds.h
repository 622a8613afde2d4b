#pragma once
// Every conversion of line ends in one place: the CR LF that lists and the run's templates hold,
// the "\n" that editors show, and the "¬" mark that keeps a stored value on its line.

#include <QChar>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace LineEnds {

// The line end of lists, templates handed to the run and Dirs.txt.
inline constexpr QLatin1StringView kCrLf("\r\n");
// "¬": a line break inside a stored value, whose file keeps one value per line.
inline constexpr QChar kStoredMark(0x00AC);

// Every line break (CR LF, a lone CR or LF) as CR LF.
QString toCrLf(QString text);
// Every line break (CR LF, a lone CR or LF) as "\n", as a plain-text editor holds it.
QString toLf(QString text);
// Only every CR LF as "\n": a lone CR stays where it is (a list shown as it was written).
QString crLfToLf(QString text);
// The raw text of a plain-text editor (QTextDocument::toRawText) with CR LF line ends: every
// block separator and typed line break (Shift+Return) becomes CR LF.
QString editorRawToCrLf(QString raw);

// A text as it is stored: every line break (CR LF, a lone CR, a lone LF) becomes one "¬".
QString toStored(QStringView text);
// A stored text as it is used: every "¬" becomes lineBreak.
QString fromStored(QStringView stored, QStringView lineBreak);

} // namespace LineEnds
