// The Image tab read once for a run of the image watermark.
#include "watermark/QVWatermark.h"

#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/NumberText.h"
#include "watermark/ImageWatermarkSettings.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>

#include <numbers>

using namespace korv::platform;

namespace {

// The screen filter's values; the width is read as the run needs it.
void readScreen(const QVWatermark& w, ImageWatermarkRun run, ImageWatermarkEffects& e)
{
    // Stored as the index's decimal text, for example "3". No selection gives "-1".
    e.filterType = QString::asprintf("%ld", long(indexOfSelectedItem(w.pubWatermarkFilterType)));
    // A batch parses the field's text as a float. A preview reads an integer and replaces a zero
    // width with 10.
    if (run == ImageWatermarkRun::Batch) {
        e.screenWidth = double(floatValueOfText(stringValue(w.tfWatermarkFilterSize)));
    } else {
        const int width = intValue(w.tfWatermarkFilterSize);
        e.screenWidth = width == 0 ? 10 : width;
    }
    // The sharpness is the selected index itself, not its text.
    e.screenSharpness = indexOfSelectedItem(w.pubWatermarkFilterSharpness);
    // Defaults live in the settings only; the fields keep what the person typed.
    const QString angle = stringValue(w.tfLineScreenAngle);
    // An empty angle field becomes "0" in the settings only; the field stays empty.
    e.lineScreenAngle = angle.isEmpty() ? QStringLiteral("0") : angle;
    const double degrees = double(floatValueOfText(e.lineScreenAngle));
    // Example: 90 degrees gives π/2 for the dot screen and -π/2 for the line screen. The two
    // differ only in sign.
    e.dotScreenRadians = degrees / 180 * std::numbers::pi;
    e.lineScreenRadians = degrees / 180 * -std::numbers::pi;
    const QString centreWidth = stringValue(w.tfCenterCircularWidth);
    const QString centreHeight = stringValue(w.tfCenterCircularHeight);
    // Empty centre fields each default to "50".
    e.centerWidthPercentage = centreWidth.isEmpty() ? QStringLiteral("50") : centreWidth;
    e.centerHeightPercentage = centreHeight.isEmpty() ? QStringLiteral("50") : centreHeight;
}

// The fade-out's values. Its corrections go back into the panel here, on the GUI thread, so that
// the panel shows what every photo is faded with.
void readFadeOut(const QVWatermark& w, ImageWatermarkEffects& e)
{
    // An angle of 0, or one outside -360…360, is stored as 0 and written back into the field. For
    // example, 400 becomes 0 in both places.
    const int angle = intValue(w.tfImageFadeOutAngle);
    e.fadeOutAngle = angle;
    if (angle == 0 || angle < -360 || angle > 360) {
        e.fadeOutAngle = 0;
        setIntValue(w.tfImageFadeOutAngle, 0);
    }
    // Fixes the slider's range at 0…1 before reading it. A missing slider is skipped and its value
    // read as it comes.
    if (w.sliderFadeOutValue) {
        w.sliderFadeOutValue->setMinValue(0);
        w.sliderFadeOutValue->setMaxValue(1.0);
    }
    const float v = floatValue(w.sliderFadeOutValue);
    // A zero length becomes 0.01. Any other value passes through unchanged.
    e.fadeOutLength = v == 0 ? 0.01f : v;
    // Any nonzero state counts as on here, a mixed box included. The fade-out and shadow boxes, by
    // contrast, need exactly state 1.
    e.circularFade = state(w.cbCircularFadeOut) != 0;
    e.invertedFade = state(w.cbCircularInvertFadeOut) != 0;
}

void readShadow(const QVWatermark& w, ImageWatermarkEffects& e)
{
    e.shadow = state(w.cbImageShadowCheck) == 1;
    const QColor colour = color(w.cwImageShadowColor);
    // An invalid colour keeps the settings' default. A valid one loses its alpha, which is forced
    // to 1.
    if (colour.isValid())
        e.shadowColor = Color{colour.redF(), colour.greenF(), colour.blueF(), 1.0};
    e.shadowX = intValue(w.tfImageShadowXOffset);
    e.shadowY = intValue(w.tfImageShadowYOffset);
    e.shadowBlur = intValue(w.tfImageShadowRadius);
}

// The watermark file decoded upright, or why it cannot be used.
void readWatermarkFile(ImageWatermarkSettings& s)
{
    // The file's identity is taken before decoding, so that a failed decode can be diagnosed
    // against it.
    const std::optional<korv::platform::FileIdentity> found = korv::services::BatchRun::photoIdentity(s.path);
    const ImageSource source(s.path);
    if (source.isValid())
        s.watermark = source.createImage(ImageSource::Orientation::Upright);
    // A missing, null or zero-sized decode clears the watermark and records a reason. NotWritten
    // is reported as Damaged.
    if (s.watermark.isNull() || s.watermark.width() < 1 || s.watermark.height() < 1) {
        s.watermark = {};
        const korv::services::BatchRun::Reason reason = korv::services::BatchRun::diagnose(s.path, {}, found);
        s.watermarkProblem = reason == korv::services::BatchRun::Reason::NotWritten ? korv::services::BatchRun::Reason::Damaged : reason;
        return;
    }
    // Gives the image one point per pixel.
    s.watermark = s.watermark.withPointSize(s.watermark.width(), s.watermark.height());
    s.watermarkDpi = *QVImageHandling().hGetImgResolution(s.path);
}

}  // namespace

// Reads the panel's values first, then decodes the file the path names.
ImageWatermarkSettings QVWatermark::panelImageWatermark(ImageWatermarkRun run)
{
    ImageWatermarkSettings s = panelImageWatermarkValues(run);
    readImageWatermarkFile(s);
    return s;
}

// An empty path decodes nothing. The watermark stays null and no problem is recorded.
void QVWatermark::readImageWatermarkFile(ImageWatermarkSettings& settings)
{
    if (!settings.path.isEmpty())
        readWatermarkFile(settings);
}

ImageWatermarkSettings QVWatermark::panelImageWatermarkValues(ImageWatermarkRun run)
{
    ImageWatermarkSettings s;
    s.path = stringValue(tfWaterMarkImageFilePath);
    s.position = selectedSegment(scImageWaterMarkPos);
    s.xOffset = intValue(tfImageXOffset);
    s.yOffset = intValue(tfImageYOffset);
    s.angle = intValue(tfImageWMAngle);
    s.fraction = imageWatermarkFraction(intValue(tfImageTransparancy));
    s.renderIndex = indexOfSelectedItem(pubRenderMethod);
    s.scalePercent = intValue(tfImageScalePC);
    s.scaleRow = selectedRow(mxImageScaleProperty);
    // Any nonzero state of the pattern box, mixed included, turns tiling on.
    s.tiled = state(cbPatternCheck) != 0;
    readScreen(*this, run, s.effects);
    readShadow(*this, s.effects);
    // Without a watermark the run stops before the fade-out, which then corrects nothing.
    if (s.path.isEmpty())
        return s;
    // Fade-out is read only at state 1, and only then are its fields corrected.
    s.effects.fadeOut = state(cbImageFadeOut) == 1;
    if (s.effects.fadeOut)
        readFadeOut(*this, s.effects);
    return s;
}
