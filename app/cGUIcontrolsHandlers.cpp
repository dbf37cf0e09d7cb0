// The actions of the edit and gallery option panels: dependent controls, colour texts,
// sub-panels and the preview that follows every change.
#include "app/cCollectionViewController.h"
#include "app/cGUIcontrols.h"
#include "engine/FilterSubPanels.h"
#include "engine/QVColorConversions.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/SegmentedControl.h"
#include "services/cNSColorHandling.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include <array>
#include <initializer_list>
#include <optional>

using namespace korv::platform;

namespace {

// Applies setEnabled to each control in turn.
void enableAll(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        setEnabled(control, enabled);
}

// The well's colour, opaque, as six hexadecimal digits into the field.
void writeHex(QWidget* well, QWidget* field)
{
    // A well without a valid colour leaves the field as it is.
    QColor shown = color(well);
    if (!shown.isValid())
        return;
    shown.setAlphaF(1.0f);
    // Converted to RGB first, since the well may hold its colour in another colour model.
    setStringValue(field, cNSColorHandling().hGetHexFromRGB(shown.toRgb()));
}

// What the screen controls get, by filter index (the sub-panel is filterPanelOf's).
struct ScreenRow {
    const char* width;    // nullptr: the text stays
    int sharpness;        // -1: the selection stays
    int invert;           // -1: the state stays
    // Enables the centre-circle width and height fields.
    bool centreEnabled;
    // Enables the line-screen angle field.
    bool angleEnabled;
    const char* angle;    // nullptr: the text stays
};

// Keeps every value and disables the centre and angle fields.
constexpr ScreenRow kNoScreen{nullptr, -1, -1, false, false, nullptr};

// Indexed directly by the filter pop-up's index, and read only when filterPanelOf gives Screen, so
// every such index must lie in 0 to 25. For example, index 4 sets width "50", sharpness item 4 and
// invert off, and enables the angle field with "22". Index 3 only enables the centre fields.
const std::array<ScreenRow, 26> kScreenRows{{
    kNoScreen,
    kNoScreen,
    kNoScreen,
    {nullptr, -1, -1, true, false, nullptr},
    {"50", 4, 0, false, true, "22"},
    {"25", 8, 0, false, true, "22"},
    {nullptr, -1, -1, false, true, nullptr},
    {"25", 9, 0, false, true, "22"},
    {"50", 9, 0, false, false, nullptr},
    {"50", 9, 0, false, false, nullptr},
    {"25", 9, 0, false, true, "22"},
    kNoScreen,
    kNoScreen,
    kNoScreen,
    {nullptr, -1, -1, false, true, nullptr},
    kNoScreen,
    kNoScreen,
    kNoScreen,
    kNoScreen,
    {"50", 4, 1, false, true, "22"},
    {"25", 7, 0, false, true, "22"},
    kNoScreen,
    kNoScreen,
    kNoScreen,
    kNoScreen,
    kNoScreen,
}};

}  // namespace

void cGUIcontrols::bindHandlerOutlets(OutletBinder& binder)
{
    binder.bind("cwAddTint", cwAddTint);
    binder.bind("tfAddTintHexValue", tfAddTintHexValue);
    binder.bind("cbAddTintGradient", cbAddTintGradient);
    binder.bind("pubAddTintAngle", pubAddTintAngle);
    binder.bind("cbAddTintOrigSize", cbAddTintOrigSize);
    binder.bind("tfAddTintWidth", tfAddTintWidth);
    binder.bind("tfAddTintHeight", tfAddTintHeight);
    binder.bind("cbFramingGradient", cbFramingGradient);
    binder.bind("pubFramingGradientAngle", pubFramingGradientAngle);
    binder.bind("pubFramingType", pubFramingType);
    binder.bind("tfFramingInset", tfFramingInset);
    binder.bind("myNSColorWellObjFraming", myNSColorWellObjFraming);
    binder.bind("tfFramingHEXvalue", tfFramingHEXvalue);
    binder.bind("cbRCGradient", cbRCGradient);
    binder.bind("pubRCGradientAngle", pubRCGradientAngle);
    binder.bind("pubRCType", pubRCType);
    binder.bind("tfRCDiameter", tfRCDiameter);
    binder.bind("cbRCBackgroundColor", cbRCBackgroundColor);
    binder.bind("cwRCBackgroundColor", cwRCBackgroundColor);
    binder.bind("tfRCBackgroundHexColor", tfRCBackgroundHexColor);
    binder.bind("tfRCEnlargeCanvas", tfRCEnlargeCanvas);
    binder.bind("cbRCBorderColor", cbRCBorderColor);
    binder.bind("cwRCBorderColor", cwRCBorderColor);
    binder.bind("tfRCBorderHexColor", tfRCBorderHexColor);
    binder.bind("tfRCBorderWidth", tfRCBorderWidth);
    binder.bind("pubRCBorderPos", pubRCBorderPos);
    binder.bind("tfRCOpacity", tfRCOpacity);
    binder.bind("cbRotationBackgroundColor", cbRotationBackgroundColor);
    binder.bind("cwRotationBackgroundColor", cwRotationBackgroundColor);
    binder.bind("tfRotationBackgroundHexColor", tfRotationBackgroundHexColor);
    binder.bind("tfRotationEnlargeCanvas", tfRotationEnlargeCanvas);
    binder.bind("tfColorConvWidth", tfColorConvWidth);
    binder.bind("pubColorConvSharpness", pubColorConvSharpness);
    binder.bind("cbColorConvInvert", cbColorConvInvert);
    binder.bind("tfCenterCircularWidth", tfCenterCircularWidth);
    binder.bind("tfCenterCircularHeight", tfCenterCircularHeight);
    binder.bind("tfLineScreenAngle", tfLineScreenAngle);
    binder.bind("cwMonochromeColor", cwMonochromeColor);
    binder.bind("tfMonochromeHexColor", tfMonochromeHexColor);
    binder.bind("pubMonochromeIntensity", pubMonochromeIntensity);
    binder.bind("btShowFileName", btShowFileName);
    binder.bind("btShowEXIFucd", btShowEXIFucd);
    binder.bind("btShowPageTitle", btShowPageTitle);
    binder.bind("btShowTitle", btShowTitle);
    binder.bind("tfHTMLPhotoNameColor", tfHTMLPhotoNameColor);
    binder.bind("myPresetNSColorWellObjPhotoNameC", myPresetNSColorWellObjPhotoNameC);
    binder.bind("pbFileNameFontWeight", pbFileNameFontWeight);
    binder.bind("pbFileNameFontSize", pbFileNameFontSize);
    binder.bind("scPresetFilenameTxtAlign", scPresetFilenameTxtAlign);
    binder.bind("pubPgMetaData", pubPgMetaData);
    binder.bind("tfPgMetaDataValueSep", tfPgMetaDataValueSep);
    binder.bind("tfHTMLUserExifCommentColor", tfHTMLUserExifCommentColor);
    binder.bind("scPresetEXIFuserCommentTxtAlgin", scPresetEXIFuserCommentTxtAlgin);
    binder.bind("pbPresetExifUserCommentFontSize", pbPresetExifUserCommentFontSize);
    binder.bind("pbExifUserCommentFontWeight", pbExifUserCommentFontWeight);
    binder.bind("myPresetNSColorWellObjUserExifCommentC", myPresetNSColorWellObjUserExifCommentC);
    binder.bind("tfPageTitle", tfPageTitle);
    binder.bind("tfHTMLTitleColor", tfHTMLTitleColor);
    binder.bind("myPresetNSColorWellObjTCt", myPresetNSColorWellObjTCt);
    binder.bind("pbTitleFontWeight", pbTitleFontWeight);
    binder.bind("scPresetTitleTxtAlign", scPresetTitleTxtAlign);
    binder.bind("pbPresetTitleFontSize", pbPresetTitleFontSize);
    binder.bind("pbFontFamily", pbFontFamily);
    binder.bind("vwFiltersScreenView", vwFiltersScreenView);
    binder.bind("vwFiltersGaussianView", vwFiltersGaussianView);
    binder.bind("vwFiltersMonochromeView", vwFiltersMonochromeView);
    binder.bind("vwFiltersPosterizeView", vwFiltersPosterizeView);
    binder.bind("vwFiltersSepiaView", vwFiltersSepiaView);
    binder.bind("vwFiltersUnsharpView", vwFiltersUnsharpView);
    // The filter-type pop-up is the one the colour engine reads.
    binder.bind("pubFilterSelection", pubColorConvFilter);

    using Action = void (cGUIcontrols::*)(QObject*);
    // Controls are wired to the signals a person's change sends, never to those of setters.
    const auto wire = [this, &binder](const char* name, Action action) {
        // Looked up by name again, separately from the outlets bound above. A name that fails to
        // bind is skipped.
        QWidget* control = nullptr;
        if (!binder.bind(QLatin1String(name), control))
            return;
        const auto call = [this, control, action] { (this->*action)(control); };
        // Picks one change signal by control type, testing the types in this order. A control of
        // none of these types is bound but never connected.
        if (auto* popUp = qobject_cast<QComboBox*>(control))
            connect(popUp, &QComboBox::activated, this, call);
        else if (auto* well = qobject_cast<ColorWell*>(control))
            connect(well, &ColorWell::colorChanged, this, call);
        else if (auto* segments = qobject_cast<SegmentedControl*>(control))
            connect(segments, &SegmentedControl::activated, this, call);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::clicked, this, call);
        else if (auto* tabs = qobject_cast<QTabWidget*>(control))
            connect(tabs, &QTabWidget::currentChanged, this, call);
    };
    wire("pubAddTintAngle", &cGUIcontrols::hAddTintAngle);
    wire("cbAddTintDuoTone", &cGUIcontrols::hAddTintDuoTone);
    wire("scAddTintPosition", &cGUIcontrols::hAddTintPosition);
    wire("pubAddTintRenderMethod", &cGUIcontrols::hAddTintRenderMethod);
    wire("pubAddTintPercentageOrient", &cGUIcontrols::hAddTintPercWidth);
    wire("pubFramingRenderMethod", &cGUIcontrols::hAddFrameRenderMethodCallsForPreview);
    wire("pubRCBorderPos", &cGUIcontrols::hAddRoundedCornersPositionCallsForPreview);
    // The border-position and render-method pop-ups share one handler.
    wire("pubRCRenderMethod", &cGUIcontrols::hAddRoundedCornersPositionCallsForPreview);
    wire("pubInstalledICCProfiles", &cGUIcontrols::hCtPSelectICCProfileCallPreview);
    wire("pubCPCRenderIntent", &cGUIcontrols::hCtPRenderIntentCallPreview);
    wire("pubColorConvIntensity", &cGUIcontrols::hSepiaCallsForPreview);
    wire("pubColorConvSharpness", &cGUIcontrols::hScreenSharpnessCallsForPreview);
    wire("cbColorConvMask", &cGUIcontrols::hScreenMaskCallsForPreview);
    wire("cbColorConvInvert", &cGUIcontrols::hScreenInvertCallsForPreview);
    wire("pubUnsharpMaskIntensity", &cGUIcontrols::hUnsharpMaskIntensityCallsForPreview);
    wire("pubMonochromeIntensity", &cGUIcontrols::hMonochromeIntensityCallsForPreview);
    wire("tbvFrameType", &cGUIcontrols::hAddTintSizeTypeCallsForPreview);
    wire("pubFramingGradientAngle", &cGUIcontrols::hAddFramingGradientAngleCallsForPreview);
    wire("pubRCGradientAngle", &cGUIcontrols::hAddRoundedCornersGradientAngleCallsForPreview);
    wire("cbAddTintGradient", &cGUIcontrols::hAddTintGradient);
    wire("cbFramingGradient", &cGUIcontrols::hAddFramingGradient);
    wire("cbRCGradient", &cGUIcontrols::hAddRoundedCornersGradient);
    wire("cbAddTintOrigSize", &cGUIcontrols::hAddTintActivePhotoSize);
    wire("pubRCType", &cGUIcontrols::hAddRoundedCornersTypeCallsForPreview);
    wire("pubFramingType", &cGUIcontrols::hAddFramingPosition);
    wire("cbRCBackgroundColor", &cGUIcontrols::hAddRoundedCornersBackGroundCallsForPreview);
    wire("cbRotationBackgroundColor", &cGUIcontrols::hAddRotationBackGroundCallsForPreview);
    wire("cbRCBorderColor", &cGUIcontrols::hAddRoundedCornersBorderCallsForPreview);
    wire("cwAddTint", &cGUIcontrols::hAddTintColorWell);
    wire("myNSColorWellObjFraming", &cGUIcontrols::hAddFrameColorWellSelected);
    wire("cwRCBackgroundColor", &cGUIcontrols::hAddRCBackgroundColorWellSelected);
    wire("cwRCBorderColor", &cGUIcontrols::hAddRCBorderColorWellSelected);
    wire("cwRotationBackgroundColor", &cGUIcontrols::hAddRotationBackgroundColorWellSelected);
    wire("cwMonochromeColor", &cGUIcontrols::hMonochromeColorWellSelected);
    wire("pubScaleType", &cGUIcontrols::hChooseScaleTypeFunction);
    wire("pubCropType", &cGUIcontrols::hChooseCropTypeFunction);
    wire("scCropPosition", &cGUIcontrols::hSwitchCropPosition);
    // The pop-up bound above as pubColorConvFilter is also wired here by the same name.
    wire("pubFilterSelection", &cGUIcontrols::onClickPubFilterType);
    wire("btShowFileName", &cGUIcontrols::hHEShowFileName);
    wire("btShowEXIFucd", &cGUIcontrols::hHEShowExifUserComment);
    wire("btShowPageTitle", &cGUIcontrols::hHEShowPageTitle);
    wire("btShowTitle", &cGUIcontrols::hHEShowTitle);
}

// ---- Preview only ---------------------------------------------------------------------------

void cGUIcontrols::hAddTintAngle(QObject*) { callForPreview(); }
// These handlers only ask for a new preview; whatever changed is read again when the preview is
// made.
void cGUIcontrols::hAddTintDuoTone(QObject*) { callForPreview(); }
void cGUIcontrols::hAddTintPosition(QObject*) { callForPreview(); }
void cGUIcontrols::hAddTintRenderMethod(QObject*) { callForPreview(); }
void cGUIcontrols::hAddTintPercWidth(QObject*) { callForPreview(); }
void cGUIcontrols::hAddFramePositionCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hAddFrameRenderMethodCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hAddRoundedCornersPositionCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hCtPSelectICCProfileCallPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hCtPRenderIntentCallPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hSepiaCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hScreenSharpnessCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hScreenMaskCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hScreenInvertCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hUnsharpMaskIntensityCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hMonochromeIntensityCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hAddTintSizeTypeCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hAddFramingGradientAngleCallsForPreview(QObject*) { callForPreview(); }
void cGUIcontrols::hAddRoundedCornersGradientAngleCallsForPreview(QObject*) { callForPreview(); }

// ---- Dependent controls ---------------------------------------------------------------------

void cGUIcontrols::hAddTintGradient(QObject*)
{
    // The angle pop-up is usable only while the gradient box is on; the same pattern follows for
    // framing and rounded corners.
    setEnabled(pubAddTintAngle, intValue(cbAddTintGradient) != 0);
    callForPreview();
}

void cGUIcontrols::hAddFramingGradient(QObject*)
{
    setEnabled(pubFramingGradientAngle, intValue(cbFramingGradient) != 0);
    callForPreview();
}

void cGUIcontrols::hAddRoundedCornersGradient(QObject*)
{
    setEnabled(pubRCGradientAngle, intValue(cbRCGradient) != 0);
    callForPreview();
}

void cGUIcontrols::hAddTintActivePhotoSize(QObject*)
{
    // Width and height can be typed only while the original-size box is off.
    enableAll({tfAddTintWidth, tfAddTintHeight}, intValue(cbAddTintOrigSize) == 0);
    callForPreview();
}

void cGUIcontrols::hAddRoundedCornersTypeCallsForPreview(QObject*)
{
    // The diameter applies only to corner type 0.
    setEnabled(tfRCDiameter, indexOfSelectedItem(pubRCType) == 0);
    callForPreview();
}

void cGUIcontrols::hAddFramingPosition(QObject*)
{
    // The inset applies only to framing type 0.
    setEnabled(tfFramingInset, indexOfSelectedItem(pubFramingType) == 0);
    callForPreview();
}

void cGUIcontrols::hAddRoundedCornersBackGroundCallsForPreview(QObject*)
{
    // Only state 1 (checked) enables the group; any other state disables it.
    enableAll({cwRCBackgroundColor, tfRCBackgroundHexColor, tfRCEnlargeCanvas}, state(cbRCBackgroundColor) == 1);
    callForPreview();
}

void cGUIcontrols::hAddRotationBackGroundCallsForPreview(QObject*)
{
    enableAll({cwRotationBackgroundColor, tfRotationBackgroundHexColor, tfRotationEnlargeCanvas},
              state(cbRotationBackgroundColor) == 1);
    callForPreview();
}

void cGUIcontrols::hAddRoundedCornersBorderCallsForPreview(QObject*)
{
    const bool border = state(cbRCBorderColor) == 1;
    // Turning the border off disables the gradient box as well.
    enableAll({cwRCBorderColor, tfRCBorderHexColor, tfRCBorderWidth, pubRCBorderPos, tfRCOpacity, cbRCGradient}, border);
    // The angle needs both the border and the gradient: with the border on and the gradient off,
    // the angle stays disabled.
    setEnabled(pubRCGradientAngle, border && state(cbRCGradient) == 1);
    callForPreview();
}

// ---- Colour wells -----------------------------------------------------------------------------

void cGUIcontrols::hAddTintColorWell(QObject*)
{
    // The tint preview reads the well itself.
    callForPreview();
    // The hex text is written only after the preview has been asked for.
    writeHex(cwAddTint, tfAddTintHexValue);
}

void cGUIcontrols::hAddFrameColorWellSelected(QObject*)
{
    // The hex field already holds the new colour when the preview is asked for; the other wells
    // below follow the same order.
    writeHex(myNSColorWellObjFraming, tfFramingHEXvalue);
    callForPreview();
}

void cGUIcontrols::hAddRCBackgroundColorWellSelected(QObject*)
{
    writeHex(cwRCBackgroundColor, tfRCBackgroundHexColor);
    callForPreview();
}

void cGUIcontrols::hAddRCBorderColorWellSelected(QObject*)
{
    writeHex(cwRCBorderColor, tfRCBorderHexColor);
    callForPreview();
}

void cGUIcontrols::hAddRotationBackgroundColorWellSelected(QObject*)
{
    writeHex(cwRotationBackgroundColor, tfRotationBackgroundHexColor);
    callForPreview();
}

void cGUIcontrols::hMonochromeColorWellSelected(QObject*)
{
    writeHex(cwMonochromeColor, tfMonochromeHexColor);
    callForPreview();
}

// ---- Sub-panels ---------------------------------------------------------------------------------

void cGUIcontrols::hChooseScaleTypeFunction(QObject*)
{
    // The container is emptied first so only one sub-panel shows. Index 0 shows the maximum-size
    // view and any other index the fixed-size view. No preview follows a scale-type change.
    empty(qvVCUiResizeMainView);
    place(qvVCUiResizeMainView, indexOfSelectedItem(pubScaleType) == 0 ? qvVCUiScaleMaxView : qvVCUiScaleFixView);
}

void cGUIcontrols::hChooseCropTypeFunction(QObject*)
{
    empty(qvVCUiCropTypeView);
    // Same swap for cropping, but a preview follows only while the show-preview box is checked.
    place(qvVCUiCropTypeView, indexOfSelectedItem(pubCropType) == 0 ? qvVCUiCropWxHView : qvVCUiCropMinusView);
    if (state(cbShowPreview) == 1)
        callForPreview();
}

void cGUIcontrols::hSwitchCropPosition(QObject*)
{
    if (state(cbShowPreview) == 1)
        callForPreview();
}

void cGUIcontrols::onClickPubFilterType(QObject*)
{
    // Emptied first, so None leaves the area blank while the preview is still asked for below.
    empty(vwFiltersMainView);
    const int index = indexOfSelectedItem(pubColorConvFilter);
    const korv::FilterPanel panel = korv::filterPanelOf(index);
    switch (panel) {
    case korv::FilterPanel::None:
        break;
    case korv::FilterPanel::Screen: {
        place(vwFiltersMainView, vwFiltersScreenView);
        // Each control is enabled first, then set only where the row gives a value. For index 19
        // that means width "50", sharpness item 4, invert on and angle "22".
        const ScreenRow& screen = kScreenRows[size_t(index)];
        setEnabled(tfColorConvWidth, true);
        if (screen.width)
            setStringValue(tfColorConvWidth, QLatin1String(screen.width));
        setEnabled(pubColorConvSharpness, true);
        if (screen.sharpness >= 0)
            selectItemAtIndex(pubColorConvSharpness, screen.sharpness);
        setEnabled(cbColorConvInvert, true);
        if (screen.invert >= 0)
            setState(cbColorConvInvert, screen.invert);
        enableAll({tfCenterCircularWidth, tfCenterCircularHeight}, screen.centreEnabled);
        setEnabled(tfLineScreenAngle, screen.angleEnabled);
        if (screen.angle)
            setStringValue(tfLineScreenAngle, QLatin1String(screen.angle));
        break;
    }
    case korv::FilterPanel::Gaussian:
        place(vwFiltersMainView, vwFiltersGaussianView);
        break;
    case korv::FilterPanel::Monochrome:
    // Both kinds share one view; the intensity pop-up is usable only for MonochromeIntensity.
    case korv::FilterPanel::MonochromeIntensity:
        place(vwFiltersMainView, vwFiltersMonochromeView);
        enableAll({cwMonochromeColor, tfMonochromeHexColor}, true);
        setEnabled(pubMonochromeIntensity, panel == korv::FilterPanel::MonochromeIntensity);
        break;
    case korv::FilterPanel::Posterize:
        place(vwFiltersMainView, vwFiltersPosterizeView);
        break;
    case korv::FilterPanel::Sepia:
        place(vwFiltersMainView, vwFiltersSepiaView);
        break;
    case korv::FilterPanel::Unsharp:
        place(vwFiltersMainView, vwFiltersUnsharpView);
        break;
    }
    // Runs for every filter choice, None included.
    callForPreview();
}

// ---- Gallery switches -----------------------------------------------------------------------------

void cGUIcontrols::hHEShowFileName(QObject*)
{
    // Any nonzero state enables the group. The gallery switches ask for no preview.
    enableAll({tfHTMLPhotoNameColor, myPresetNSColorWellObjPhotoNameC, pbFileNameFontWeight, pbFileNameFontSize,
               scPresetFilenameTxtAlign},
              state(btShowFileName) != 0);
}

void cGUIcontrols::hHEShowExifUserComment(QObject*)
{
    enableAll({pubPgMetaData, tfPgMetaDataValueSep, tfHTMLUserExifCommentColor, scPresetEXIFuserCommentTxtAlgin,
               pbPresetExifUserCommentFontSize, pbExifUserCommentFontWeight, myPresetNSColorWellObjUserExifCommentC},
              state(btShowEXIFucd) != 0);
}

void cGUIcontrols::hHEShowPageTitle(QObject*) { setEnabled(tfPageTitle, state(btShowPageTitle) != 0); }

void cGUIcontrols::hHEShowTitle(QObject*)
{
    enableAll({tfHTMLTitleColor, myPresetNSColorWellObjTCt, pbTitleFontWeight, scPresetTitleTxtAlign,
               pbPresetTitleFontSize, pbFontFamily},
              state(btShowTitle) != 0);
}

void cGUIcontrols::hLoadICCProfileList()
{
    // Does nothing while the colour-conversion object is absent.
    if (myQVColorConversions)
        myQVColorConversions->hGetColorProfiles();
}
