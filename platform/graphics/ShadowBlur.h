#pragma once

#include <cstdint>

namespace korv::platform {

// The blur of a shadow of the given blur radius: a Gaussian whose standard deviation is half the
// radius, approximated by three box blurs in each direction.
class ShadowBlur {
public:
    explicit ShadowBlur(double blurRadius);

    // How far the blur spreads coverage beyond a drawn edge, in whole pixels.
    int reach() const { return m_reach; }
    // Blurs 8-bit coverage in place; pixels outside the buffer count as 0.
    void apply(std::uint8_t* data, int width, int height, int stride) const;

private:
    int m_radii[3] = {0, 0, 0};
    int m_reach = 0;
};

}  // namespace korv::platform
