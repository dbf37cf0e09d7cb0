#include "platform/ui/RunLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace korv::platform {

void RunLoop::spin(double seconds)
{
    if (!QCoreApplication::instance())
        return;
    if (!(seconds > 0.0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Intervals beyond a day are not what a progress step asks for; a day keeps the
    // millisecond count inside int.
    const double milliseconds = std::min(seconds * 1000.0, 86'400'000.0);
    const QDeadlineTimer deadline(static_cast<qint64>(std::ceil(milliseconds)), Qt::PreciseTimer);
    // The timer wakes the wait below when no other event comes before the deadline.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(deadline.remainingTime()));
    // What waits is handled at least once, also when a busy machine let the deadline pass
    // before the first turn.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!wake.isActive() && !deadline.hasExpired())
            wake.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    } while (!deadline.hasExpired());
}

}  // namespace korv::platform
