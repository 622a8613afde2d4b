// The tag reference list: its rows, its tab stops and the double-click that inserts a tag.

#include "TagReferenceList.h"

#include "tags/TagExpander.h"
#include "tags/TagTable.h"

#include "mainwindow/MainControls.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextCursor>

#include <cmath>

namespace {

// A list has no tab stops of its own: this draws every piece of a row's text after a tab at the
// next stop to the right, like a list box with tab stops.
class TabStopDelegate final : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    void setStops(const QList<int>& dialogUnits) { m_stops = dialogUnits; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear(); // the style draws background, selection and focus; the text is drawn here
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        textRect.adjust(margin, 0, -margin, 0);

        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics metrics(opt.font);
        const QStringList pieces = text.split(u'\t');
        int x = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                x = nextStop(opt.font, x);
            const QRect pieceRect(textRect.left() + x, textRect.top(), std::max(0, textRect.width() - x),
                                  textRect.height());
            painter->drawText(pieceRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieces[i]);
            x += metrics.horizontalAdvance(pieces[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QFontMetrics metrics(opt.font);
        const QStringList pieces = opt.text.split(u'\t');
        int x = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                x = nextStop(opt.font, x);
            x += metrics.horizontalAdvance(pieces[i]);
        }
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        size.setWidth(std::max(size.width(), x + 2 * margin));
        return size;
    }

private:
    // The first stop right of x; past the last stop a tab is one space wide.
    int nextStop(const QFont& font, int x) const
    {
        for (const int stop : m_stops) {
            const int pixels = dialogUnitsToPixels(font, stop);
            if (pixels > x)
                return pixels;
        }
        return x + QFontMetrics(font).horizontalAdvance(u' ');
    }

    QList<int> m_stops;
};

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

} // namespace

int dialogUnitsToPixels(const QFont& font, int dialogUnits)
{
    // The average character width as dialog units have always measured it: the width of the 52
    // letters divided by 52.
    const double average = QFontMetricsF(font).horizontalAdvance(kAlphabet) / 52.0;
    return int(std::lround(dialogUnits * average / 4.0));
}

void SetTabStops(QListWidget* list, const QList<int>& dialogUnits)
{
    auto* delegate = dynamic_cast<TabStopDelegate*>(list->itemDelegate());
    if (!delegate) {
        delegate = new TabStopDelegate(list);
        list->setItemDelegate(delegate);
    }
    delegate->setStops(dialogUnits);
    list->viewport()->update();
}

TagReferenceList::TagReferenceList(MainControls& c, QObject* parent) : QObject(parent), m_c(c)
{
    connect(m_c.lvwCodes, &QListWidget::itemDoubleClicked, this, &TagReferenceList::lvwCodesDoubleClick);
    m_c.lvwCodes->installEventFilter(this);
}

bool TagReferenceList::eventFilter(QObject* watched, QEvent* event)
{
    // Enter, not the list's "activated": a style may activate an item with a single click.
    if (event->type() == QEvent::KeyPress && watched == m_c.lvwCodes) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            lvwCodesDoubleClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QStringList TagReferenceList::codeRows()
{
    return tagReferenceRows();
}

QString TagReferenceList::tagOfRow(const QString& row)
{
    // The tag stands between the leading space and the first tab; other rows hold no tab.
    const qsizetype tab = row.indexOf(u'\t');
    return tab < 1 ? QString() : row.mid(1, tab - 1);
}

void TagReferenceList::DisplayCodes()
{
    MainControls& c = m_c;
    SetTabStops(c.lvwCodes, {0, 80});
    c.lvwCodes->addItems(codeRows());

    // Filling the case list is part of building the window, not a choice of case style: it
    // stores nothing.
    const QSignalBlocker blocker(c.cboConvertCase);
    c.cboConvertCase->addItems(caseStyleNames());
    c.cboConvertCase->setCurrentIndex(0);
}

void TagReferenceList::lvwCodesDoubleClick()
{
    MainControls& c = m_c;
    const QListWidgetItem* item = c.lvwCodes->currentItem();
    if (!item)
        return;
    const QString tag = tagOfRow(item->text());
    if (tag.isEmpty())
        return;
    // In place of the selection, caret behind the tag; a change of txtBody like any other, and
    // the keyboard focus stays on the list.
    QTextCursor cursor = c.txtBody->textCursor();
    cursor.insertText(tag);
    c.txtBody->setTextCursor(cursor);
}
