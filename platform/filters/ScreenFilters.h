#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace korv::platform {

// Halftone screens: the picture's luminance compared with a periodic pattern, giving black and
// white (soft-edged by the sharpness) with the picture's alpha.
struct ScreenSettings {
    // Pattern origin in bottom-left image coordinates: pixels from the lower left corner.
    Point center{150, 150};
    // Pattern period in pixels; limited to at least 1.
    double width = 6;
    // Counter-clockwise, in radians (not used by the circular screen).
    double angle = 0;
    // 0 soft to 1 hard edges; limited to that range.
    double sharpness = 0.7;
};

// A grid of round dots.
Image dotScreen(const Image& image, const ScreenSettings& settings);
// Parallel lines; at angle 0 they run across the picture.
Image lineScreen(const Image& image, const ScreenSettings& settings);
// Rings about the centre.
Image circularScreen(const Image& image, const ScreenSettings& settings);

}  // namespace korv::platform
