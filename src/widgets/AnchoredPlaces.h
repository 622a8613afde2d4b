#pragma once
// Controls placed at designed pixel places that follow their parent's growth: each edge moves by
// its share of how much wider or taller the parent is than designed, as a form's resize handler
// would move it.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// The share of the parent's growth that moves each edge: 0 keeps the edge where it was
// designed, 1 keeps its distance from the parent's right (or bottom) edge.
struct Anchor {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

namespace Anchors {
inline constexpr Anchor Fixed{0, 0, 0, 0};
// Keeps its distance from the right edge (a button beside a stretching box).
inline constexpr Anchor Right{1, 0, 1, 0};
// Keeps its distance from the bottom edge (a row of buttons below a list).
inline constexpr Anchor Bottom{0, 1, 0, 1};
inline constexpr Anchor BottomRight{1, 1, 1, 1};
// Takes the width the parent gains.
inline constexpr Anchor Wide{0, 0, 1, 0};
// Takes the width, at the bottom edge.
inline constexpr Anchor WideBottom{0, 1, 1, 1};
// Takes the height the parent gains.
inline constexpr Anchor Tall{0, 0, 0, 1};
// Takes width and height.
inline constexpr Anchor Grow{0, 0, 1, 1};
} // namespace Anchors

class AnchoredPlaces : public QObject {
public:
    explicit AnchoredPlaces(QObject* owner) : QObject(owner) {}

    // The parent's size at which its children stand at their designed places. A parent placed
    // here itself is designed at its own place's size.
    void setDesignedSize(QWidget* parent, QSize designed);
    // The parent grows as source does (a tab page grows with its tab control).
    void growWith(QWidget* parent, QWidget* source);
    // Places widget at designed now, and again whenever its parent changes size.
    void place(QWidget* widget, QRect designed, Anchor anchor);

    // The place widget has for its parent's current size.
    QRect placeFor(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect designed;
        Anchor anchor;
    };
    // How much larger than designed the parent is now.
    QSize growthOf(const QWidget* parent) const;
    void watch(QWidget* parent);
    void placeChildrenOf(const QWidget* parent);

    std::vector<Item> m_items;
    QHash<const QWidget*, QSize> m_designedSizes;
    QHash<const QWidget*, QWidget*> m_sources;
    QHash<const QWidget*, bool> m_watched;
};
