/*
 * Numbers each request and cancel, and keeps at most one request waiting behind the drawing in
 * hand. The queued reply starts the next request and shows its picture only when it is still the
 * latest.
 */
#include "app/PreviewWorker.h"

namespace korv {

PreviewWorker::PreviewWorker(QObject* parent)
    : QObject(parent)
{
}

PreviewWorker::~PreviewWorker() { cancel(); }

void PreviewWorker::request(Drawing drawing, Shown shown)
{
    m_waiting = Request{++m_latest, std::move(drawing), std::move(shown)};
    startWaiting();
}

void PreviewWorker::cancel()
{
    // Moving m_shown up to the new number makes pending() false, and any picture still coming back
    // no longer matches m_latest.
    m_shown = ++m_latest;
    m_waiting.reset();
}

void PreviewWorker::startWaiting()
{
    if (m_drawing || !m_waiting)
        return;
    m_drawing = true;
    m_thread.run([this, request = std::move(*m_waiting)] {
        const platform::Image picture = request.drawing();
        // Queued to this object: dropped with it when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, number = request.number, shown = request.shown, picture] {
                m_drawing = false;
                // The next request starts before the stale check, so a newer one waiting is never
                // left behind.
                startWaiting();
                if (number != m_latest)
                    return;
                m_shown = number;
                shown(picture);
            },
            Qt::QueuedConnection);
    });
    // The moved-from request still leaves the optional engaged; the reset marks nothing waiting.
    m_waiting.reset();
}

}  // namespace korv
