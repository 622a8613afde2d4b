// The status line's label: long texts elided in the middle, the whole text as a tooltip.

#include "StatusLabel.h"

#include "widgets/PlainText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

StatusLabel::StatusLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // A file name such as "<b>x.txt" is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
}

QString StatusLabel::shownText() const
{
    // The middle goes: a status line names what happened at its start and why at its end.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle,
                                    contentsRect().width() - 2 * std::max(0, indent()));
}

bool StatusLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && isElided()) {
        // The whole line, names in it included, as the plain text it is.
        showPlainTextToolTip(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void StatusLabel::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(std::max(0, indent()), 0, -std::max(0, indent()), 0);
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
