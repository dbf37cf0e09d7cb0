/*
 * Turns stored numbers into blend modes and blends plus darker by hand, the one mode operatorFor
 * gives no Cairo operator for, on rows of premultiplied ARGB32 pixels.
 */
#include "platform/graphics/BlendMode.h"

#include <algorithm>
#include <iterator>

namespace korv::platform {

std::optional<BlendMode> blendModeFromValue(int value)
{
    // The check holds only because the modes run without gaps from Normal 0 to PlusLighter 27, so
    // -1 or 28 give nothing.
    if (value < int(BlendMode::Normal) || value > int(BlendMode::PlusLighter))
        return std::nullopt;
    return BlendMode(value);
}

BlendMode blendModeForCompositingOperation(int operation)
{
    // Indexed by operation number, in an order other than the enum's: 2 gives Normal and 11
    // PlusDarker.
    static constexpr BlendMode table[] = {
        BlendMode::Clear,           BlendMode::Copy,           BlendMode::Normal,
        BlendMode::SourceIn,        BlendMode::SourceOut,      BlendMode::SourceAtop,
        BlendMode::DestinationOver, BlendMode::DestinationIn,  BlendMode::DestinationOut,
        BlendMode::DestinationAtop, BlendMode::XOR,            BlendMode::PlusDarker,
        BlendMode::Normal,          BlendMode::PlusLighter,    BlendMode::Multiply,
        BlendMode::Screen,          BlendMode::Overlay,        BlendMode::Darken,
        BlendMode::Lighten,         BlendMode::ColorDodge,     BlendMode::ColorBurn,
        BlendMode::SoftLight,       BlendMode::HardLight,      BlendMode::Difference,
        BlendMode::Exclusion,       BlendMode::Hue,            BlendMode::Saturation,
        BlendMode::Color,           BlendMode::Luminosity,
    };
    // A negative operation, or one past the 29 entries, composites source over.
    if (operation < 0 || operation >= int(std::size(table)))
        return BlendMode::Normal;
    return table[operation];
}

// Example: sa 200 and da 100 give ra 255 and an overlap of 45, so a channel of 150 over 80 becomes
// 185. Each result is clamped to 0..ra, which keeps the word premultiplied.
void plusDarkerRow(std::uint32_t* source, const std::uint32_t* destination, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = source[i];
        const std::uint32_t d = destination[i];
        const int sa = int(s >> 24), da = int(d >> 24);
        const int ra = std::min(255, sa + da);
        const int overlap = sa + da - ra;
        auto channel = [&](int shift) {
            const int v = int((s >> shift) & 0xff) + int((d >> shift) & 0xff) - overlap;
            return std::uint32_t(std::clamp(v, 0, ra)) << shift;
        };
        source[i] = (std::uint32_t(ra) << 24) | channel(16) | channel(8) | channel(0);
    }
}

}  // namespace korv::platform
