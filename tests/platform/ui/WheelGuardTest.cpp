// The wheel over a control of a scrolling panel scrolls the panel; it changes the control's
// value only while the control has keyboard focus.
#include "platform/ui/PanelContainer.h"
#include "platform/ui/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace korv::platform;

namespace {

// One notch of the wheel turned towards the person (down the page) over the middle of widget.
void turnWheelOver(QWidget* widget)
{
    // The point is in the widget's own coordinates and the global position is mapped from it, so
    // both agree. A y delta of -120 is one standard notch, turned downward.
    const QPointF middle = QRectF(widget->rect()).center();
    QWheelEvent wheel(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the caller can check the value and the scroll bar as soon as
    // this returns.
    QApplication::sendEvent(widget, &wheel);
}

// A panel much taller than its container, with a control of each kind near its top.
struct ScrollingPanel {
    ScrollingPanel()
    {
        // Adding each control to the layout makes the panel its parent, so the pointers kept below
        // stay valid as long as the panel lives inside the container.
        auto* panel = new QWidget;
        auto* layout = new QVBoxLayout(panel);
        popUp = new QComboBox;
        popUp->addItems({QStringLiteral("None"), QStringLiteral("Emboss"), QStringLiteral("Glow")});
        number = new QSpinBox;
        // The spin box starts at 28 and the slider at 50, so a wheel notch either way gives a
        // value that differs from the start.
        number->setValue(28);
        slider = new QSlider(Qt::Horizontal);
        slider->setValue(50);
        tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Text"));
        tabs->addTab(QStringLiteral("Image"));
        for (QWidget* control : {static_cast<QWidget*>(popUp), static_cast<QWidget*>(number),
                                 static_cast<QWidget*>(slider), static_cast<QWidget*>(tabs)})
            layout->addWidget(control);
        // The 2000-pixel spacing makes the panel far taller than the 200-pixel-high container. The
        // vertical scroll bar can then move, and any scroll shows as a value above its starting 0.
        layout->addSpacing(2000);
        container.resize(300, 200);
        container.placePanel(panel);
        container.show();
        // Lets the show and the layout settle before the scroll bar is looked up and before a test
        // sends a wheel event.
        QApplication::processEvents();
        // The tests read this bar's value, which starts at 0, to tell whether a notch scrolled the
        // panel.
        scrollBar = container.findChild<QScrollArea*>()->verticalScrollBar();
    }

    PanelContainer container;
    QComboBox* popUp = nullptr;
    QSpinBox* number = nullptr;
    QSlider* slider = nullptr;
    QTabBar* tabs = nullptr;
    QScrollBar* scrollBar = nullptr;
};

// One row of the table below: a label for SCOPED_TRACE, a way to reach the control in a given
// panel, and a way to read its value as an int (the current index for the pop-up and the tab bar).
struct Control {
    const char* kind;
    std::function<QWidget*(ScrollingPanel&)> widget;
    std::function<int(ScrollingPanel&)> value;
};

const QList<Control>& controls()
{
    // Built once on the first call; the lambdas take the panel as an argument because each test
    // builds a new ScrollingPanel for every row.
    static const QList<Control> table{
        {"pop-up", [](ScrollingPanel& p) { return p.popUp; }, [](ScrollingPanel& p) { return p.popUp->currentIndex(); }},
        {"number field", [](ScrollingPanel& p) { return p.number; }, [](ScrollingPanel& p) { return p.number->value(); }},
        {"slider", [](ScrollingPanel& p) { return p.slider; }, [](ScrollingPanel& p) { return p.slider->value(); }},
        {"tab bar", [](ScrollingPanel& p) { return p.tabs; }, [](ScrollingPanel& p) { return p.tabs->currentIndex(); }},
    };
    return table;
}

}  // namespace

TEST(WheelGuard, TheWheelOverAnUnfocusedControlScrollsThePanelAndLeavesTheValue)
{
    for (const Control& control : controls()) {
        SCOPED_TRACE(control.kind);
        // A fresh panel for each control, so a scroll left over from one row cannot hide a failure
        // in the next.
        ScrollingPanel panel;
        QWidget* widget = control.widget(panel);
        // If the control already had focus, the notch would fall under the other rule and the test
        // would check the wrong thing.
        ASSERT_FALSE(widget->hasFocus());
        const int before = control.value(panel);
        turnWheelOver(widget);
        EXPECT_EQ(control.value(panel), before);
        // A scroll bar above 0 shows that the notch went on to the scroll area and was not
        // swallowed by the control.
        EXPECT_GT(panel.scrollBar->value(), 0);
    }
}

TEST(WheelGuard, TheWheelOverAFocusedControlChangesItsValue)
{
    // A tab bar keeps its own rules: it is chosen by click, and by the wheel only with focus.
    for (const Control& control : controls()) {
        SCOPED_TRACE(control.kind);
        ScrollingPanel panel;
        QWidget* widget = control.widget(panel);
        // setFocus gives real keyboard focus only in an active window, so the window is activated
        // first. The ASSERT stops the row if focus still did not arrive.
        panel.container.activateWindow();
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget->hasFocus());
        const int before = control.value(panel);
        turnWheelOver(widget);
        EXPECT_NE(control.value(panel), before);
        // The focused control takes the whole notch, so the panel must stay at the top.
        EXPECT_EQ(panel.scrollBar->value(), 0);
    }
}

TEST(WheelGuard, GuardedControlsTakeFocusByClickOrTabNeverByTheWheel)
{
    ScrollingPanel panel;
    // The tab bar is left out here. Under Qt::StrongFocus, Tab and click give focus but the wheel
    // does not, unlike Qt::WheelFocus.
    for (QWidget* control : {static_cast<QWidget*>(panel.popUp), static_cast<QWidget*>(panel.number),
                             static_cast<QWidget*>(panel.slider)})
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << control->metaObject()->className();
}

TEST(WheelGuard, AControlOutsideAScrollAreaIgnoresTheUnfocusedWheel)
{
    QWidget window;
    auto* popUp = new QComboBox(&window);
    popUp->addItems({QStringLiteral("a"), QStringLiteral("b")});
    // Guarding the same window twice is part of the case: the pop-up must behave as after a single
    // call.
    WheelGuard::guard(&window);
    WheelGuard::guard(&window);
    window.show();
    // With no scroll area there is nowhere for the notch to go, and the unfocused pop-up must
    // still stay on index 0.
    turnWheelOver(popUp);
    EXPECT_EQ(popUp->currentIndex(), 0);
}
