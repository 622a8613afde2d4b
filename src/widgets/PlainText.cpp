// Tooltips shown as plain text.

#include "PlainText.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

void showPlainTextToolTip(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    // Rich text that says exactly the plain text, as the tooltip label takes it either way.
    QToolTip::showText(globalPos, Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), widget);
}

bool showToolTipAsPlainText(QWidget* widget, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const QString text = widget->toolTip();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    showPlainTextToolTip(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
    return true;
}
