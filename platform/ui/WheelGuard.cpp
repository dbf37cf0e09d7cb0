#include "platform/ui/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace korv::platform {
namespace {

bool changesWithWheel(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QTabBar*>(widget)
           // A scroll bar is for scrolling; the sliders beside it hold values.
           || (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

void guardOne(QWidget* control, QObject* filter)
{
    // Removing first keeps a control from being filtered twice.
    control->removeEventFilter(filter);
    control->installEventFilter(filter);
    // A tab bar keeps its own policy (reached by Tab): clicking a tab chooses it anyway.
    if (!qobject_cast<QTabBar*>(control) && control->focusPolicy() != Qt::NoFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace

WheelGuard& WheelGuard::instance()
{
    static WheelGuard* guard = new WheelGuard(qApp);
    return *guard;
}

void WheelGuard::guard(QWidget* root)
{
    if (!root)
        return;
    QObject* filter = &instance();
    if (changesWithWheel(root))
        guardOne(root, filter);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (changesWithWheel(child))
            guardOne(child, filter);
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->hasFocus())
        return false;
    // The wheel goes to the scroll area the control lies in, as if the control were not there.
    auto* wheel = static_cast<QWheelEvent*>(event);
    for (QWidget* above = control->parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(above);
        if (!area)
            continue;
        QWidget* viewport = area->viewport();
        const QPointF position = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent passed(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                           wheel->source());
        QCoreApplication::sendEvent(viewport, &passed);
        break;
    }
    wheel->accept();
    return true;
}

}  // namespace korv::platform
