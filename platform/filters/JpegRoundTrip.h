#pragma once

#include "platform/graphics/Image.h"

namespace korv::platform {

// The picture after one JPEG encoding at the quality (0 to 1; 1.0 keeps the colour at full
// resolution) and decoding: opaque, transparent parts over black, the colour profile kept.
// Null when the picture is null or cannot be coded. A picture no one else holds receives the
// decoded pixels itself, so that no second full-size picture is needed.
Image jpegRoundTrip(Image picture, double quality);

}  // namespace korv::platform
