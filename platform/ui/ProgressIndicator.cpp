/*
 * Keeps the bar's range and value as doubles and maps them to QProgressBar's whole units.
 * ProgressSteps drives a bar through start, advance or advanceTo, and stop. Each move calls
 * RunLoop::spin with m_spinBefore before it, and with m_spinAfter after it when that is positive,
 * and repaints the bar in between.
 */
#include "platform/ui/ProgressIndicator.h"

#include "platform/ui/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace korv::platform {
namespace {

// Whole units of the bar; far beyond any range a bar shows, but inside int.
int toBarUnits(double value, bool roundUp)
{
    constexpr double limit = 1e9;
    // Clamps before the cast, so huge values and infinities never overflow int.
    return static_cast<int>(std::clamp(roundUp ? std::ceil(value) : std::floor(value), -limit, limit));
}

}  // namespace

ProgressIndicator::ProgressIndicator(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    showValue();
}

void ProgressIndicator::setMinValue(double value)
{
    if (std::isnan(value))
        return;
    m_min = value;
    // The current value is clamped again against the new bound.
    setDoubleValue(m_value);
}

void ProgressIndicator::setMaxValue(double value)
{
    if (std::isnan(value))
        return;
    m_max = value;
    setDoubleValue(m_value);
}

void ProgressIndicator::setDoubleValue(double value)
{
    if (std::isnan(value))
        return;
    // An inverted range pins the value at min: with min 5 and max 3 the value is 5.
    m_value = m_max >= m_min ? std::clamp(value, m_min, m_max) : m_min;
    showValue();
}

void ProgressIndicator::incrementBy(double delta) { setDoubleValue(m_value + delta); }

void ProgressIndicator::showValue()
{
    // An empty range would turn the bar into a busy indicator.
    const int low = toBarUnits(m_min, false);
    // Example: min 0.4 and max 0.6 give the range 0 to 1; min and max both 2 give 2 to 3. The
    // value is always rounded down.
    setRange(low, std::max(low + 1, toBarUnits(m_max, true)));
    setValue(toBarUnits(m_value, false));
}

void ProgressSteps::start(ProgressIndicator* bar) const
{
    if (!bar)
        return;
    bar->setMinValue(0);
    bar->setMaxValue(m_maximum);
    bar->show();
    bar->setDoubleValue(0);
}

void ProgressSteps::advance(ProgressIndicator* bar, double step) const
{
    moveBar(bar, [step](ProgressIndicator& shown) { shown.incrementBy(step); });
}

void ProgressSteps::advanceTo(ProgressIndicator* bar, qsizetype done, qsizetype count) const
{
    const double value = valueAfter(done, count);
    moveBar(bar, [value](ProgressIndicator& shown) { shown.setDoubleValue(value); });
}

double ProgressSteps::valueAfter(qsizetype done, qsizetype count) const
{
    // A count of 0 or less gives 0. With m_maximum 100, done 3 and count 4, the value is 75.
    return count > 0 ? m_maximum * double(done) / double(count) : 0.0;
}

void ProgressSteps::moveBar(ProgressIndicator* bar, const std::function<void(ProgressIndicator&)>& move) const
{
    RunLoop::spin(m_spinBefore);
    if (bar) {
        move(*bar);
        // repaint paints the bar at once instead of waiting for a scheduled update.
        bar->repaint();
    }
    if (m_spinAfter > 0)
        RunLoop::spin(m_spinAfter);
}

void ProgressSteps::stop(ProgressIndicator* bar) const
{
    if (!bar)
        return;
    bar->hide();
    // The value is reset after hiding, so the bar shows empty the next time it appears.
    bar->setDoubleValue(0);
}

}  // namespace korv::platform
