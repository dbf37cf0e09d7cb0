// The rows of the tint, framing and rounded-corner functions. Each edit row keeps the
// destination folder in StrField3 and the orientation filter, file type and JPEG quality in
// StrField21, 23 and 24.
#include "presets/PresetLayout.h"

namespace korv::presets {

// A function-local static, so it is built on first use. This lets kDestination below and the
// static layouts in the other files take it during their initialisation without depending on the
// order in which files are initialised.
const PresetColumn& destinationColumn()
{
    static const PresetColumn column{3, "tfImageDestinationFolder", Form::Folder};
    return column;
}

// Returns a fresh vector on every call, so each caller can insert into its own copy. Field 22 is
// skipped.
std::vector<PresetColumn> sharedOutputColumns()
{
    return {{21, "pubPhotoOrientation", Form::Index},
            {23, "pubFileType", Form::Index},
            {24, "pubJPEGCompressionLevel", Form::Index}};
}

namespace {

// A reference to the single column above; the layouts below copy from it.
const PresetColumn& kDestination = destinationColumn();

// Takes first by value and appends second to it, so nested calls build one list without changing
// either argument.
std::vector<PresetColumn> joined(std::vector<PresetColumn> first, const std::vector<PresetColumn>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

const PresetLayout& tintLayout()
{
    // Gradient check box 12 lists the angle pop-up under EnabledAtOne. Original-size check box 13
    // uses DisabledAtOne for width and height. The Tab column in field 19 carries three labels, in
    // the same order as the width/height, percentage and pixel columns 14 to 18.
    static const PresetLayout layout{
        true,
        joined({kDestination,
                {4, "tfAddTintHexValue", Form::Text},
                {5, "pubAddTintAngle", Form::Index},
                {6, "tfAddTintOpacity", Form::Text},
                {7, "pubAddTintRenderMethod", Form::Index},
                {8, "scAddTintPosition", Form::Segment},
                {9, "tfAddTintPosX", Form::Text},
                {10, "tfAddTintPosY", Form::Text},
                {11, "cbAddTintDuoTone", Form::State},
                {12, "cbAddTintGradient", Form::State, Follow::EnabledAtOne, {"pubAddTintAngle"}},
                {13, "cbAddTintOrigSize", Form::State, Follow::DisabledAtOne, {"tfAddTintWidth", "tfAddTintHeight"}},
                {14, "tfAddTintWidth", Form::Text},
                {15, "tfAddTintHeight", Form::Text},
                {16, "tfAddTintPercentage", Form::Text},
                {17, "pubAddTintPercentageOrient", Form::Index},
                {18, "tfAddTintPixels", Form::Text},
                {19, "tbvFrameType", Form::Tab, Follow::None, {}, {"W x H", "%", "px"}},
                {20, "cwAddTint", Form::Color}},
               sharedOutputColumns())};
    return layout;
}

const PresetLayout& framingLayout()
{
    // Same pattern as tint with fewer columns: gradient box 12 lists the angle pop-up in field 11
    // under EnabledAtOne.
    static const PresetLayout layout{
        true,
        joined({kDestination,
                {4, "tfFramingThickness", Form::Text},
                {5, "tfFramingInset", Form::Text},
                {6, "pubFramingType", Form::Index},
                {7, "pubFramingRenderMethod", Form::Index},
                {8, "tfFramingOpacity", Form::Text},
                {9, "tfFramingHEXvalue", Form::Text},
                {10, "myNSColorWellObjFraming", Form::Color},
                {11, "pubFramingGradientAngle", Form::Index},
                {12, "cbFramingGradient", Form::State, Follow::EnabledAtOne, {"pubFramingGradientAngle"}}},
               sharedOutputColumns())};
    return layout;
}

// pubRCType lists the diameter under EnabledAtZero. The column order ends 3 to 13, 17, 21, 23, 24,
// 14, 15, 16. The enlarge-canvas field 17, listed by the background check box, sits ahead of the
// shared columns. It is the only column here that passes "0" after its empty lists.
const PresetLayout& roundingsLayout()
{
    // The gradient columns come last, after the shared ones.
    static const PresetLayout layout{
        true,
        joined(joined({kDestination,
                       {4, "pubRCType", Form::Index, Follow::EnabledAtZero, {"tfRCDiameter"}},
                       {5, "tfRCDiameter", Form::Text},
                       {6, "tfRCBorderWidth", Form::Text},
                       {7, "pubRCBorderPos", Form::Index},
                       {8, "tfRCBackgroundHexColor", Form::Text},
                       {9, "tfRCBorderHexColor", Form::Text},
                       {10, "cwRCBackgroundColor", Form::Color},
                       {11, "cwRCBorderColor", Form::Color},
                       {12, "cbRCBackgroundColor", Form::State, Follow::EnabledAtOne,
                        {"cwRCBackgroundColor", "tfRCBackgroundHexColor", "tfRCEnlargeCanvas"}},
                       {13, "cbRCBorderColor", Form::State, Follow::EnabledAtOne,
                        {"cwRCBorderColor", "tfRCBorderHexColor", "tfRCBorderWidth", "pubRCBorderPos"}},
                       {17, "tfRCEnlargeCanvas", Form::Text, Follow::None, {}, {}, "0"}},
                      sharedOutputColumns()),
               {{14, "pubRCGradientAngle", Form::Index},
                {15, "cbRCGradient", Form::State, Follow::EnabledAtOne, {"pubRCGradientAngle"}},
                {16, "tfRCOpacity", Form::Text}})};
    return layout;
}

}  // namespace korv::presets
