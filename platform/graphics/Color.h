#pragma once

namespace korv::platform {

// A colour in device RGB with straight (not premultiplied) alpha, every component 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    // Transparent black: the clear colour.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color grey(double white, double alpha = 1) { return {white, white, white, alpha}; }

    constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace korv::platform
