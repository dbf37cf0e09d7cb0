#pragma once

#include "photos-extension/PreviewRecord.h"
#include "platform/graphics/Image.h"

#include <QSize>
#include <QString>

// Renders a recorded preview on a picture through fresh engine objects, once for the preview on
// the placeholder and once more at full size for Done. lengthScale multiplies every length in
// pixels (frame thickness and inset, tint offsets and sizes, corner radius, border width,
// screen size; each rounded to the nearest integer); percentages, angles, indexes, colours and
// the 1080 × 1080 canvas stay as they are.
namespace korv::extension {

// The side of the square canvas.
inline constexpr int kCanvasSide = 1080;

// What the square canvas made on the way, for the option panel's working fields.
struct CanvasWork {
    double factor = 0;
    QString factorText;
    platform::Image overlay;
    platform::Image canvas;
};

// The branch's result; null when the engine gave nothing or the canvas has no photo.
platform::Image render(const PreviewValues& values, const platform::Image& picture, double lengthScale,
                       CanvasWork* work = nullptr);

// The size the result will have, known before any pixel is made.
QSize resultSize(const PreviewValues& values, QSize picture, double lengthScale);
// The field whose value sets how much larger than the picture the result grows.
QString growingField(const PreviewValues& values);
// "the edited photo would be larger than the N-megapixel limit" when the result would pass
// the pixel limit in force; empty otherwise.
QString pixelLimitProblem(const PreviewValues& values, QSize picture, double lengthScale);

// The full-size pictures a branch holds at its peak when Done renders it on the photo: the
// decoded photo counted, the JPEG encoding (which streams) not. The square canvas holds none:
// it takes the photo reduced to the canvas.
int fullSizeBuffers(const PreviewValues& values);
// Whether the branch takes the photo reduced to the canvas side instead of whole.
bool usesCanvas(const PreviewValues& values);
// The canvas side the photo fills (1080 for item 11, 1030 for item 12).
int canvasPhotoSide(const CanvasRecord& record);

}  // namespace korv::extension
