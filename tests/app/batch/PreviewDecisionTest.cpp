// Which pictures the preview pane shows, and which function a panel's text field selects.
#include "app/PreviewDecision.h"

#include <gtest/gtest.h>

namespace {

using korv::PreviewDecision;
using Base = PreviewDecision::Base;
using Overlay = PreviewDecision::Overlay;

// An unselected photo always gives Empty, whatever the function or switch. Selected with the
// switch off gives the photo alone. Selected and live, the text watermark and the crop box draw
// over the photo, while seven functions clear the base and draw their own overlay. Every other
// key, the empty key and "Filters" fall back to the photo alone, so keys are matched
// case-sensitively.
TEST(PreviewDecision, FollowsTheFunctionTheSwitchAndTheSelection)
{
    struct Row {
        const char* key;
        bool live;
        bool selected;
        PreviewDecision expected;
    };
    const Row rows[] = {
        {"cropPhotos", true, false, {Base::Empty, Overlay::None}},
        {"filters", false, false, {Base::Empty, Overlay::None}},
        {"batchFileConvert", true, true, {Base::Photo, Overlay::None}},
        {"batchFileConvert", false, true, {Base::Photo, Overlay::None}},
        {"batchFileConvert", true, false, {Base::Empty, Overlay::None}},
        {"cropPhotos", false, true, {Base::Photo, Overlay::None}},
        {"framing", false, true, {Base::Photo, Overlay::None}},
        {"textWM", true, true, {Base::Photo, Overlay::TextWatermark}},
        {"imageWM", true, true, {Base::Cleared, Overlay::ImageWatermark}},
        {"addTint", true, true, {Base::Cleared, Overlay::Tint}},
        {"framing", true, true, {Base::Cleared, Overlay::Frame}},
        {"roundings", true, true, {Base::Cleared, Overlay::Roundings}},
        {"profileConversion", true, true, {Base::Cleared, Overlay::Profile}},
        {"rotatePhotos", true, true, {Base::Cleared, Overlay::Rotation}},
        {"filters", true, true, {Base::Cleared, Overlay::Filter}},
        {"resizePhotos", true, true, {Base::Photo, Overlay::None}},
        {"cropPhotos", true, true, {Base::Photo, Overlay::CropBox}},
        {"faces", true, true, {Base::Photo, Overlay::None}},
        {"fileRenaming", true, true, {Base::Photo, Overlay::None}},
        {"htmlExport", true, true, {Base::Photo, Overlay::None}},
        {"", true, true, {Base::Photo, Overlay::None}},
        {"Filters", true, true, {Base::Photo, Overlay::None}},
    };
    // The streamed text names the key and both flags of a failing row.
    for (const Row& row : rows)
        EXPECT_EQ(korv::decidePreview(QLatin1String(row.key), row.live, row.selected), row.expected)
            << row.key << " live " << row.live << " selected " << row.selected;
}

// Tags up to 50 select nothing; 51–70 give filters, 71–80 crop and 81–100 rotation. Then 101–150
// give roundings, 151–199 framing, 200–299 text watermark, 300–399 image watermark, and 400 and
// above tint. Both sides of each boundary are checked.
TEST(PreviewDecision, AFieldTagSelectsItsPanelsFunction)
{
    const std::pair<int, const char*> rows[] = {
        {-1, nullptr},       {0, nullptr},          {50, nullptr},         {51, "filters"},     {70, "filters"},
        {71, "cropPhotos"},  {80, "cropPhotos"},    {81, "rotatePhotos"},  {100, "rotatePhotos"}, {101, "roundings"},
        {150, "roundings"},  {151, "framing"},      {199, "framing"},      {200, "textWM"},     {299, "textWM"},
        {300, "imageWM"},    {399, "imageWM"},      {400, "addTint"},      {1000, "addTint"},
    };
    for (const auto& [tag, key] : rows) {
        // An empty optional means that editing the field chooses no function.
        const std::optional<QString> chosen = korv::functionKeyForFieldTag(tag);
        if (key)
            EXPECT_EQ(chosen, QString::fromLatin1(key)) << tag;
        else
            EXPECT_FALSE(chosen.has_value()) << tag;
    }
}

}  // namespace
