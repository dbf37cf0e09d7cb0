#pragma once

#include "platform/graphics/Color.h"

#include <vector>

namespace korv::platform {

// Colour stops along a gradient. Between two stops the colour components and the alpha are
// interpolated separately (not premultiplied), so a colour fading to the clear colour
// (transparent black) darkens on its way out. Before the first stop and after the last, the
// end colours hold.
class Gradient {
public:
    struct Stop {
        double location = 0;
        Color color;
    };

    Gradient() = default;
    // Stops at locations from 0 to 1 (values outside are limited to that range), ordered by location.
    explicit Gradient(std::vector<Stop> stops);
    // The first colour at 0, the last at 1 and the others evenly spaced between, as a gradient made
    // without locations.
    static Gradient evenlySpaced(const std::vector<Color>& colors);

    const std::vector<Stop>& stops() const { return m_stops; }
    bool isEmpty() const { return m_stops.empty(); }

private:
    std::vector<Stop> m_stops;
};

}  // namespace korv::platform
