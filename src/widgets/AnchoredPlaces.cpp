// Placing anchored controls again whenever their parent changes size.

#include "AnchoredPlaces.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// An edge's part of the growth, rounded to whole pixels; growth is negative when the parent is
// smaller than designed.
int share(float part, int growth)
{
    return int(std::lround(part * float(growth)));
}
} // namespace

// Moves nothing by itself: place() and later resizes use the size, so it should be set before the
// children are placed.
void AnchoredPlaces::setDesignedSize(QWidget* parent, QSize designed)
{
    m_designedSizes.insert(parent, designed);
    watch(parent);
}

void AnchoredPlaces::growWith(QWidget* parent, QWidget* source)
{
    m_sources.insert(parent, source);
    watch(parent);
}

void AnchoredPlaces::place(QWidget* widget, QRect designed, Anchor anchor)
{
    m_items.push_back({widget, designed, anchor});
    // A placed widget can be the parent of other placed ones, whose growth is then measured from
    // this size.
    m_designedSizes.insert(widget, designed.size());
    if (QWidget* parent = widget->parentWidget())
        watch(parent);
    widget->setGeometry(placeFor(widget));
}

QSize AnchoredPlaces::growthOf(const QWidget* parent) const
{
    // A parent without a source of its own is measured by itself. Without a designed size there is
    // no growth, and children keep their designed places.
    const QWidget* source = m_sources.value(parent, const_cast<QWidget*>(parent));
    const auto designed = m_designedSizes.constFind(source);
    if (designed == m_designedSizes.cend())
        return QSize(0, 0);
    return source->size() - *designed;
}

QRect AnchoredPlaces::placeFor(const QWidget* widget) const
{
    for (const Item& item : m_items) {
        if (item.widget != widget)
            continue;
        const QSize growth = growthOf(widget->parentWidget());
        const QRect& d = item.designed;
        const Anchor& a = item.anchor;
        const int left = d.left() + share(a.left, growth.width());
        const int top = d.top() + share(a.top, growth.height());
        // QRect::right() is one less than left plus width, so the edge is computed here. Left 10,
        // width 100, anchors 0 and 1 and a growth of 50 give edges 10 and 160, a width of 150.
        const int right = d.left() + d.width() + share(a.right, growth.width());
        const int bottom = d.top() + d.height() + share(a.bottom, growth.height());
        return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    }
    return widget->geometry();
}

void AnchoredPlaces::watch(QWidget* parent)
{
    if (m_watched.contains(parent))
        return;
    m_watched.insert(parent, true);
    parent->installEventFilter(this);
}

void AnchoredPlaces::placeChildrenOf(const QWidget* parent)
{
    for (const Item& item : m_items)
        if (item.widget && item.widget->parentWidget() == parent)
            item.widget->setGeometry(placeFor(item.widget));
}

bool AnchoredPlaces::eventFilter(QObject* watched, QEvent* event)
{
    // Resizing a child that is itself watched brings its own Resize event here, so nested
    // placements follow from the outside in.
    if (event->type() == QEvent::Resize && watched->isWidgetType())
        placeChildrenOf(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
