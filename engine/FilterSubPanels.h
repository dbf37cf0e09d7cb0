#pragma once

// The sub-panel of the filter panel that each of the 26 filters (pubFilterSelection, 0 to 25)
// shows, for the panel's own pop-up action and for the presets alike.
namespace korv {

enum class FilterPanel { None, Screen, Gaussian, Monochrome, MonochromeIntensity, Posterize, Sepia, Unsharp };

// None for an index outside 0 to 25.
FilterPanel filterPanelOf(int index);
// The sub-panel's form name ("vwFiltersScreenView"); null for None.
const char* filterSubPanelName(FilterPanel panel);

}  // namespace korv
