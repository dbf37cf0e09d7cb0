#pragma once

// Watches the running process while it lives: how long its event loop went at most without
// turning (a timer due every few milliseconds that fires late), and the most memory it held.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace korv::test {

class LoopWatch : public QObject {
public:
    LoopWatch();

    // The longest time between two turns of the event loop, in milliseconds.
    qint64 longestPause() const { return m_longestPause; }
    // The most memory the process held since the watch started, beyond what it held then, in bytes.
    qint64 memoryGrowth() const { return m_highestMemory - m_startMemory; }

    // The memory the process holds now (its resident set), in bytes.
    static qint64 residentMemory();

private:
    void sample();

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestPause = 0;
    qint64 m_startMemory = 0;
    qint64 m_highestMemory = 0;
};

}  // namespace korv::test
