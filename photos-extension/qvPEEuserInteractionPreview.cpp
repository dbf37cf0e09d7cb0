// Preview: the chosen function on the photo being edited, with the panel's values read now.

#include "photos-extension/PreviewRendering.h"
#include "photos-extension/SharedStores.h"
#include "photos-extension/qvPEEuserInteraction.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NumberText.h"
#include "platform/ui/SegmentedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>


using namespace korv::platform;
using korv::extension::CanvasWork;

namespace {

// A colour converted to RGB; an invalid colour when there is none to convert.
QColor rgbColor(const QObject* well)
{
    // Converting to RGB gives the records a single colour spec; an invalid colour passes through
    // as invalid and is not converted.
    const QColor colour = color(well);
    return colour.isValid() ? colour.toRgb() : QColor();
}

// Reads a pop-up's choice by its shown title parsed as a number, not by its index, so the
// sharpness and intensity lists pass what they display.
double numberTitle(const QObject* popUp)
{
    return double(floatValueOfText(titleOfSelectedItem(popUp)));
}

}  // namespace

// Reads only the controls of the function chosen now. No selection, or an item past 3, gives
// nothing, and hPreviewFunction then does nothing.
std::optional<PreviewValues> qvPEEuserInteraction::readValues() const
{
    switch (indexOfSelectedItem(qvUiFunctionType)) {
    case 0:
        // The framing and tint opacities are read as whole numbers and passed as doubles; the
        // rounding opacity below is passed as the field's text.
        return FramingRecord{indexOfSelectedItem(pubUiFramingPosition),
                             rgbColor(cwUiFramingColorWellHexColor),
                             intValue(tfUiFramingThickness),
                             double(intValue(tfUiFramingOpacity)),
                             intValue(tfUiFramingInset),
                             indexOfSelectedItem(pubRenderMethodAddFrame),
                             state(btnFramingGradient),
                             indexOfSelectedItem(pubFramingGradientAngle)};
    case 1:
        return TintRecord{rgbColor(cwUiAddTintColorWellColor),
                          double(intValue(tfUiTintOpacity)),
                          indexOfSelectedItem(pubRenderMethodAddTint),
                          state(btnDuoToneEffectAddTint),
                          selectedSegment(scAddTintPosition),
                          intValue(tfAddTintXpos),
                          intValue(tfAddTintYpos),
                          labelOfSelectedTab(tvFramingType),
                          intValue(tfFramingWidth),
                          intValue(tfFramingHeight),
                          state(btnFramingSizeCheck),
                          intValue(tfFramingPercentage),
                          intValue(tfFramingPixels),
                          indexOfSelectedItem(pubAddTintPercType),
                          state(btnAddTintGradient),
                          indexOfSelectedItem(pubAddTintGradientAngle)};
    case 2:
        return RoundingRecord{indexOfSelectedItem(pubRCtype),
                              intValue(tfCornerRadius),
                              state(btnBackgroundChoice),
                              rgbColor(cwBackgroundColor),
                              state(btnBorderChoice),
                              rgbColor(cwBorderColor),
                              indexOfSelectedItem(pubBorderPos),
                              intValue(tfBorderWidth),
                              stringValue(tfRCOpacity),
                              state(cbRCGradient),
                              indexOfSelectedItem(pubRCGradientAngle)};
    case 3:
        return readFilterValues();
    default:
        return std::nullopt;
    }
}

std::optional<PreviewValues> qvPEEuserInteraction::readFilterValues() const
{
    // Items 2 to 6, 9 and 10 pass the mask 1 whatever a box says; 5 and 6 the angle 22.
    const int item = indexOfSelectedItem(pubUiFilterType);
    switch (item) {
    case 0:
        // The circular screen passes its two centre fields in the fourth and fifth places; the
        // other screens pass their angle fourth and 0 fifth.
        return ScreenRecord{item, intValue(tfScreenSize_circular), numberTitle(pubScreenSharpness_circular),
                            intValue(tfScreenCenterWidth_circular), intValue(tfScreenCenterHeight_circular),
                            state(cbScreenMask_circular), state(cbScreenInvert_circular)};
    case 1:
        return ScreenRecord{item, intValue(tfScreenSize_dot), numberTitle(pubScreenSharpness_dot),
                            intValue(tfScreenAngle_dot), 0, state(cbScreenMask_dot), state(cbScreenInvert_dot)};
    case 2:
    case 3:
        // Items 2 and 3 read the same dot-screen controls as item 1; their presets are what
        // differ.
        return ScreenRecord{item, intValue(tfScreenSize_dot), numberTitle(pubScreenSharpness_dot),
                            intValue(tfScreenAngle_dot), 0, 1, state(cbScreenInvert_dot)};
    case 4:
        return ScreenRecord{item, intValue(tfScreenSize_fabric), numberTitle(pubScreenSharpness_fabric),
                            intValue(tfScreenAngle_fabric), 0, 1, state(cbScreenInvert_fabric)};
    case 5:
    case 6:
        return ScreenRecord{item, intValue(tfScreenSize_fabric2), numberTitle(pubScreenSharpness_fabric2), 22, 0, 1,
                            state(cbScreenInvert_fabric2)};
    case 7:
        return ScreenRecord{item, intValue(tfScreenSize_line), numberTitle(pubScreenSharpness_line),
                            intValue(tfScreenAngle_line), 0, state(cbScreenMask_line), state(cbScreenInvert_line)};
    case 8:
        return MonochromeRecord{rgbColor(cwMonoChromeColor), numberTitle(pubMonochromeIntensity)};
    case 9:
    case 10:
        return ScreenRecord{item, intValue(tfScreenSize_Stroke), numberTitle(pubScreenSharpness_Stroke),
                            intValue(tfScreenAngle_stroke), 0, 1, state(cbScreenInvert_stroke)};
    case 11:
    case 12:
        // The canvas items pass the well's colour as it is, without the RGB conversion the other
        // items get.
        return CanvasRecord{item, color(cwInstagramT1BgColor), state(cbInstagramT1ShadowEffect)};
    default:
        return std::nullopt;
    }
}

void qvPEEuserInteraction::hPreviewFunction(QObject*)
{
    const std::optional<PreviewValues> values = readValues();
    if (!values)
        return;
    // The source is fetched from the shared store at each preview and is not kept in this object.
    const Image source = storeVarOrigImage::sharedInstance().mySharedImage.get();
    if (source.isNull())
        return;  // no edit has begun: nothing to render on
    // Checked at scale 1.0, the scale the render below uses, before anything is stored or
    // rendered. A non-empty answer is logged with the field that growingField names, and the
    // preview stops.
    const QString problem = korv::extension::pixelLimitProblem(*values, QSize(source.width(), source.height()), 1.0);
    if (!problem.isEmpty()) {
        Log::line(QStringLiteral("%1: %2").arg(korv::extension::growingField(*values), problem));
        return;
    }

    // Keeps the opacity of a framing or tint preview; other functions leave these fields as they
    // were.
    if (const auto* framing = std::get_if<FramingRecord>(&*values))
        myUiFramingOpacityVal = framing->opacity;
    if (const auto* tint = std::get_if<TintRecord>(&*values))
        myUiTintOpacityVal = tint->opacity;
    CanvasWork work;
    const Image result = korv::extension::render(*values, source, 1.0, &work);
    // Canvas functions keep their working canvas, overlay and scale factor, with a square
    // destination of kCanvasSide; other functions keep the result itself. Either way these fields
    // are written before the null check, so a null result still overwrites them.
    if (korv::extension::usesCanvas(*values)) {
        myImgDestPxlSize = {korv::extension::kCanvasSide, korv::extension::kCanvasSide};
        myImgDestPxlWidth = myImgDestPxlHeight = korv::extension::kCanvasSide;
        myImgScaleFactorFloat = work.factor;
        myOriginalOverlay = work.overlay;
        newImage = work.canvas;
    } else {
        myReturnedCIImage = result;
    }
    // A null result leaves the edited image, the preview record and the preview as they were.
    if (result.isNull())
        return;
    storeVarEditedImage& edited = storeVarEditedImage::sharedInstance();
    edited.mySharedEditedImage.set(result);
    // Stored together with the image it describes: the values paired with the source's width.
    edited.myPreviewRecord.set(PreviewRecord{*values, source.width()});
    if (ivUiPreview)
        korv::setImage(ivUiPreview, result.toQImage());
}
