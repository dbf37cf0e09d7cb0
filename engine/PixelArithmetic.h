#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Integer arithmetic as the photo operations define it: 32-bit products that wrap, and
// doubles truncated toward zero. A value that no 32-bit integer can hold (infinite, not a
// number, out of range) becomes 0 instead of undefined behaviour.

inline int wrappingProduct(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline int truncateToInt(double value)
{
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return 0;
    return static_cast<int>(value);
}
