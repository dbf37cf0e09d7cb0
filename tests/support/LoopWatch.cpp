/*
 * Measures how late the event loop of the thread that made the watch takes a posted event, and how
 * high resident memory climbs. A prober thread wakes every 5 ms, posts a Probe stamped with the
 * loop thread's processor clock, and raises the memory peak. event(), run on the loop thread,
 * subtracts that stamp from the clock's present reading and raises the longest pause. The
 * destructor stops and joins the prober before the members go.
 */
#include "LoopWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace korv::test {
namespace {

const QEvent::Type kProbe = QEvent::Type(QEvent::registerEventType());

// Posted by the watch's thread with the loop thread's processor time at that moment.
class Probe : public QEvent {
public:
    explicit Probe(qint64 posted)
        : QEvent(kProbe)
        , posted(posted)
    { }
    const qint64 posted;
};

void raise(std::atomic<qint64>& highest, qint64 value)
{
    qint64 known = highest.load();
    // A lock-free maximum: on failure compare_exchange_weak reloads known, so the loop ends once
    // value is no longer higher or the store succeeds.
    while (value > known && !highest.compare_exchange_weak(known, value)) { }
}

}  // namespace

LoopWatch::LoopWatch()
    : m_startMemory(residentMemory())
    , m_highestMemory(m_startMemory)
{
    // The clock belongs to the constructing thread, so the watch must be made on the thread whose
    // loop it watches.
    pthread_getcpuclockid(pthread_self(), &m_loopClock);
    m_prober = std::thread([this] {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            QCoreApplication::postEvent(this, new Probe(loopThreadTime()));
            raise(m_highestMemory, residentMemory());
        }
    });
}

LoopWatch::~LoopWatch()
{
    m_stop = true;
    m_prober.join();
}

qint64 LoopWatch::loopThreadTime() const
{
    timespec now{};
    ::clock_gettime(m_loopClock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool LoopWatch::event(QEvent* event)
{
    if (event->type() != kProbe)
        return QObject::event(event);
    // Posted at 2,000,000 ns and taken at 9,000,000 ns of the thread's processor time gives a
    // pause of 7,000,000 ns, 7 ms.
    raise(m_longestPause, loopThreadTime() - static_cast<Probe*>(event)->posted);
    return true;
}

qint64 LoopWatch::residentMemory()
{
    // statm: total and resident pages first.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    // The second field is resident pages; 1000 pages of 4096 bytes give 4,096,000 bytes. The
    // answer is 0 when the file cannot be read.
    return pages.size() > 1 ? pages.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

bool LoopWatch::runUntil(const std::function<bool()>& done, int timeout)
{
    QEventLoop loop;
    QTimer poll;
    // done is asked every 10 ms inside the loop; the single shot ends the loop at timeout either
    // way.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
    return done();
}

}  // namespace korv::test
