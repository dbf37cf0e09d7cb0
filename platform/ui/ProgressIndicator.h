#pragma once

#include <QProgressBar>

#include <functional>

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

// How a class that runs a loop of its own drives its bar: start at 0 of its range, advance by
// a step while the event loop turns for a moment around it, so that the window paints and
// takes input while the work runs on the main thread, and stop. Each class keeps its own range
// and spin times. Every call takes a possibly null bar; a step turns the event loop without
// one as well.
class ProgressSteps {
public:
    constexpr ProgressSteps(double maximum, double spinBefore, double spinAfter)
        : m_maximum(maximum)
        , m_spinBefore(spinBefore)
        , m_spinAfter(spinAfter)
    {
    }

    // Range 0 to the maximum, shown, at 0.
    void start(ProgressIndicator* bar) const;
    // The event loop turns for the time before, the bar moves on by the step and paints at
    // once, then the loop turns for the time after (not at all when that is 0).
    void advance(ProgressIndicator* bar, double step) const;
    // As advance(), with the bar set to where done of count items put it.
    void advanceTo(ProgressIndicator* bar, qsizetype done, qsizetype count) const;
    // Where done of count items put the bar: the maximum exactly after the last one, whatever
    // the count. Equal fractional steps added up can end a hair short of it, which the bar
    // shows a unit short; 0 when there is nothing to count.
    double valueAfter(qsizetype done, qsizetype count) const;
    // Hidden and back at 0.
    void stop(ProgressIndicator* bar) const;

private:
    void moveBar(ProgressIndicator* bar, const std::function<void(ProgressIndicator&)>& move) const;

    double m_maximum;
    double m_spinBefore;
    double m_spinAfter;
};

}  // namespace korv::platform
