#pragma once

#include "platform/graphics/Image.h"

#include <QRect>
#include <QSizeF>

namespace korv::platform {

// The picture scaled to exactly width × height with a Lanczos 3 kernel (libvips), the ratio
// free; null when a side is not positive or the picture is null.
Image resample(const Image& image, int width, int height);
// The same for a reduced decode that stands for extent pixels (ImageSource::reducedExtent()):
// scaled by width ÷ extent rather than by its own size, so that its pixel centres fall where the
// photo's would; scaled by its own size the picture drifts by up to a pixel towards the far edge.
Image resample(const Image& image, int width, int height, const QSizeF& extent);

// The part of the picture inside rect (origin top left), clipped to the picture; null when
// nothing of rect lies on it.
Image cropped(const Image& image, const QRect& rect);

}  // namespace korv::platform
