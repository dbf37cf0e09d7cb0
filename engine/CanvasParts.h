#pragma once

#include "platform/graphics/BitmapContext.h"

#include <QtGlobal>

#include <functional>

// Drawing on canvases that may be wider or taller than one drawing surface can be. A canvas that
// fits one surface is drawn in one go; a larger one part by part, each part a surface of its own
// with the drawing moved so that it lands where it belongs in the whole. The drawing is given in
// the whole canvas's bitmap coordinates and is repeated for every part: it must be made of
// operations that change only the pixels they cover (fills, strokes, clips, gradients, pictures),
// so that the parts put together are the whole.

namespace korv {

using DrawOnCanvas = std::function<void(platform::BitmapContext&)>;

// The pixels of the largest part a canvas of width × height is drawn in, each part a surface
// of its own held beside the canvas; 0 for a canvas that fits one surface and is drawn in one go.
qint64 partPixels(qint64 width, qint64 height);

// A clear canvas of width × height with the drawing on it. Null when a side is not positive, or
// when the canvas or one of its parts cannot be made.
platform::Image drawnOnClearCanvas(int width, int height, const DrawOnCanvas& draw);

// The drawing on the picture's own pixels: the same as drawing the picture first on a clear
// canvas of its size. False, with the picture left as it was or partly drawn, when a surface
// cannot be made.
bool drawOnPicture(platform::Image& picture, const DrawOnCanvas& draw);

}  // namespace korv
