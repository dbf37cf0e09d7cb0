#include "platform/ui/ProgressIndicator.h"

#include <algorithm>
#include <cmath>

namespace korv::platform {
namespace {

// Whole units of the bar; far beyond any range a bar shows, but inside int.
int toBarUnits(double value, bool roundUp)
{
    constexpr double limit = 1e9;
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
    m_value = m_max >= m_min ? std::clamp(value, m_min, m_max) : m_min;
    showValue();
}

void ProgressIndicator::incrementBy(double delta) { setDoubleValue(m_value + delta); }

void ProgressIndicator::showValue()
{
    // An empty range would turn the bar into a busy indicator.
    const int low = toBarUnits(m_min, false);
    setRange(low, std::max(low + 1, toBarUnits(m_max, true)));
    setValue(toBarUnits(m_value, false));
}

}  // namespace korv::platform
