/*
 * Gives the sub-panel each filter index shows, through a table of 26 entries read by index, and
 * the form name of each sub-panel; Monochrome and MonochromeIntensity share one form.
 */
#include "engine/FilterSubPanels.h"

#include <array>
#include <cstddef>

namespace korv {
namespace {

using P = FilterPanel;
// Entry i is filter i: 3 to 10, 14, 19 and 20 are screens, 11 Gaussian, 12 and 13 Monochrome, 15
// MonochromeIntensity, 17 Posterize, 18 Sepia, 21 Unsharp, the rest None.
constexpr std::array<FilterPanel, 26> kPanels{
    P::None,   P::None,       P::None,       P::Screen,   P::Screen,     P::Screen,
    P::Screen, P::Screen,     P::Screen,     P::Screen,   P::Screen,     P::Gaussian,
    P::Monochrome,            P::Monochrome, P::Screen,   P::MonochromeIntensity,
    P::None,   P::Posterize,  P::Sepia,      P::Screen,   P::Screen,     P::Unsharp,
    P::None,   P::None,       P::None,       P::None,
};

}  // namespace

FilterPanel filterPanelOf(int index)
{
    // The range test comes first, so a negative or too large index never reads the table.
    return index >= 0 && index < int(kPanels.size()) ? kPanels[std::size_t(index)] : FilterPanel::None;
}

const char* filterSubPanelName(FilterPanel panel)
{
    switch (panel) {
    case FilterPanel::None:
        return nullptr;
    case FilterPanel::Screen:
        return "vwFiltersScreenView";
    case FilterPanel::Gaussian:
        return "vwFiltersGaussianView";
    case FilterPanel::Monochrome:
    case FilterPanel::MonochromeIntensity:
        return "vwFiltersMonochromeView";
    case FilterPanel::Posterize:
        return "vwFiltersPosterizeView";
    case FilterPanel::Sepia:
        return "vwFiltersSepiaView";
    case FilterPanel::Unsharp:
        return "vwFiltersUnsharpView";
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return nullptr;
}

}  // namespace korv
