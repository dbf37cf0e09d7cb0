#include "platform/ui/AnswerQueue.h"

#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace korv::platform {

AnswerQueue::AnswerQueue(QWidget* window)
    : QObject(window)
{ }

AnswerQueue* AnswerQueue::of(QWidget* window)
{
    QWidget* host = window ? window->window() : nullptr;
    if (!host)
        return nullptr;
    for (QObject* child : host->children())
        if (auto* queue = dynamic_cast<AnswerQueue*>(child))
            return queue;
    return new AnswerQueue(host);
}

void AnswerQueue::add(QDialog* sheet, Show show)
{
    if (!sheet || !show)
        return;
    m_waiting << Waiting{sheet, std::move(show)};
    next();
}

QDialog* AnswerQueue::shown() const { return m_shown && m_shown->isVisible() ? m_shown.data() : nullptr; }

void AnswerQueue::next()
{
    while (!shown() && !m_waiting.isEmpty()) {
        if (!m_waiting.first().sheet) {
            m_waiting.removeFirst();
            continue;
        }
        QDialog* sheet = m_waiting.first().sheet;
        if (sheet->isVisible()) {
            // Shown by another road: the answer waits until it has ended.
            m_shown = sheet;
        } else {
            const Waiting answer = m_waiting.takeFirst();
            answer.show();
            if (!sheet->isVisible())
                continue;
            m_shown = sheet;
        }
        // Once the sheet is gone, however it went, and its own completion has run, the next
        // answer comes.
        sheet->installEventFilter(this);
    }
}

bool AnswerQueue::eventFilter(QObject* watched, QEvent* event)
{
    // A sheet hidden with its minimised window comes back with it: only a closed one has ended.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == m_shown) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &AnswerQueue::next, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace korv::platform
