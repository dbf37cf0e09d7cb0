#include "platform/ui/FloatSlider.h"

#include <algorithm>
#include <cmath>

namespace korv::platform {

FloatSlider::FloatSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, positions);
    setSingleStep(positions / 100);
    setPageStep(positions / 10);
    // A person's move: the position is already the new one when actionTriggered goes out.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { takePosition(sliderPosition()); });
    // Code that moves the knob by whole positions moves the value with it.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int position) {
        if (!m_showing)
            takePosition(position);
    });
    // A form that changes the positions keeps the value where it is.
    connect(this, &QAbstractSlider::rangeChanged, this, [this] { showValue(); });
    showValue();
}

void FloatSlider::setMinValue(double value)
{
    if (std::isnan(value))
        return;
    m_min = value;
    setDoubleValue(m_value);
}

void FloatSlider::setMaxValue(double value)
{
    if (std::isnan(value))
        return;
    m_max = value;
    setDoubleValue(m_value);
}

void FloatSlider::setDoubleValue(double value)
{
    if (std::isnan(value))
        return;
    m_value = m_max >= m_min ? std::clamp(value, m_min, m_max) : m_min;
    showValue();
}

double FloatSlider::valueAt(int position) const
{
    const int span = maximum() - minimum();
    if (span <= 0 || m_max <= m_min)
        return m_min;
    const double fraction = static_cast<double>(position - minimum()) / span;
    return m_min + fraction * (m_max - m_min);
}

int FloatSlider::positionOf(double value) const
{
    const int span = maximum() - minimum();
    if (span <= 0 || m_max <= m_min)
        return minimum();
    const double fraction = std::clamp((value - m_min) / (m_max - m_min), 0.0, 1.0);
    return minimum() + static_cast<int>(std::lround(fraction * span));
}

void FloatSlider::showValue()
{
    m_showing = true;
    setValue(positionOf(m_value));
    m_showing = false;
}

void FloatSlider::takePosition(int position)
{
    // The value of the position the knob shows stays exact; a new position sets a new value.
    if (position != positionOf(m_value))
        m_value = valueAt(position);
}

}  // namespace korv::platform
