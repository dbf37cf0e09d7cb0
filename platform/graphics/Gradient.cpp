/*
 * Clamps each stop's location to 0–1 and then orders the stops by location; evenlySpaced assigns
 * locations and hands its stops to that constructor.
 */
#include "platform/graphics/Gradient.h"

#include <algorithm>

namespace korv::platform {

Gradient::Gradient(std::vector<Stop> stops)
    : m_stops(std::move(stops))
{
    for (Stop& stop : m_stops)
        stop.location = std::clamp(stop.location, 0.0, 1.0);
    // Stable, so stops with equal locations, including ones clamped together, keep the caller's
    // order.
    std::stable_sort(m_stops.begin(), m_stops.end(),
                     [](const Stop& a, const Stop& b) { return a.location < b.location; });
}

Gradient Gradient::evenlySpaced(const std::vector<Color>& colors)
{
    std::vector<Stop> stops;
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i)
        stops.push_back({n > 1 ? double(i) / double(n - 1) : 0.0, colors[i]});
    return Gradient(std::move(stops));
}

}  // namespace korv::platform
