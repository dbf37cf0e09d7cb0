#pragma once

#include "platform/graphics/Image.h"

#include <QRect>
#include <QSizeF>

namespace korv::platform {

// The picture scaled to exactly width × height with a Lanczos 3 kernel (libvips), the ratio
// free; null when a side is not positive or the picture is null.
Image resample(const Image& image, int width, int height);
// The same for a reduced decode that stands for extent pixels (ImageSource::reducedExtent()):
// scaled by width ÷ extent rather than by its own size. Scaled by its own size the picture drifts
// towards the far edge (a third of an output pixel at 1/4 where a side leaves 0.75 pixel over);
// libvips centres what it makes on the decoded picture, so this halves that drift. A picture
// that must line up exactly is made by scaledPicture() (Thumbnailer.h).
Image resample(const Image& image, int width, int height, const QSizeF& extent);

// The part of the picture inside rect (origin top left), clipped to the picture; null when
// nothing of rect lies on it.
Image cropped(const Image& image, const QRect& rect);

}  // namespace korv::platform
