// Editor text with CR LF line ends.

#include "EditorText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString editorTextWithCrLf(const QPlainTextEdit* editor)
{
    QString text = editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}
