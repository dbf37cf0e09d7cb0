// The option panels' actions: dependent controls, colour texts and sub-panels.
#include "BatchTestSupport.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/PanelContainer.h"

#include <array>
#include <vector>

namespace {

using namespace korv::platform;

class OptionHandlers : public korv::test::BatchWindow {};

TEST_F(OptionHandlers, TheFilterTypeChoosesItsSubPanelAndScreenDefaults)
{
    cGUIcontrols& g = gui();
    // Chooses edit function 7, whose panel holds the filter controls that this test drives.
    chooseEdit(7);
    // Each row gives an item index of the filter pop-up and the sub-panel it should show, where
    // nullptr means none. The remaining fields are the width text, sharpness item, invert state,
    // whether the centre and angle fields are enabled, and the angle text. They are checked only
    // for rows whose panel is the screen view.
    struct Row {
        int index;
        QWidget* panel;
        const char* width;
        int sharpness;
        int invert;
        bool centre;
        bool angleEnabled;
        const char* angle;
    };
    // Row 3 keeps the typed "7", 1 and 1 but enables the centre fields. Row 4 replaces them with
    // "50", sharpness 4, invert off and angle "22", with the angle enabled. Row 14 keeps every
    // typed value and only enables the angle.
    const Row rows[] = {
        {0, nullptr, "7", 1, 1, false, false, "9"},
        {3, g.vwFiltersScreenView, "7", 1, 1, true, false, "9"},
        {4, g.vwFiltersScreenView, "50", 4, 0, false, true, "22"},
        {5, g.vwFiltersScreenView, "25", 8, 0, false, true, "22"},
        {6, g.vwFiltersScreenView, "7", 1, 1, false, true, "9"},
        {7, g.vwFiltersScreenView, "25", 9, 0, false, true, "22"},
        {8, g.vwFiltersScreenView, "50", 9, 0, false, false, "9"},
        {11, g.vwFiltersGaussianView, "7", 1, 1, false, false, "9"},
        {12, g.vwFiltersMonochromeView, "7", 1, 1, false, false, "9"},
        {14, g.vwFiltersScreenView, "7", 1, 1, false, true, "9"},
        {16, nullptr, "7", 1, 1, false, false, "9"},
        {17, g.vwFiltersPosterizeView, "7", 1, 1, false, false, "9"},
        {18, g.vwFiltersSepiaView, "7", 1, 1, false, false, "9"},
        {19, g.vwFiltersScreenView, "50", 4, 1, false, true, "22"},
        {20, g.vwFiltersScreenView, "25", 7, 0, false, true, "22"},
        {21, g.vwFiltersUnsharpView, "7", 1, 1, false, false, "9"},
        {25, nullptr, "7", 1, 1, false, false, "9"},
    };
    for (const Row& row : rows) {
        // Labels any failure with the filter index, since all rows share the same expectations.
        SCOPED_TRACE(row.index);
        // What a person typed before choosing the filter.
        setStringValue(g.tfColorConvWidth, "7");
        // These are the values the screen defaults must either overwrite or keep, reset before
        // every row so that no row sees the previous one's result.
        selectItemAtIndex(g.pubColorConvSharpness, 1);
        setState(g.cbColorConvInvert, 1);
        setStringValue(g.tfLineScreenAngle, "9");
        // Disabling these first lets the checks below prove that the handler enables them again.
        for (QWidget* control : {g.tfColorConvWidth, g.pubColorConvSharpness, g.cbColorConvInvert})
            setEnabled(control, false);
        selectItemAtIndex(g.pubColorConvFilter, row.index);
        // The test calls the filter action itself, with the pop-up as sender, after setting the
        // selection.
        g.onClickPubFilterType(g.pubColorConvFilter);

        EXPECT_EQ(g.vwFiltersMainView->currentPanel(), row.panel);
        // Rows for non-screen panels stop here, so their field values are never checked.
        if (row.panel != g.vwFiltersScreenView)
            continue;
        EXPECT_EQ(stringValue(g.tfColorConvWidth), row.width);
        EXPECT_EQ(indexOfSelectedItem(g.pubColorConvSharpness), row.sharpness);
        EXPECT_EQ(state(g.cbColorConvInvert), row.invert);
        EXPECT_EQ(stringValue(g.tfLineScreenAngle), row.angle);
        // All three are enabled on every screen row, whether or not the defaults replaced their
        // values.
        EXPECT_TRUE(isEnabled(g.tfColorConvWidth));
        EXPECT_TRUE(isEnabled(g.pubColorConvSharpness));
        EXPECT_TRUE(isEnabled(g.cbColorConvInvert));
        // Both centre fields follow the same flag, and only row 3 enables them.
        EXPECT_EQ(isEnabled(g.tfCenterCircularWidth), row.centre);
        EXPECT_EQ(isEnabled(g.tfCenterCircularHeight), row.centre);
        EXPECT_EQ(isEnabled(g.tfLineScreenAngle), row.angleEnabled);
    }
}

TEST_F(OptionHandlers, TheRoundedCornerBorderGovernsSevenControls)
{
    cGUIcontrols& g = gui();
    const std::array<QWidget*, 6> six{g.cwRCBorderColor, g.tfRCBorderHexColor, g.tfRCBorderWidth,
                                      g.pubRCBorderPos,  g.tfRCOpacity,        g.cbRCGradient};
    // The gradient is ticked but the border is off, so even the gradient angle must end up
    // disabled.
    setState(g.cbRCGradient, 1);
    setState(g.cbRCBorderColor, 0);
    // The handler is called with a null sender, so it must read the check boxes' states on its
    // own.
    g.hAddRoundedCornersBorderCallsForPreview(nullptr);
    for (QWidget* control : six)
        EXPECT_FALSE(isEnabled(control)) << control->objectName().toStdString();
    EXPECT_FALSE(isEnabled(g.pubRCGradientAngle));

    // With the border on, the six follow it, and the angle is enabled because the gradient is
    // still ticked.
    setState(g.cbRCBorderColor, 1);
    g.hAddRoundedCornersBorderCallsForPreview(nullptr);
    for (QWidget* control : six)
        EXPECT_TRUE(isEnabled(control)) << control->objectName().toStdString();
    EXPECT_TRUE(isEnabled(g.pubRCGradientAngle));

    // Unticking the gradient with the border on disables only the angle; the six are not checked
    // again.
    setState(g.cbRCGradient, 0);
    g.hAddRoundedCornersBorderCallsForPreview(nullptr);
    EXPECT_FALSE(isEnabled(g.pubRCGradientAngle));
}

TEST_F(OptionHandlers, DependentControlsFollowTheirSwitch)
{
    cGUIcontrols& g = gui();
    // The action is a member-function pointer taking the sender, so one loop can drive handlers of
    // different panels.
    struct Case {
        QWidget* governing;
        int value;
        void (cGUIcontrols::*action)(QObject*);
        std::vector<QWidget*> governed;
        bool enabled;
    };
    // Most switches enable what they govern when ticked. The original-size box is inverted:
    // ticking it disables the tint's width and height.
    const Case cases[] = {
        {g.cbAddTintGradient, 1, &cGUIcontrols::hAddTintGradient, {g.pubAddTintAngle}, true},
        {g.cbAddTintGradient, 0, &cGUIcontrols::hAddTintGradient, {g.pubAddTintAngle}, false},
        {g.cbFramingGradient, 0, &cGUIcontrols::hAddFramingGradient, {g.pubFramingGradientAngle}, false},
        {g.cbAddTintOrigSize, 1, &cGUIcontrols::hAddTintActivePhotoSize, {g.tfAddTintWidth, g.tfAddTintHeight}, false},
        {g.cbAddTintOrigSize, 0, &cGUIcontrols::hAddTintActivePhotoSize, {g.tfAddTintWidth, g.tfAddTintHeight}, true},
        {g.cbRCBackgroundColor, 0, &cGUIcontrols::hAddRoundedCornersBackGroundCallsForPreview,
         {g.cwRCBackgroundColor, g.tfRCBackgroundHexColor, g.tfRCEnlargeCanvas}, false},
        {g.cbRotationBackgroundColor, 1, &cGUIcontrols::hAddRotationBackGroundCallsForPreview,
         {g.cwRotationBackgroundColor, g.tfRotationBackgroundHexColor, g.tfRotationEnlargeCanvas}, true},
        {g.btShowPageTitle, 0, &cGUIcontrols::hHEShowPageTitle, {g.tfPageTitle}, false},
        {g.btShowTitle, 1, &cGUIcontrols::hHEShowTitle, {g.tfHTMLTitleColor, g.pbFontFamily}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.governing->objectName().toStdString());
        // Each governed control is set to the opposite of its expected state, so a handler that
        // changed nothing would fail.
        for (QWidget* control : c.governed)
            setEnabled(control, !c.enabled);
        setState(c.governing, c.value);
        (g.*c.action)(c.governing);
        for (QWidget* control : c.governed)
            EXPECT_EQ(isEnabled(control), c.enabled) << control->objectName().toStdString();
    }
    // A pop-up without selection counts as no match.
    selectItemAtIndex(g.pubFramingType, -1);
    // With selection -1 the inset is disabled, and selecting item 0 enables it again.
    g.hAddFramingPosition(nullptr);
    EXPECT_FALSE(isEnabled(g.tfFramingInset));
    selectItemAtIndex(g.pubFramingType, 0);
    g.hAddFramingPosition(nullptr);
    EXPECT_TRUE(isEnabled(g.tfFramingInset));
}

TEST_F(OptionHandlers, AColourWellWritesItsHexText)
{
    cGUIcontrols& g = gui();
    // The alpha of 40 is dropped from the text, which holds six upper-case hex digits for red,
    // green and blue.
    setColor(g.cwRCBorderColor, QColor(0x12, 0xAB, 0xFE, 40));
    g.hAddRCBorderColorWellSelected(g.cwRCBorderColor);
    EXPECT_EQ(stringValue(g.tfRCBorderHexColor), "12ABFE");
    // Hue 0 at full saturation and value is pure red, so the tint's field reads "FF0000".
    setColor(g.cwAddTint, QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    g.hAddTintColorWell(g.cwAddTint);
    EXPECT_EQ(stringValue(g.tfAddTintHexValue), "FF0000");
}

TEST_F(OptionHandlers, ResizeAndCropTypesSwapTheirSubPanels)
{
    cGUIcontrols& g = gui();
    // Function 8 is the resize panel. Scale type item 1 shows the fixed-size view, and item 0
    // shows the maximum-size view.
    chooseEdit(8);
    selectItemAtIndex(g.pubScaleType, 1);
    g.hChooseScaleTypeFunction(g.pubScaleType);
    EXPECT_EQ(g.qvVCUiResizeMainView->currentPanel(), g.qvVCUiScaleFixView);
    selectItemAtIndex(g.pubScaleType, 0);
    g.hChooseScaleTypeFunction(g.pubScaleType);
    EXPECT_EQ(g.qvVCUiResizeMainView->currentPanel(), g.qvVCUiScaleMaxView);

    // Function 9 is crop, where the crop type is picked by item title rather than index.
    chooseEdit(9);
    selectItemWithTitle(g.pubCropType, "%");
    g.hChooseCropTypeFunction(g.pubCropType);
    EXPECT_EQ(g.qvVCUiCropTypeView->currentPanel(), g.qvVCUiCropMinusView);
    selectItemWithTitle(g.pubCropType, "W x H");
    g.hChooseCropTypeFunction(g.pubCropType);
    EXPECT_EQ(g.qvVCUiCropTypeView->currentPanel(), g.qvVCUiCropWxHView);
}

}  // namespace
