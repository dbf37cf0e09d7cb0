#pragma once

#include "platform/graphics/Image.h"

#include <QRect>

namespace korv::platform {

// The picture scaled to exactly width × height with a Lanczos 3 kernel (libvips), the ratio
// free; null when a side is not positive or the picture is null.
Image resample(const Image& image, int width, int height);

// The part of the picture inside rect (origin top left), clipped to the picture; null when
// nothing of rect lies on it.
Image cropped(const Image& image, const QRect& rect);

}  // namespace korv::platform
