#pragma once
// Every conversion of line ends in one place: the CR LF or LF that a theme's lists end their lines
// with, the CR LF that the run's templates hold, the "\n" that editors show, and the "¬" mark that
// keeps a stored value on its line.

#include <QChar>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The line end a theme writes its lists with: CR LF (a theme without the choice) or LF.
enum class LineEnd { CrLf, Lf };

namespace LineEnds {

// The line end of templates handed to the run, of Dirs.txt and of lists whose theme has no choice.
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

// The entries of "Line ends", by stored position.
const QStringList& names();
// The characters of a line end.
QStringView text(LineEnd lineEnd);
// text with every CR LF as lineEnd; a lone CR or LF stays as it is.
QString withLineEnd(QString text, LineEnd lineEnd);

} // namespace LineEnds
