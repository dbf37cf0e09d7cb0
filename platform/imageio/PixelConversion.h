#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>

namespace korv::platform {

// One row of interleaved 8-bit grey, grey+alpha, RGB or RGBA (straight alpha) into
// premultiplied ARGB32.
void convertRowToARGB(const std::uint8_t* source, std::uint32_t* destination, int width, int bands);

// One row of premultiplied ARGB32 as interleaved 8-bit RGBA (straight alpha: each colour
// c × 255 ÷ alpha to the nearest, at most 255; colours of fully transparent pixels kept as
// they are) or, with alpha dropped, RGB. Dropping alpha keeps the premultiplied colour, which
// is the picture over black. `destination` holds width × 4 or width × 3 bytes.
void convertRowFromARGB(const std::uint32_t* source, std::uint8_t* destination, int width, bool withAlpha);

// Whether every pixel's alpha is 255; true for a null Image.
bool isOpaque(const Image& image);

// Turns stored pixels upright for an EXIF orientation (1 to 8). The mirrors and the half turn
// move the pixels in the picture's own memory when no other copy shares them (pass the picture
// with std::move to allow it); the quarter turns need a second picture. Null when no memory can
// be had for it.
Image applyOrientation(Image image, int orientation);

}  // namespace korv::platform
