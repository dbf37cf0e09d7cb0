#pragma once

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/ImageFormats.h"

#include <vips/vips.h>

namespace korv::platform {

// The picture of a source read by its format's own loader at the smallest size a reduction to
// width × height may start from, as libvips' thumbnail chooses it: a JPEG decoded at 1/2, 1/4 or
// 1/8 leaving at least half the reduction to the resampler, a WebP decoded at the size asked, a
// HEIF's stored thumbnail where it is larger than asked, a level of a pyramid TIFF or JPEG 2000;
// any other picture whole. Read in sequence, failing on any damage (libvips' error pending); null
// when it cannot be read as the format.
GObjectRef<VipsImage> shrunkOnLoad(const ImageFormat& format, VipsSource* source, int width, int height);

}  // namespace korv::platform
