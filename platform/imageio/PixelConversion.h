#pragma once

#include "platform/graphics/Image.h"

#include <QByteArray>

#include <cstdint>

namespace korv::platform {

// One row of interleaved 8-bit grey, grey+alpha, RGB or RGBA (straight alpha) into
// premultiplied ARGB32.
void convertRowToARGB(const std::uint8_t* source, std::uint32_t* destination, int width, int bands);

// The Image as interleaved 8-bit RGBA (straight alpha) or, with alpha dropped, RGB.
// Dropping alpha keeps the premultiplied colour, which is the picture over black.
QByteArray interleavedFromImage(const Image& image, bool withAlpha);

bool isOpaque(const Image& image);

// Turns stored pixels upright for an EXIF orientation (1 to 8).
Image applyOrientation(const Image& image, int orientation);

}  // namespace korv::platform
