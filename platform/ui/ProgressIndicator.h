#pragma once

#include <QProgressBar>

namespace korv::platform {

// A determinate progress bar whose range and value are doubles, so that fractional steps
// add up (three steps of 333.33 reach 999.99, not 999). The bar shows the value rounded down
// to whole units; read the value with doubleValue(), not QProgressBar::value().
class ProgressIndicator : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double doubleValue READ doubleValue WRITE setDoubleValue)

public:
    explicit ProgressIndicator(QWidget* parent = nullptr);

    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    double doubleValue() const { return m_value; }

    void setMinValue(double value);
    void setMaxValue(double value);
    // The value is kept within the range.
    void setDoubleValue(double value);
    void incrementBy(double delta);

private:
    void showValue();

    double m_min = 0.0;
    double m_max = 100.0;
    double m_value = 0.0;
};

}  // namespace korv::platform
