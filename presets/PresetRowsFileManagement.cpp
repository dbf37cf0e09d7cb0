// The sorting, metadata, upload and code-image rows. The sorting rows keep neither the edit
// functions' destination nor their output settings; the metadata and upload rows keep no
// destination at all (StrField3 stays empty).
#include "presets/PresetLayout.h"

namespace korv::presets {

// Six folder columns in white text and nothing else. The first argument is false here and in batch
// sorting, while the other rows of this file pass true.
const PresetLayout& manSortLayout()
{
    static const PresetLayout layout{
        false,
        [] {
            // Each field number is taken from the count before the push, so the six names get
            // fields 3 to 8. The first name sees size 0 and gets 3; the sixth sees 5 and gets 8. A
            // seventh name would take field 9.
            std::vector<PresetColumn> columns;
            for (const char* name : {"tfSortDestination01", "tfSortDestination02", "tfSortDestination03",
                                     "tfSortDestination04", "tfSortDestination05", "tfSortDestination06"})
                columns.push_back({.field = int(columns.size()) + 3, .outlet = name, .form = Form::Folder,
                                   .textColour = TextColour::White});
            return columns;
        }()};
    return layout;
}

// Field 3 is a folder column of its own in system blue rather than the shared destinationColumn.
// The check boxes at 4, 8 and 12 each head the three or two columns that follow them. Field 15,
// the handling selector, appears in no check box's list.
const PresetLayout& batchSortLayout()
{
    // Each criteria group is enabled exactly when its check box reads 1.
    static const PresetLayout layout{
        false,
        {{.field = 3, .outlet = "tfBatchSortDestFolder", .form = Form::Folder, .textColour = TextColour::SystemBlue},
         {4, "cbImagePropChoice", Form::State, Follow::EnabledAtOne, {"pubImageProp", "pubImagePropSelector", "tfImagePropVar"}},
         {5, "pubImageProp", Form::Index},
         {6, "pubImagePropSelector", Form::Index},
         {7, "tfImagePropVar", Form::Text},
         {8, "cbFileNameChoice", Form::State, Follow::EnabledAtOne, {"pubFileName", "pubFileNameSelector", "tfFileNameVar"}},
         {9, "pubFileName", Form::Index},
         {10, "pubFileNameSelector", Form::Index},
         {11, "tfFileNameVar", Form::Text},
         {12, "cbFileTagChoice", Form::State, Follow::EnabledAtOne, {"pubFileTagIsNot", "pubFileTag"}},
         {13, "pubFileTagIsNot", Form::Index},
         {14, "pubFileTag", Form::Index},
         {15, "pubFileHandlingSelector", Form::Index}}};
    return layout;
}

// Eleven columns, fields 4 to 14, all text except the clear-comment check box in field 5.
const PresetLayout& exifLayout()
{
    static const PresetLayout layout{true,
                                     {{4, "tfExifUserComment", Form::Text},
                                      {5, "cbClearCurrentEUC", Form::State},
                                      {6, "tfIPTCTitle", Form::Text},
                                      {7, "tfIPTCKeyWords", Form::Text},
                                      {8, "tfIPTCCaption", Form::Text},
                                      {9, "tfIPTCHeadline", Form::Text},
                                      {10, "tfIPTCCopyRight", Form::Text},
                                      {11, "tfIPTCCopyRightTerms", Form::Text},
                                      {12, "tfIPTCCreator", Form::Text},
                                      {13, "tfIPTCCreatorTitle", Form::Text},
                                      {14, "tfIPTCSourceOwner", Form::Text}}};
    return layout;
}

// Four columns, fields 4 to 7, with no follow rules and no shared output columns.
const PresetLayout& uploadPhotosLayout()
{
    static const PresetLayout layout{true,
                                     {{4, "tfAddKeyword", Form::Text},
                                      {5, "tfAddTitle", Form::Text},
                                      {6, "tfAddDescription", Form::Text},
                                      {7, "cbAddToFavorite", Form::State}}};
    return layout;
}

// Pairs destinationColumn in field 3 with the panel's own destination text in field 4. Unlike the
// edit rows, it appends no shared output columns, and the code type pop-up comes last, in field 8.
const PresetLayout& codeImageLayout()
{
    // The code's folder is kept as typed: it is a text of the panel, not a chosen folder.
    static const PresetLayout layout{true,
                                     {destinationColumn(),
                                      {4, "tfQRDestination", Form::Text},
                                      {5, "tfQRtext", Form::Text},
                                      {6, "tfQRName", Form::Text},
                                      {7, "tfQRSize", Form::Text},
                                      {8, "pubCodeType", Form::Index}}};
    return layout;
}

}  // namespace korv::presets
