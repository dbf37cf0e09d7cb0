#include "platform/ui/Controls.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/UiLoader.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace korv::platform;

namespace {

// A strength slider as a form gives it: the double range and value as properties.
const char kStrengthForm[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>vwStrength</class>
 <widget class="QWidget" name="vwStrength">
  <layout class="QVBoxLayout" name="strengthLayout">
   <item>
    <widget class="FloatSlider" name="sliderStrength">
     <property name="minValue"><double>0.0</double></property>
     <property name="maxValue"><double>1.0</double></property>
     <property name="doubleValue"><double>0.5</double></property>
    </widget>
   </item>
  </layout>
 </widget>
 <customwidgets>
  <customwidget>
   <class>FloatSlider</class>
   <extends>QSlider</extends>
   <header>platform/ui/FloatSlider.h</header>
  </customwidget>
 </customwidgets>
</ui>
)";

}  // namespace

TEST(FloatSlider, ValuesFromCodeKeepTheirFractions)
{
    FloatSlider slider;
    slider.setMinValue(0.0);
    slider.setMaxValue(1.0);

    setDoubleValue(&slider, 0.37);
    EXPECT_DOUBLE_EQ(doubleValue(&slider), 0.37);
    EXPECT_FLOAT_EQ(floatValue(&slider), 0.37f);
    EXPECT_EQ(slider.value(), 370);
    EXPECT_EQ(stringValue(&slider), QStringLiteral("0.37"));
    // A value between two positions is kept as given; the knob shows the nearest.
    setFloatValue(&slider, 0.1234f);
    EXPECT_FLOAT_EQ(floatValue(&slider), 0.1234f);
    EXPECT_EQ(slider.value(), 123);
    setStringValue(&slider, QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.25);

    // The value stays within the range, also when the range narrows under it.
    setDoubleValue(&slider, 4.0);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 1.0);
    setIntValue(&slider, -3);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.0);
    slider.setDoubleValue(0.8);
    slider.setMaxValue(0.5);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.5);
    EXPECT_EQ(slider.value(), slider.maximum());
    slider.setDoubleValue(std::nan(""));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.5);

    // Another range: the same position stands for another value.
    slider.setMaxValue(100.0);
    slider.setMinValue(50.0);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 50.0);
    EXPECT_EQ(slider.value(), 0);
    slider.setMaxValue(40.0);  // below the minimum: held at the minimum
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 50.0);

    // Whole positions set by code move the value with them; a new count keeps the value.
    slider.setMaxValue(1.0);
    slider.setMinValue(0.0);
    slider.setValue(600);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.6);
    slider.setMaximum(10);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.6);
    EXPECT_EQ(slider.value(), 6);
}

// An action connected to actionTriggered runs after the slider took the new position.
TEST(FloatSlider, APersonsMoveIsReadByTheAction)
{
    FloatSlider slider;
    slider.setDoubleValue(0.5);
    slider.show();
    slider.setFocus();
    QList<double> seen;
    QObject::connect(&slider, &QAbstractSlider::actionTriggered, [&] { seen << doubleValue(&slider); });

    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_PageDown);
    QTest::keyClick(&slider, Qt::Key_End);
    QTest::keyClick(&slider, Qt::Key_Home);
    ASSERT_EQ(seen.size(), 4);
    EXPECT_DOUBLE_EQ(seen[0], 0.51);
    EXPECT_DOUBLE_EQ(seen[1], 0.41);
    EXPECT_DOUBLE_EQ(seen[2], 1.0);
    EXPECT_DOUBLE_EQ(seen[3], 0.0);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.0);

    // A move that ends where the knob stands keeps a value set between two positions.
    slider.setDoubleValue(0.0004);
    QTest::keyClick(&slider, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.0004);
}

TEST(FloatSlider, SettersSendNoUserAction)
{
    FloatSlider slider;
    QSignalSpy moved(&slider, &QAbstractSlider::sliderMoved);
    QSignalSpy triggered(&slider, &QAbstractSlider::actionTriggered);
    setFloatValue(&slider, 0.3f);
    setDoubleValue(&slider, 0.9);
    setIntValue(&slider, 0);
    slider.setMaxValue(2.0);
    slider.setMinValue(-1.0);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(triggered.count(), 0);
}

TEST(FloatSlider, FormsSetTheDoubleRangeAndValue)
{
    QBuffer buffer;
    buffer.setData(kStrengthForm);
    std::unique_ptr<QWidget> form(loadUi(buffer));
    ASSERT_NE(form, nullptr);
    auto* slider = form->findChild<FloatSlider*>(QStringLiteral("sliderStrength"));
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->minValue(), 0.0);
    EXPECT_DOUBLE_EQ(slider->maxValue(), 1.0);
    EXPECT_FLOAT_EQ(floatValue(slider), 0.5f);
}
