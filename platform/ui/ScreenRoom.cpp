#include "platform/ui/ScreenRoom.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace korv::platform {
namespace {

// The frame as Qt knows it now: none before the window manager has told it.
QMargins reportedFrame(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect availableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The start of the place, at most `last`, and never before `first`.
int within(int at, int first, int last) { return std::max(first, std::min(at, last)); }

// Watches a window for the frame its window manager reports: the window is told by a move (its
// contents go inside the frame) or a resize once the frame is known.
class FrameWatch final : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void()> place)
        : QObject(window)
        , m_window(window)
        , m_place(std::move(place))
        , m_frame(reportedFrame(window))
    {
        window->installEventFilter(this);
    }

    void setPlace(std::function<void()> place) { m_place = std::move(place); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && m_window->isVisible()
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            const QMargins frame = reportedFrame(m_window);
            if (frame != m_frame) {
                m_frame = frame;
                if (m_place)
                    m_place();
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_place;
    QMargins m_frame;
};

}  // namespace

QMargins frameOf(const QWidget* window)
{
    const QMargins frame = window ? reportedFrame(window) : QMargins();
    return frame.isNull() ? kFrameAllowance : frame;
}

QSize roomOnScreen(const QWidget* window)
{
    const QRect area = window ? availableArea(window) : QRect();
    const QMargins frame = frameOf(window);
    return area.size().shrunkBy(frame).expandedTo(QSize(0, 0));
}

namespace {

// The place nearest `at` where the window, frame included, lies within the available area; a
// window larger than the area at the area's top left.
QPoint nearestWithin(const QWidget* window, QPoint at)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return at;
    const QSize outer = window->size().grownBy(frameOf(window));
    return {within(at.x(), area.left(), area.left() + area.width() - outer.width()),
            within(at.y(), area.top(), area.top() + area.height() - outer.height())};
}

}  // namespace

void keepOnScreen(QWidget* window)
{
    if (!window)
        return;
    // A shown window is placed by its frame, one not yet shown by its contents' corner.
    const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
    const QPoint kept = nearestWithin(window, at);
    // A window within the area is left where it is: moving it to the place Qt last heard of would
    // hold it there over the place the window manager is giving it.
    if (kept != at)
        window->move(kept);
}

void placeOnScreen(QWidget* window, QPoint place)
{
    if (!window)
        return;
    const QPoint kept = nearestWithin(window, place);
    if (kept != window->frameGeometry().topLeft())
        window->move(kept);
}

void placeAgainWhenFramed(QWidget* window, std::function<void()> place)
{
    if (!window)
        return;
    for (QObject* child : window->children())
        if (auto* watch = dynamic_cast<FrameWatch*>(child)) {
            watch->setPlace(std::move(place));
            return;
        }
    new FrameWatch(window, std::move(place));
}

}  // namespace korv::platform
