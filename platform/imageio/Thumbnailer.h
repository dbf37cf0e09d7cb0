#pragma once

#include "platform/graphics/Image.h"

#include <QSize>

namespace korv::platform {

class ImageSource;

// Pictures smaller than the photo, made without ever holding the photo at full size: formats
// that can decode at a fraction of their size (JPEG, WebP, HEIF thumbnails, pyramid TIFF) do so,
// the others stream their rows through libvips' reducing pipeline, so memory stays at a few
// rows of the photo plus the result whatever the photo's size (a JPEG photo is reduced down its
// columns by libvips and across its rows by HorizontalLanczos, strip by strip). Large photos (over
// 32 megapixels) whose decoder must hold the whole picture anyway (interlaced PNG, progressive
// JPEG, GIF, BMP, TIFF, ...) take turns, one at a time; streaming ones run side by side, as many
// as the callers' memory budget (scaledPictureWorkingBytes) allows.
//
// Safe to call from several threads at once.

// The upright photo (its orientation applied) scaled to exactly width × height, the ratio free,
// with a Lanczos 3 kernel on premultiplied pixels. It carries the photo's ICC profile when its
// pixels are still in it (RGB photos); grey, CMYK and Lab photos come out as sRGB. Null when
// the source is invalid, a side is not positive, width × height exceeds the pixel limit, or
// the file fails to decode.
Image scaledPicture(const ImageSource& source, int width, int height);

// The upright photo reduced to fit within box with its ratio kept, never enlarged; each side
// at least one pixel. Null as scaledPicture().
Image fittedPicture(const ImageSource& source, const QSize& box);

// The size fittedPicture() makes of a photo of upright size within box; empty for an empty photo.
QSize fittedSize(const QSize& upright, const QSize& box);

// True for a large photo (over 32 megapixels) whose picture of size smaller costs the same pass
// over its pixels as one of size larger: a format with no reduced decode (PNG, GIF, BMP), or a
// JPEG that both sizes decode at the same scale. A caller wanting both makes the larger and
// reduces that.
bool decodesBothAlike(const ImageSource& source, const QSize& larger, const QSize& smaller);

// An estimate from the header of the bytes scaledPicture() holds while it makes a width × height
// picture of the photo: what its decoder keeps (a band of rows of the reduced decode when the
// photo streams, the whole stored picture when not) and the picture made. 0 for an invalid source.
qint64 scaledPictureWorkingBytes(const ImageSource& source, int width, int height);

}  // namespace korv::platform
