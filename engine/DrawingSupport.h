#pragma once

#include "platform/imageio/ImageSource.h"

#include <QColor>

#include <climits>

// Small rules shared by the frame, rounded-corner and tint drawings.

// A panel colour made fully opaque; no colour stays no colour.
inline QColor opaqueColor(QColor color)
{
    if (color.isValid())
        color.setAlphaF(1.0);
    return color;
}

// Whether a canvas of this size can be made: positive sides that fit an int and no more pixels
// than a photo may have, so that absurd thicknesses or enlargements fail instead of exhausting
// memory.
inline bool canvasFits(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX
        && width * height <= korv::platform::ImageSource::pixelLimit();
}
