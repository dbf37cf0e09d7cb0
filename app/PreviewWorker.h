#pragma once

#include "app/WorkerThreads.h"
#include "platform/graphics/Image.h"

#include <QObject>

#include <functional>
#include <optional>

namespace korv {

// Live-preview pictures whose cost grows with what a photo puts into them (a text watermark's
// placeholders, a photo's decode), drawn on a thread of their own, so that the window never waits
// for one. One is drawn at a time: a request made meanwhile waits, and a newer request takes the
// place of a waiting one. The next drawing starts on this object's thread once the one in hand
// came back, so a cancel() or the destructor always finds a waiting request still waiting. A
// picture is handed back on this object's thread by a queued call, and only when no newer request
// and no cancel() came after its own; others are dropped. The drawings read no control and touch
// no widget.
class PreviewWorker : public QObject {
public:
    using Drawing = std::function<platform::Image()>;
    using Shown = std::function<void(const platform::Image& picture)>;

    explicit PreviewWorker(QObject* parent = nullptr);
    // Drops what waits and lets the drawing in hand end; its picture is not shown.
    ~PreviewWorker() override;
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // Draws off this thread; shown gets the picture on this thread unless a newer request or a
    // cancel() came before it.
    void request(Drawing drawing, Shown shown);
    // No picture requested so far is shown.
    void cancel();
    // Whether the picture of the latest request is still to be shown.
    bool pending() const { return m_shown != m_latest; }

private:
    struct Request {
        quint64 number = 0;
        Drawing drawing;
        Shown shown;
    };
    // Hands the waiting request to the thread when no drawing is in hand.
    void startWaiting();

    // Numbers of requests and cancels; like every member here, this thread's alone.
    quint64 m_latest = 0;
    quint64 m_shown = 0;
    std::optional<Request> m_waiting;
    bool m_drawing = false;
    // Last, so that it ends its thread before the members above go.
    WorkerThreads m_thread;
};

}  // namespace korv
