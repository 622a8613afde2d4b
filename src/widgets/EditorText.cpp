// Editor text with CR LF line ends.

#include "EditorText.h"

#include "text/LineEnds.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString editorTextWithCrLf(const QPlainTextEdit* editor)
{
    return LineEnds::editorRawToCrLf(editor->document()->toRawText());
}
