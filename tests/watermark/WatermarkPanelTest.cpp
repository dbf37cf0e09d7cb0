// The watermark panel's actions on the real window: each control a person operates (the text by
// typing) posts its one preview name and keeps the controls that depend on it enabled or not; setting controls
// from code posts nothing.
#include "WatermarkWindow.h"

#include "app/AppDelegate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NotificationCenter.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using korv::platform::Notification;
using korv::platform::NotificationCenter;
using namespace korv::platform;
using korv::test::tick;

namespace {

// Built on WatermarkWindow, which provides the real window, the steps table and the helpers that
// operate controls.
class WatermarkPanel : public korv::test::WatermarkWindow {
protected:
    void SetUp() override
    {
        WatermarkWindow::SetUp();
        // Every preview name is observed, so any post, expected or not, shows up in posted.
        for (const QString& name : AppDelegate::WMPreviewNotification())
            NotificationCenter::instance().addObserver(name, &m_observer,
                                                       [this](const Notification& note) { posted << note.name; });
    }
    void TearDown() override
    {
        // The observer is removed before the window goes away, so no post at tear-down reaches the
        // fixture.
        NotificationCenter::instance().removeObserver(&m_observer);
        WatermarkWindow::TearDown();
    }
    // The preview names posted, in order.
    QStringList posted;

private:
    QObject m_observer;
};

TEST_F(WatermarkPanel, EachControlPostsItsOneName)
{
    QStringList everyName;
    // Each step gives its tab, the action that operates its control, the one name it should post
    // and the control's name for failure messages.
    for (const Step& step : steps()) {
        // The tab is switched only when it differs, so the switch itself cannot post inside the
        // checked span.
        if (wm().tbvWatermarkType->currentIndex() != step.tab)
            showTab(step.tab);
        posted.clear();
        step.operate(*this);
        // Exactly one post, and the step's own name: a second post or a post of a different name
        // fails the test.
        EXPECT_EQ(posted, QStringList{QLatin1String(step.name)}) << step.control;
        everyName << QLatin1String(step.name);
    }
    // The 27 actions post every name but the two no control posts.
    EXPECT_EQ(everyName.size(), 27);
    // Typing into the text posts its name once the keys have come.
    showTab(0);
    posted.clear();
    // The click gives the text view focus so the key clicks land in it.
    QTest::mouseClick(wm().tvWaterMarkText->viewport(), Qt::LeftButton);
    QTest::keyClicks(wm().tvWaterMarkText, QStringLiteral("Mark"));
    // The text's name is posted only after the keys arrive, so the test waits for it rather than
    // reading posted at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QStringList{QStringLiteral("cbTextEntred")});
    everyName << QStringLiteral("cbTextEntred");
    // Removing every posted name and the two that no control posts must leave only
    // pubScreenSizeEntred, so a name added to the list without a control shows up here.
    QStringList unposted = AppDelegate::WMPreviewNotification();
    for (const QString& name : everyName)
        unposted.removeAll(name);
    unposted.removeAll(QStringLiteral("btnChooseWatermarkImageEntred"));
    unposted.removeAll(QStringLiteral("cbTextWatermarkMetaDataEntred"));
    EXPECT_EQ(unposted, (QStringList{"pubScreenSizeEntred"}));
}

TEST_F(WatermarkPanel, ControlsSetFromCodePostNothing)
{
    QVWatermark& w = wm();
    posted.clear();
    for (QCheckBox* box : {w.cbShadowCheck, w.cbOutlineCheck, w.cbFontItalic, w.cbFontBold, w.cbTextPatternCheck,
                           w.cbPatternCheck, w.cbImageShadowCheck, w.cbImageFadeOut, w.cbCircularFadeOut}) {
        // These setters change controls from code, the way a loaded preset would; -1 clears a
        // pop-up's selection.
        setState(box, 1);
        setState(box, 0);
    }
    for (QComboBox* popUp : {w.pubOutlineThickness, w.cbFontList, w.pubTxtUnderline, w.pubWatermarkTextEffect,
                             w.pubWatermarkTextEffectIntensity, w.pubRenderMethod, w.pubWatermarkFilterType,
                             w.pubWatermarkFilterSharpness}) {
        selectItemAtIndex(popUp, 1);
        selectItemAtIndex(popUp, -1);
    }
    for (SegmentedControl* segments : {w.scWaterMarkPos, w.scTxtAlign, w.scImageWaterMarkPos})
        selectSegment(segments, 2);
    selectCellAtRow(w.mxImageScaleProperty, 3);
    for (ColorWell* well : {w.cwShadowColor, w.cwFontColor, w.cwEmbossColor, w.cwImageShadowColor})
        setColor(well, Qt::yellow);
    setDoubleValue(w.sliderFadeOutValue, 0.8);
    setFloatValue(w.sliderFadeOutValue, 0.2f);
    setStringValue(w.tfWatermarkFilterSize, QStringLiteral("9"));
    // Effect 6, chosen from code, would show the emboss well if the handler ran.
    selectItemAtIndex(w.pubWatermarkTextEffect, 6);
    EXPECT_EQ(posted, QStringList());
    // Nor do the dependent controls follow: the emboss well stays hidden after effect 6 by code.
    EXPECT_TRUE(isHidden(w.cwEmbossColor));
}

TEST_F(WatermarkPanel, TheFilterTypeEnablesTheFieldsOfItsScreen)
{
    showTab(1);
    QVWatermark& w = wm();
    struct Case {
        const char* title;
        bool sizeAndSharpness;
        bool centres;
        bool angle;
    };
    const Case cases[] = {
        {"Line screen", true, false, true},  {"None", false, false, false},        {"Circular screen", true, true, false},
        {"Mono", false, false, false},       {"Dot screen", true, false, true},    {"Invert colours", false, false, false},
    };
    for (const Case& c : cases) {
        posted.clear();
        choose(w.pubWatermarkFilterType, QLatin1String(c.title));
        EXPECT_EQ(posted, QStringList{"pubWatermarkFilterTypeEntred"}) << c.title;
        EXPECT_EQ(w.tfWatermarkFilterSize->isEnabled(), c.sizeAndSharpness) << c.title;
        EXPECT_EQ(w.pubWatermarkFilterSharpness->isEnabled(), c.sizeAndSharpness) << c.title;
        EXPECT_EQ(w.tfCenterCircularWidth->isEnabled(), c.centres) << c.title;
        EXPECT_EQ(w.tfCenterCircularHeight->isEnabled(), c.centres) << c.title;
        EXPECT_EQ(w.tfLineScreenAngle->isEnabled(), c.angle) << c.title;
    }

    // A type the pop-up does not offer, or none, changes nothing and still asks for a preview.
    choose(w.pubWatermarkFilterType, QStringLiteral("Circular screen"));
    w.pubWatermarkFilterType->addItem(QStringLiteral("Seventh"));
    for (int index : {6, -1}) {
        selectItemAtIndex(w.pubWatermarkFilterType, index);
        posted.clear();
        // The handler is called directly because choosing from code posts nothing; indices 6 (the
        // added item) and -1 both keep the circular screen's fields as they were.
        w.hChooseWatermarkFilterType(w.pubWatermarkFilterType);
        EXPECT_EQ(posted, QStringList{"pubWatermarkFilterTypeEntred"}) << index;
        EXPECT_TRUE(w.tfCenterCircularWidth->isEnabled()) << index;
        EXPECT_FALSE(w.tfLineScreenAngle->isEnabled()) << index;
    }
}

TEST_F(WatermarkPanel, TheFadeOutSwitchesGovernTheirControls)
{
    showTab(1);
    QVWatermark& w = wm();
    const auto enabled = [&w] {
        return QList<bool>{w.tfImageFadeOutAngle->isEnabled(), w.sliderFadeOutValue->isEnabled(),
                           w.cbCircularFadeOut->isEnabled(), w.cbCircularInvertFadeOut->isEnabled()};
    };
    // Fade-out on while the circular fade is on (as a preset leaves it): the angle stays off.
    setState(w.cbCircularFadeOut, 1);
    tick(w.cbImageFadeOut);
    // With the circular fade on, the angle stays disabled and the other three follow the fade-out
    // box.
    EXPECT_EQ(enabled(), (QList<bool>{false, true, true, true}));
    // Off: all four, whatever the circular switch says.
    tick(w.cbImageFadeOut);
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
    // On again, then the circular fade off: the angle comes back and invert goes.
    tick(w.cbImageFadeOut);
    tick(w.cbCircularFadeOut);
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, false}));
    tick(w.cbCircularFadeOut);
    EXPECT_EQ(enabled(), (QList<bool>{false, true, true, true}));
    // Five posts, one for each tick: three of the fade-out box and two of the circular box; the
    // state set from code added none.
    EXPECT_EQ(posted, (QStringList{"cbCheckFadeOutBoxEntred", "cbCheckFadeOutBoxEntred", "cbCheckFadeOutBoxEntred",
                                   "cbCircularFadeOutEntred", "cbCircularFadeOutEntred"}));

    // A mixed box counts as off.
    w.cbImageFadeOut->setTristate(true);
    // A partly checked box is handled as unchecked, so all four controls turn off.
    w.cbImageFadeOut->setCheckState(Qt::PartiallyChecked);
    w.hCheckFadeOutBox(w.cbImageFadeOut);
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
}

TEST_F(WatermarkPanel, TheFourthSizeRowIsDrawnWithTheOldSizeThenFixesItAtOneHundred)
{
    showTab(1);
    QVWatermark& w = wm();
    type(w.tfImageScalePC, QStringLiteral("40"));
    tick(w.cbPatternCheck);
    ASSERT_TRUE(w.cbPatternCheck->isChecked());
    QString sizeSeen;
    bool tilingSeen = false;
    QObject context;
    // The observer records the field and the tiling at the moment of the post.
    NotificationCenter::instance().addObserver(QStringLiteral("mxImageWatermarkSizeEntred"), &context,
                                               [&](const Notification&) {
                                                   sizeSeen = w.tfImageScalePC->text();
                                                   tilingSeen = w.cbPatternCheck->isChecked();
                                               });
    clickRow(w.mxImageScaleProperty, 3);
    // The post comes before the row's changes: the observer saw 40 and tiling on, and only
    // afterwards is the field fixed at 100, disabled and the tiling turned off.
    EXPECT_EQ(sizeSeen, QStringLiteral("40"));
    EXPECT_TRUE(tilingSeen);
    EXPECT_EQ(w.tfImageScalePC->text(), QStringLiteral("100"));
    EXPECT_FALSE(w.tfImageScalePC->isEnabled());
    EXPECT_FALSE(w.cbPatternCheck->isChecked());

    // The other rows give the field back, keeping its text and the tiling as they are.
    for (int row : {0, 1, 2}) {
        // Row 3 is clicked before each other row, so each row is tested coming back from the fixed
        // size.
        clickRow(w.mxImageScaleProperty, 3);
        clickRow(w.mxImageScaleProperty, row);
        EXPECT_TRUE(w.tfImageScalePC->isEnabled()) << row;
        EXPECT_EQ(w.tfImageScalePC->text(), QStringLiteral("100")) << row;
    }
}

TEST_F(WatermarkPanel, AlignmentEffectShadowAndOutlineFollowTheirControls)
{
    QVWatermark& w = wm();
    const auto alignment = [&w] {
        // Only the horizontal bits are compared, so any vertical alignment in the option is
        // ignored.
        return w.tvWaterMarkText->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    };
    // Segments 2, 1 and 0 give right, centre and left alignment.
    for (const auto& [segment, expected] : {std::pair{2, Qt::AlignRight}, {1, Qt::AlignHCenter}, {0, Qt::AlignLeft}}) {
        clickSegment(w.scTxtAlign, segment);
        EXPECT_EQ(alignment(), expected) << segment;
    }

    // The emboss colour belongs to effect 6 alone.
    const QStringList effects = itemTitles(w.pubWatermarkTextEffect);
    // Nine effects are offered; the emboss well is both visible and enabled only at index 6.
    ASSERT_EQ(effects.size(), 9);
    for (int effect = 0; effect < effects.size(); ++effect) {
        choose(w.pubWatermarkTextEffect, effects.at(effect));
        EXPECT_EQ(w.cwEmbossColor->isVisible(), effect == 6) << effect;
        EXPECT_EQ(w.cwEmbossColor->isEnabled(), effect == 6) << effect;
    }

    // The shadow box governs its fields and colour, never the text colour.
    tick(w.cbShadowCheck);
    const QList<QWidget*> shadow{w.tfTextShadowXOffset, w.tfTextShadowYOffset, w.tfTextShadowRadius, w.cwShadowColor};
    for (QWidget* field : shadow)
        EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    tick(w.cbShadowCheck);
    for (QWidget* field : shadow)
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    // The shadow box never disables the text colour well.
    EXPECT_TRUE(w.cwFontColor->isEnabled());

    tick(w.cbOutlineCheck);
    EXPECT_TRUE(w.pubOutlineThickness->isEnabled());
    tick(w.cbOutlineCheck);
    EXPECT_FALSE(w.pubOutlineThickness->isEnabled());

    // The image tab's shadow box governs its own four controls in the same way.
    showTab(1);
    const QList<QWidget*> imageShadow{w.tfImageShadowXOffset, w.tfImageShadowYOffset, w.tfImageShadowRadius,
                                      w.cwImageShadowColor};
    tick(w.cbImageShadowCheck);
    for (QWidget* field : imageShadow)
        EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    tick(w.cbImageShadowCheck);
    for (QWidget* field : imageShadow)
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
}

}  // namespace
