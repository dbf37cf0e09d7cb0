#pragma once

#include <cstdint>
#include <optional>

namespace korv::platform {

// Blend modes by number (the numbers the engine's options and presets store).
enum class BlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    XOR = 25,
    PlusDarker = 26,
    PlusLighter = 27,
};

// The blend mode of a number, or nothing for a number that names none.
std::optional<BlendMode> blendModeFromValue(int value);

// The blend mode that does what a numbered compositing operation of image drawing does
// (0 clear, 1 copy, 2 source over, ... 13 plus lighter, 14 multiply, ... 28 luminosity).
// Unknown operations composite source over.
BlendMode blendModeForCompositingOperation(int operation);

// Plus darker on premultiplied ARGB32 words, written into `source`: the alphas add up to at
// most 1, and each colour channel is the sum of the two channels less the part by which the
// alphas overlap, never below 0. With both pixels opaque that is max(0, S + D - 1); a transparent
// source leaves the destination as it is.
void plusDarkerRow(std::uint32_t* source, const std::uint32_t* destination, int count);

}  // namespace korv::platform
