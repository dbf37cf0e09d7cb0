#pragma once

#include "platform/graphics/Image.h"

#include <QByteArray>
#include <QString>

namespace korv::platform {

// BMP has no libvips saver of its own; this one writes 24-bit rows for opaque pictures and
// 32-bit rows with an alpha mask otherwise, at 72 dpi.
QByteArray encodeBmp(const Image& image);
// Decodes a BMP file through Qt's reader; null on failure.
Image decodeBmp(const QString& path);
// Pixel size from the BMP header without decoding; false when it is not a readable header.
bool readBmpSize(const QString& path, int& width, int& height);

}  // namespace korv::platform
