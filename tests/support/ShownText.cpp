// The text a label shows, markup rendered.

#include "ShownText.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

// Gives the text that a label or tooltip displays: markup is rendered through a QTextDocument, and
// the visible tooltip is looked up among the application's top-level widgets.
QString shownText(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

QLabel* shownToolTip()
{
    // Qt names its own tooltip label this way; the visibility test passes over one that is already
    // hidden.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    return nullptr;
}
