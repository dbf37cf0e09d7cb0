#include "app/PreviewWorker.h"

namespace korv {

PreviewWorker::PreviewWorker(QObject* parent)
    : QObject(parent)
{
}

PreviewWorker::~PreviewWorker() { cancel(); }

void PreviewWorker::request(Drawing drawing, Shown shown)
{
    const quint64 number = ++m_latest;
    const std::lock_guard<std::mutex> lock(m_lock);
    m_waiting = Request{number, std::move(drawing), std::move(shown)};
    if (m_serving)
        return;
    m_serving = true;
    m_thread.run([this] { serve(); });
}

void PreviewWorker::cancel()
{
    m_shown = ++m_latest;
    const std::lock_guard<std::mutex> lock(m_lock);
    m_waiting.reset();
}

void PreviewWorker::serve()
{
    for (;;) {
        Request request;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            if (!m_waiting) {
                m_serving = false;
                return;
            }
            request = std::move(*m_waiting);
            m_waiting.reset();
        }
        const platform::Image picture = request.drawing();
        // Queued to this object: dropped with it when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, number = request.number, shown = std::move(request.shown), picture] {
                if (number != m_latest)
                    return;
                m_shown = number;
                shown(picture);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace korv
