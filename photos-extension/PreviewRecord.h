#pragma once

#include <QColor>
#include <QString>

#include <variant>

// What one preview rendered: the function, the filter item and the values read from the
// option panel, as plain data (no widgets), so that Done can render the same on the photo at
// full size.

// Framing: the inside frame for position 0, the outside frame for any other.
struct FramingRecord {
    int position = 0;
    QColor color;
    int thickness = 0;
    double opacity = 0;
    int inset = 0;
    int renderMethod = 0;
    int gradientFlag = 0;
    int angleIndex = 0;
};

struct TintRecord {
    QColor color;
    double opacity = 0;
    int renderMethod = 0;
    int duotone = 0;
    int position = 0;
    int x = 0;
    int y = 0;
    QString sizeMode;
    int width = 0;
    int height = 0;
    int originalSize = 0;
    int percent = 0;
    int pixels = 0;
    int percentSide = 0;
    int gradientFlag = 0;
    int angleIndex = 0;
};

// Rounded corners: the border over the picture's edge for position 0, around it for any other.
struct RoundingRecord {
    int type = 0;
    int radius = 0;
    int backgroundFlag = 0;
    QColor backgroundColor;
    int borderFlag = 0;
    QColor borderColor;
    int borderPosition = 0;
    int borderWidth = 0;
    QString opacity;
    int gradientFlag = 0;
    int angleIndex = 0;
};

// Filter items 0 to 7, 9 and 10: a screen. For item 0 angle is the centre's x in percent.
struct ScreenRecord {
    int item = 0;
    int size = 0;
    double sharpness = 0;
    int angle = 0;
    int centreY = 0;
    int mask = 0;
    int invert = 0;
};

// Filter item 8.
struct MonochromeRecord {
    QColor color;
    double intensity = 0;
};

// Filter items 11 and 12: the photo on a 1080 × 1080 canvas (12 with a frame).
struct CanvasRecord {
    int item = 11;
    QColor background;
    int shadow = 0;
};

using PreviewValues = std::variant<FramingRecord, TintRecord, RoundingRecord, ScreenRecord, MonochromeRecord, CanvasRecord>;

struct PreviewRecord {
    PreviewValues values;
    // The width of the picture the preview rendered on: lengths in pixels scale from it.
    int sourceWidth = 0;
};
