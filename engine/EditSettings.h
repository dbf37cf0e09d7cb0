#pragma once

#include "platform/color/IccProfile.h"

#include <QColor>
#include <QString>
#include <QtGlobal>

// What a person set on each edit function's option panel, as plain values. A panel is read
// into its struct once, on the main thread; the engine then makes the picture from the struct
// alone, so that the batch calls taking one read no control and run on any engine object.
namespace korv {

// The tint panel (tint overlay).
struct TintSettings {
    QColor color;                // opaque
    int renderMethod = 0;        // index into QVImageHandling::tintBlendModes
    int duoTone = 0;             // 1: over a black-and-white rendering
    int position = 0;            // 0 top left to 8 bottom right; another value keeps the origin
    int xOffset = 0;
    int yOffset = 0;
    QString sizeMode;            // "W x H", "%" or pixels taken off
    int width = 0;
    int height = 0;
    int fullSize = 0;            // 1: the picture's own size in "W x H"
    int percent = 0;
    int pixels = 0;
    int percentOrientation = 0;  // 0 width, 1 height, 2 and 3 both by one side, 4 both sides
    int gradientFlag = 0;
    int gradientAngle = 0;
    int opacity = 0;             // percent

    bool operator==(const TintSettings&) const = default;
};

// The framing panel.
struct FramingSettings {
    int frameType = 0;  // 0 inside the picture, 1 around it; any other draws no frame
    int thickness = 0;
    // As the field reads in 64 bits: the preview takes it within the int range, the batch's
    // inside frame its low 32 bits.
    qint64 inset = 0;
    QColor color;       // opaque
    int opacity = 0;    // percent
    int renderMethod = 0;
    int gradientAngle = 0;
    int gradientFlag = 0;

    bool operator==(const FramingSettings&) const = default;
};

// The rounded-corner panel.
struct RoundingSettings {
    int cornerSize = 0;
    int outline = 0;  // 0 rounded rectangle, 1 circle, other ellipse
    QColor borderColor;
    QColor backgroundColor;
    int borderFlag = 0;
    int borderWidth = 0;
    int backgroundFlag = 0;
    int opacity = 0;
    int gradientFlag = 0;
    int gradientAngle = 0;
    int renderMethod = 0;
    int borderPosition = 0;  // 1: around the picture
    int enlargement = 0;

    bool operator==(const RoundingSettings&) const = default;
};

// The rotation panel.
struct RotationSettings {
    double degrees = 0;  // counter-clockwise
    bool background = false;
    QColor backgroundColor;  // opaque
    int enlargement = 0;
};

// The crop panel.
struct CropSettings {
    int width = 0;
    int height = 0;
    int cutOff = 0;
    int xOffset = 0;
    int yOffset = 0;
    int position = 0;  // 0 top left to 8 bottom right; another value centres the crop
    QString cropType;  // "W x H", "%" or a pixel cut
};

// The resize panel: a fixed width and height, or one value by a mode.
struct ResizeSettings {
    bool fixedSize = false;
    int width = 0;
    int height = 0;
    int keepRatio = 0;  // 1: fill and cut the centre
    int value = 0;
    int mode = 0;       // 0 width, 1 height, 2 the longer side, other a percentage
};

// The profile-conversion panel: the profile chosen (null: none) and the intent's title.
struct ProfileSettings {
    platform::IccProfile profile;
    QString intent;
};

// The filter panel and its sub-panels: the chain chosen and the values its filters take.
struct FilterSettings {
    int chain = 0;
    double screenWidth = 0;
    double screenSharpness = 0;
    double screenAngle = 0;  // degrees
    bool screenInvert = false;
    bool screenMask = false;
    float centerXPercent = 0;
    float centerYPercent = 0;
    float blurRadius = 0;
    QColor monochromeColor;
    float monochromeIntensity = 0;
    float posterizeLevels = 0;
    float sepiaIntensity = 0;
    float unsharpRadius = 0;
    float unsharpIntensity = 0;
};

}  // namespace korv
