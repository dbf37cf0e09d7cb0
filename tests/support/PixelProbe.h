#pragma once

// Reading test pictures in drawing coordinates (origin bottom left, y upwards).

#include "platform/graphics/Image.h"

#include <ostream>

namespace korv::test {

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgba& p);

// The premultiplied pixel at (x, y) with y counted upwards from the bottom row.
Rgba pixelUp(const platform::Image& image, int x, int y);

// True when every channel is within `tolerance` of the expected value.
bool near(const Rgba& actual, const Rgba& expected, int tolerance = 1);

// Number of pixels whose alpha is above 0.
int inkCount(const platform::Image& image);

}  // namespace korv::test
