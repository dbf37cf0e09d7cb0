#include "LoopWatch.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>

namespace korv::test {

LoopWatch::LoopWatch()
    : m_startMemory(residentMemory())
    , m_highestMemory(m_startMemory)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &LoopWatch::sample);
    m_sinceLast.start();
    m_timer.start();
}

qint64 LoopWatch::residentMemory()
{
    // statm: total and resident pages first.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

void LoopWatch::sample()
{
    m_longestPause = std::max(m_longestPause, m_sinceLast.restart());
    m_highestMemory = std::max(m_highestMemory, residentMemory());
}

}  // namespace korv::test
