// Moving a window's frame whole onto the screen nearest to it.

#include "ScreenFit.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// Brings a window's frame onto one screen: placeOnScreens does the geometry and OnScreenKeeper
// applies the result to the widget. keepOnScreen fits at once if the frame already differs from
// the inside; otherwise the keeper stays as an event filter until it does or the wait has run out,
// then queues the fit and deletes itself.
qint64 area(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

qint64 distanceSquared(const QRect& a, const QRect& b)
{
    // Edges are inclusive, so spans that touch are 1 apart and overlapping spans give 0.
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

// A window manager frames a window a moment after it is shown: until then its frame is its
// inside. Watching stops once the frame is known or after a short while.
constexpr int kFrameWaitMilliseconds = 2000;

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    void fit()
    {
        QWidget* w = m_window;
        const QRect frame = w->frameGeometry();
        const QRect inside = w->geometry();
        const QRect fitted = placeOnScreens(frame, availableScreenAreas());
        if (fitted == frame || w->isMaximized() || w->isFullScreen())
            return;
        // resize() takes the inside: a fitted frame of 800 by 600 with margins of 2 by 30 leaves
        // 798 by 570.
        const QSize margins = frame.size() - inside.size();
        const QSize size = fitted.size() - margins;
        if (size != inside.size()) {
            // The designed layout gives way only where no screen holds it.
            w->setMinimumSize(w->minimumSize().boundedTo(size));
            w->resize(size);
        }
        w->move(fitted.topLeft());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show)
            return false;
        const bool framed = m_window->frameGeometry() != m_window->geometry();
        // The deadline is looked at only when one of these events arrives; no timer fires for it.
        if (framed || m_deadline.hasExpired()) {
            // Done with this event first, so the move happens outside the window's own handling.
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    fit();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QDeadlineTimer m_deadline{kFrameWaitMilliseconds};
};

} // namespace

QRect placeOnScreens(const QRect& frame, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return frame;
    const QRect* best = nullptr;
    qint64 bestShown = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& a : areas) {
        if (a.contains(frame))
            return frame;
        const qint64 shown = area(a.intersected(frame));
        const qint64 distance = distanceSquared(a, frame);
        // Distance decides only between equal visible areas, such as several that show nothing; on
        // a full tie the earlier area stays.
        if (shown > bestShown || (shown == bestShown && distance < bestDistance)) {
            best = &a;
            bestShown = shown;
            bestDistance = distance;
        }
    }
    // Shrinking comes first, so that no clamp gets an upper limit below its lower one. A frame 500
    // wide at 1700 on an area from 0 to 1920 moves to 1420.
    QRect placed(frame.topLeft(), frame.size().boundedTo(best->size()));
    placed.moveLeft(std::clamp(placed.left(), best->left(), best->left() + best->width() - placed.width()));
    placed.moveTop(std::clamp(placed.top(), best->top(), best->top() + best->height() - placed.height()));
    return placed;
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

void keepOnScreen(QWidget* window)
{
    auto* keeper = new OnScreenKeeper(window);
    if (window->isVisible() && window->frameGeometry() != window->geometry()) {
        keeper->fit();
        // Destroying the keeper also takes its event filter off the window.
        delete keeper;
    }
}
