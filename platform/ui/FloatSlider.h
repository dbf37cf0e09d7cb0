#pragma once

#include <QSlider>

namespace korv::platform {

// A slider whose range and value are doubles (0 to 1 for a strength, for example). The
// double value is a scale laid over the slider's whole positions: minValue() sits at
// minimum(), maxValue() at maximum(), and a position between them stands for the value in
// proportion. Read and set it with doubleValue() and setDoubleValue() (or the Controls
// readers floatValue, doubleValue and their setters), not with value().
//
// A value set from code is kept as given (0.37 reads back as 0.37), while the knob shows the
// nearest position. A person's move sets the value of the new position; the slider's own
// actionTriggered handler takes it before any handler connected later runs, so an action
// connected to actionTriggered already reads the new value. A value set from code sends
// neither sliderMoved nor actionTriggered.
class FloatSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double doubleValue READ doubleValue WRITE setDoubleValue)

public:
    // Positions across the range, fine enough for any strength a person sets by hand.
    static constexpr int positions = 1000;

    explicit FloatSlider(QWidget* parent = nullptr);

    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    double doubleValue() const { return m_value; }

    // The value is kept within the range; NaN is ignored. A maximum below the minimum holds
    // the value at the minimum.
    void setMinValue(double value);
    void setMaxValue(double value);
    void setDoubleValue(double value);

private:
    double valueAt(int position) const;
    int positionOf(double value) const;
    void showValue();
    void takePosition(int position);

    double m_min = 0.0;
    double m_max = 1.0;
    double m_value = 0.0;
    bool m_showing = false;
};

}  // namespace korv::platform
