// The filter row: StrField11 keeps the filter's index, StrField4 to 10 the settings of the
// group the index belongs to, and the loader shows that group's sub-panel.
#include "presets/PresetLayout.h"

#include "engine/FilterSubPanels.h"

#include <algorithm>
#include <initializer_list>

namespace korv::presets {
namespace {

// Linear search over a short braced list; it returns false for an empty list.
bool among(int index, std::initializer_list<int> indexes)
{
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

// The screen set is exactly the union of the circular, angled and plain sets below, and the
// monochrome set is the union of the fixed and intensity sets. The six group sets (screen, blur,
// monochrome, posterize, sepia, unsharp) are disjoint, so for any index at most one column claims
// each field. Indexes 0, 1, 2, 16 and those above 21 match no group and keep only fields 3, 11 and
// the shared ones.
bool isScreen(int index) { return among(index, {3, 4, 5, 6, 7, 8, 9, 10, 14, 19, 20}); }
bool isCircularScreen(int index) { return index == 3; }
bool isAngledScreen(int index) { return among(index, {4, 5, 6, 7, 10, 14, 19, 20}); }
bool isPlainScreen(int index) { return among(index, {8, 9}); }
bool isBlur(int index) { return index == 11; }
bool isMonochrome(int index) { return among(index, {12, 13, 15}); }
bool isFixedMonochrome(int index) { return among(index, {12, 13}); }
bool isMonochromeWithIntensity(int index) { return index == 15; }
bool isPosterize(int index) { return index == 17; }
bool isSepia(int index) { return index == 18; }
bool isUnsharp(int index) { return index == 21; }

// Chains the engine's index-to-panel and panel-to-name lookups, so the layout can ask for a
// sub-panel by filter index alone.
const char* subPanelOf(int index) { return korv::filterSubPanelName(korv::filterPanelOf(index)); }

}  // namespace

const PresetLayout& filterPhotosLayout()
{
    // Field 11, the branch field, comes right after the destination and ahead of the settings
    // whose predicates depend on it. In branchControls each predicate carries two control lists.
    // The circular and angled entries swap the circular size fields and the line angle between
    // their lists, and the plain entry puts all three in the second list.
    static const PresetLayout layout{
        .clearsPreview = true,
        .columns = [] {
            // Field numbers repeat across groups; field 4 alone has six columns. Example: index 12
            // keeps the colour well in 4, the hex text in 5 and the intensity pop-up in 6, with
            // nothing in 7 to 10. Index 18 keeps only the intensity pop-up, in field 4 rather than
            // the field 5 it takes for screens.
            std::vector<PresetColumn> columns{
                destinationColumn(),
                {11, "pubFilterColorConvFilter", Form::Index},
                {.field = 4, .outlet = "tfFilterColorConvWidth", .form = Form::Text, .storedWhen = isScreen},
                {.field = 5, .outlet = "pubFilterColorConvIntensity", .form = Form::Index, .storedWhen = isScreen},
                {.field = 6, .outlet = "tfFilterCenterCircularWidth", .form = Form::Text, .storedWhen = isScreen},
                {.field = 7, .outlet = "tfFilterCenterCircularHeight", .form = Form::Text, .storedWhen = isScreen},
                {.field = 8, .outlet = "tfFilterLineScreenAngle", .form = Form::Text, .storedWhen = isScreen},
                {.field = 9, .outlet = "cbFilterColorConvMask", .form = Form::State, .storedWhen = isScreen},
                {.field = 10, .outlet = "cbFilterColorConvInvert", .form = Form::State, .storedWhen = isScreen},
                {.field = 4, .outlet = "tfFilterBlurRadiusVal", .form = Form::Text, .storedWhen = isBlur},
                {.field = 4, .outlet = "cwFilterMonochromeColor", .form = Form::Color, .storedWhen = isMonochrome},
                {.field = 5, .outlet = "tfFilterMonochromeHexColor", .form = Form::Text, .storedWhen = isMonochrome},
                {.field = 6, .outlet = "pubFilterMonochromeIntensity", .form = Form::Index, .storedWhen = isMonochrome},
                {.field = 4, .outlet = "tfFilterColorConvLevels", .form = Form::Text, .storedWhen = isPosterize},
                {.field = 4, .outlet = "pubFilterColorConvIntensity", .form = Form::Index, .storedWhen = isSepia},
                {.field = 4, .outlet = "tfFilterUnsharpMaskRadius", .form = Form::Text, .storedWhen = isUnsharp},
                {.field = 5, .outlet = "pubFilterUnsharpMaskIntensity", .form = Form::Index, .storedWhen = isUnsharp},
            };
            // The shared output columns go last, after every branch column.
            const std::vector<PresetColumn> shared = sharedOutputColumns();
            columns.insert(columns.end(), shared.begin(), shared.end());
            return columns;
        }(),
        .branchField = 11,
        .subPanels = {.container = "vwFiltersMainView", .byBranch = subPanelOf},
        .branchControls =
            {{isCircularScreen,
              {"tfFilterColorConvWidth", "pubFilterColorConvSharpness", "cbFilterColorConvInvert",
               "tfFilterCenterCircularWidth", "tfFilterCenterCircularHeight"},
              {"tfFilterLineScreenAngle"}},
             {isAngledScreen,
              {"tfFilterColorConvWidth", "pubFilterColorConvSharpness", "cbFilterColorConvInvert", "tfFilterLineScreenAngle"},
              {"tfFilterCenterCircularWidth", "tfFilterCenterCircularHeight"}},
             {isPlainScreen,
              {"tfFilterColorConvWidth", "pubFilterColorConvSharpness", "cbFilterColorConvInvert"},
              {"tfFilterCenterCircularWidth", "tfFilterCenterCircularHeight", "tfFilterLineScreenAngle"}},
             {isFixedMonochrome, {"cwFilterMonochromeColor", "tfFilterMonochromeHexColor"}, {"pubFilterMonochromeIntensity"}},
             {isMonochromeWithIntensity,
              {"cwFilterMonochromeColor", "tfFilterMonochromeHexColor", "pubFilterMonochromeIntensity"},
              {}}},
        .keepsSecondView = true,
    };
    return layout;
}

}  // namespace korv::presets
