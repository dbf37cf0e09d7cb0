#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "services/BatchRun.h"

#include <QString>

#include <optional>

// Which run a panel read serves: the screen width is read differently for each.
enum class ImageWatermarkRun { Batch, Preview };

// The screens, the fade-out and the shadow of the image watermark, as the panel set them.
struct ImageWatermarkEffects {
    // The filter type index as "%ld" text: "1" Noir, "2" invert, "3" dot, "4" line, "5" circular
    // screen; any other text no filter ("-1" with nothing selected).
    QString filterType = QStringLiteral("-1");
    // Batch: the leading decimal number of the width text; preview: its integer value, 0 → 10.
    double screenWidth = 0;
    // The index of the sharpness item.
    double screenSharpness = 0;
    // The angle text after its default ("" → "0") and the radians the screens get: a / 180 × π
    // for the dot screen; the line screen takes a / 180 × (−π) (myLineScreenAngleFloat).
    QString lineScreenAngle = QStringLiteral("0");
    double dotScreenRadians = 0;
    double lineScreenRadians = 0;
    // The centre texts after their default ("" → "50"): percent of the watermark's pixel size.
    QString centerWidthPercentage = QStringLiteral("50");
    QString centerHeightPercentage = QStringLiteral("50");

    // Fade-out: only at state 1 of its box.
    bool fadeOut = false;
    // Degrees, 0 for 0 or outside −360 to 360 (myImageFadeOutAngle).
    double fadeOutAngle = 0;
    // The slider's value, 0 → 0.01.
    float fadeOutLength = 1;
    bool circularFade = false;
    bool invertedFade = false;

    // Shadow: only at state 1 of its box; the well's colour made opaque; x right, y up, pixels.
    bool shadow = false;
    korv::platform::Color shadowColor = korv::platform::Color::black();
    double shadowX = 0;
    double shadowY = 0;
    double shadowBlur = 0;
};

// Everything the image watermark takes from its panel, read once on the GUI thread
// (QVWatermark::panelImageWatermark) so that the photos of a batch need no control.
struct ImageWatermarkSettings {
    // tfWaterMarkImageFilePath; empty refuses the run.
    QString path;
    // The watermark file decoded once, upright; shared and never changed, so every photo gets the
    // same pixels. Null when the file cannot be used: watermarkProblem says why.
    korv::platform::Image watermark;
    std::optional<korv::services::BatchRun::Reason> watermarkProblem;
    // Dots per inch of the watermark file (its first representation).
    double watermarkDpi = 72;

    // 0 top left to 8 bottom right; any other value draws nothing when placed.
    int position = 4;
    int xOffset = 0;
    int yOffset = 0;
    // Whole degrees; the engine gets them as angleText().
    int angle = 0;
    // The opacity the watermark is composited with.
    double fraction = 1;
    // 0 to 10 (ImagePlacement.h); any other index draws nothing.
    int renderIndex = 0;
    // The scale percentage p and the selected row of the scale reference: 0 the watermark's own
    // size, 1 the photo's width, 2 its height, any other row stretch to the photo.
    int scalePercent = 0;
    int scaleRow = 0;
    bool tiled = false;

    ImageWatermarkEffects effects;

    QString angleText() const { return QString::number(angle); }
    // Any scale row but 0 to 2 stretches the watermark to the photo, unless the percentage is 0.
    bool stretched() const { return scalePercent != 0 && (scaleRow < 0 || scaleRow > 2); }
};

// The pictures of the photo's full size one photo holds at its peak with these settings, beside
// the photo drawn on and its written copy: the tiled layer (turned, the photo's size; unturned, up
// to twice as wide and high, four times a stretched tile), the stretched watermark and its turned
// box, a canvas of its own under a translucent photo, and the shadow's blurred alpha. The fade
// masks in place with a mask of the watermark's size and adds none.
int imageWatermarkFullSizeBuffers(const ImageWatermarkSettings& settings);
// The most any settings hold.
constexpr int kImageWatermarkMostFullSizeBuffers = 9;

// The opacity field's whole number as a fraction: 0 → 1, below 0 → 0.1, 1 to 100 → t / 100,
// above 100 → 1.
double imageWatermarkFraction(int t);

// The factor the watermark is scaled by, as the six-decimal text it travels in (always a point,
// whatever the locale): "0.000000" for p = 0 (unscaled); row 0 p / 100, row 1 the photo's width
// share p × Wp / 100 over the watermark's width Ww, row 2 the same up; any other row
// "1000000.000000", the stretch marker.
QString imageScaleFactorText(int p, int row, int Wp, int Hp, int Ww, int Hw);

// The resolution stage: the watermark's pixels with the point size they have at the photo's
// resolution, ceil(pixels × 72 / photo DPI) (single precision), when the two resolutions differ
// as single-precision numbers; otherwise one point per pixel.
korv::platform::Image matchWatermarkResolution(const korv::platform::Image& watermark, double photoDpi,
                                               double watermarkDpi);
