#pragma once

#include <QObject>

class QWidget;

namespace korv::platform {

// Keeps the mouse wheel from changing values by accident. A pop-up, number field, slider or
// tab bar under the guard changes with the wheel only while it has keyboard focus; otherwise
// the wheel scrolls the nearest scroll area around it (an option panel that scrolls), or
// nothing. Guarded controls take focus by click or Tab, never by the wheel.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    // Guards every such control inside root (root included). Guarding twice changes nothing.
    static void guard(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static WheelGuard& instance();
};

}  // namespace korv::platform
