// The rows of the profile conversion, rotation, resize and crop functions. Resize and crop keep
// only the values of the sub-panel their type pop-up chooses.
#include "presets/PresetLayout.h"

namespace korv::presets {
namespace {

// Branch predicates for storedWhen. atZero matches only index 0 and otherThanZero every other
// index, so the two column sets of a row never both apply.
bool atZero(int branch) { return branch == 0; }
bool otherThanZero(int branch) { return branch != 0; }

// Builds an edit row in a fixed order: the destination column (StrField3) first, then the
// function's own columns, then the shared columns 21, 23 and 24. For resize this gives fields 3,
// 7, 4, 5, 6, 8, 9, 21, 23, 24, so the columns do not follow field order.
std::vector<PresetColumn> editRow(std::vector<PresetColumn> own)
{
    // Taking own by value lets the caller's braced list be extended in place and returned without
    // a further copy.
    own.insert(own.begin(), destinationColumn());
    const std::vector<PresetColumn> shared = sharedOutputColumns();
    own.insert(own.end(), shared.begin(), shared.end());
    return own;
}

}  // namespace

const PresetLayout& profileConversionLayout()
{
    // The profile's name is kept beside its position: the lists differ between machines.
    static const PresetLayout layout{
        true, editRow({{4, "pubCPCRenderIntent", Form::Index},
                       {.field = 5, .outlet = "pubInstalledICCProfiles", .form = Form::IndexAndTitle, .titleField = 6}})};
    return layout;
}

const PresetLayout& rotatePhotosLayout()
{
    // Check box 7 lists the canvas field, the hex text and the colour well under EnabledAtOne.
    // hexWell ties the hex text in field 5 to that colour well, which has no column of its own in
    // this row.
    static const PresetLayout layout{
        true,
        editRow({{4, "tfRotationAngle", Form::Text},
                 {.field = 5, .outlet = "tfRotationBackgroundHexColor", .form = Form::Text,
                  .hexWell = "cwRotationBackgroundColor"},
                 {6, "tfRotationEnlargeCanvas", Form::Text},
                 {7, "cbRotationBackgroundColor", Form::State, Follow::EnabledAtOne,
                  {"tfRotationEnlargeCanvas", "tfRotationBackgroundHexColor", "cwRotationBackgroundColor"}}})};
    return layout;
}

const PresetLayout& resizePhotosLayout()
{
    // branchField 7 is pubScaleType. Example: index 2 makes otherThanZero true, so width, height
    // and aspect ratio (4 to 6) are kept and fields 8 and 9 are not; index 0 keeps only 8 and 9.
    // The view names follow the main view with one matching the atZero columns and one matching
    // the otherThanZero ones.
    static const PresetLayout layout{
        true,
        editRow({{7, "pubScaleType", Form::Index},
                 {.field = 4, .outlet = "tfScaleFixWidth", .form = Form::Text, .storedWhen = otherThanZero},
                 {.field = 5, .outlet = "tfScaleFixHeight", .form = Form::Text, .storedWhen = otherThanZero},
                 {.field = 6, .outlet = "cbScaleAspectRatio", .form = Form::State, .storedWhen = otherThanZero},
                 {.field = 8, .outlet = "pubScaleMaxType", .form = Form::Index, .storedWhen = atZero},
                 {.field = 9, .outlet = "tfScaleMaxVal", .form = Form::Text, .storedWhen = atZero}}),
        7,
        {"qvVCUiResizeMainView", "qvVCUiScaleMaxView", "qvVCUiScaleFixView"}};
    return layout;
}

const PresetLayout& cropPhotosLayout()
{
    // branchField 10 is pubCropType. Position and offsets (4 to 6) have no predicate and are kept
    // for any type. Type 0 adds width and height (7, 8); any other type adds only the cut-off (9).
    static const PresetLayout layout{
        true,
        editRow({{10, "pubCropType", Form::Index},
                 {4, "scCropPosition", Form::Segment},
                 {5, "tfXcropOffset", Form::Text},
                 {6, "tfYcropOffset", Form::Text},
                 {.field = 7, .outlet = "tfCropWidth", .form = Form::Text, .storedWhen = atZero},
                 {.field = 8, .outlet = "tfCropHeight", .form = Form::Text, .storedWhen = atZero},
                 {.field = 9, .outlet = "tfCropCutOff", .form = Form::Text, .storedWhen = otherThanZero}}),
        10,
        {"qvVCUiCropTypeView", "qvVCUiCropWxHView", "qvVCUiCropMinusView"}};
    return layout;
}

}  // namespace korv::presets
