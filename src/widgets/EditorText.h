#pragma once
// The text of a plain-text editor as the files and the list engine see it: CR LF line ends.

#include <QString>

class QPlainTextEdit;

// Every block separator and typed line break (Shift+Return) becomes CR LF. The raw text keeps
// characters such as the no-break space that the plain-text export would change.
QString editorTextWithCrLf(const QPlainTextEdit* editor);
