// The web gallery row: the whole pane in StrField3 and StrField6 to StrField86. Each of the four
// show check boxes comes before its group and enables it unless it is off; the metadata group
// comes after the file-name group, so the file-name colour pair ends up following the metadata
// check box. The large-image frame and the thumbnail radius and thickness are not kept.
#include "presets/PresetLayout.h"

namespace korv::presets {
namespace {

// The file-name and caption colours lie in the columns that older files declare "Integer".
constexpr int kHexDigits = 6;

// Builds a text column padded to six digits, the length of an RRGGBB hex colour. It is used for
// fields 27 and 32 only.
PresetColumn hexInNumberColumn(int field, const char* outlet)
{
    // digitsPaddedTo is the only difference from a plain Text column. The other hex text columns,
    // such as 8, 9 and 18, get no padding.
    return {.field = field, .outlet = outlet, .form = Form::Text, .digitsPaddedTo = kHexDigits};
}

}  // namespace

const PresetLayout& photoGalleryLayout()
{
    // The only row that sets logsRefill; clearsPreview, branchField and subPanels are left to
    // their default initialisers. No field repeats, and fields 4, 5, 50, 51, 61, 62 and 82 have no
    // column. The four show buttons (14, 16, 23, 28) use EnabledNotZero where the other rows use
    // EnabledAtOne. Colours are kept twice, as hex text and as keyed colour wells in 74 to 85. For
    // example, the title colour text in 18 and its well in 76 both appear in btShowTitle's list,
    // while tvTitle in 17 does not. Field 86 is the only Opacity column.
    static const PresetLayout layout{
        .columns =
            {
                destinationColumn(),
                {6, "tfNumberOfRows", Form::Text},
                {7, "tfNumberOfColumns", Form::Text},
                {8, "tfHTMLbackgroundColor", Form::Text},
                {9, "tfHTMLbackgroundColorCell", Form::Text},
                {10, "cbPgMagnifyHooverEffectState", Form::State},
                {11, "tfHTMLfileName", Form::Text},
                {12, "pubPhotoGalleryModel", Form::Index},
                {13, "tfGridWidth", Form::Text},
                {14, "btShowPageTitle", Form::State, Follow::EnabledNotZero, {"tfPageTitle"}},
                {15, "tfPageTitle", Form::Text},
                {16, "btShowTitle", Form::State, Follow::EnabledNotZero,
                 {"tfHTMLTitleColor", "myPresetNSColorWellObjTCt", "pbTitleFontWeight", "scPresetTitleTxtAlign",
                  "pbPresetTitleFontSize", "pbFontFamily"}},
                {17, "tvTitle", Form::Text},
                {18, "tfHTMLTitleColor", Form::Text},
                {19, "pbTitleFontWeight", Form::Index},
                {20, "scPresetTitleTxtAlign", Form::Segment},
                {21, "pbPresetTitleFontSize", Form::Index},
                {22, "pbFontFamily", Form::Index},
                {23, "btShowFileName", Form::State, Follow::EnabledNotZero,
                 {"tfHTMLPhotoNameColor", "myPresetNSColorWellObjPhotoNameC", "pbFileNameFontWeight",
                  "pbPresetFileNameFontSize", "scPresetFilenameTxtAlign"}},
                {24, "pbFileNameFontWeight", Form::Index},
                {25, "pbPresetFileNameFontSize", Form::Index},
                {26, "scPresetFilenameTxtAlign", Form::Segment},
                hexInNumberColumn(27, "tfHTMLPhotoNameColor"),
                {28, "btShowEXIFucd", Form::State, Follow::EnabledNotZero,
                 {"pubPgMetaData", "tfHTMLPhotoNameColor", "myPresetNSColorWellObjPhotoNameC", "tfPgMetaDataValueSep",
                  "tfHTMLUserExifCommentColor", "scPresetEXIFuserCommentTxtAlgin", "pbPresetExifUserCommentFontSize",
                  "pbExifUserCommentFontWeight", "myPresetNSColorWellObjUserExifCommentC"}},
                {29, "pubPgMetaData", Form::Index},
                {30, "tfPgMetaDataToShow", Form::Text},
                {31, "tfPgMetaDataValueSep", Form::Text},
                hexInNumberColumn(32, "tfHTMLUserExifCommentColor"),
                {33, "scPresetEXIFuserCommentTxtAlgin", Form::Segment},
                {34, "pbPresetExifUserCommentFontSize", Form::Index},
                {35, "pbExifUserCommentFontWeight", Form::Index},
                {36, "pubPhotoRatio", Form::Index},
                {37, "pubThumbAction", Form::Index},
                {38, "tfSmallCropWidth", Form::Text},
                {39, "tfSmallCropHeight", Form::Text},
                {40, "scImageCropThumbPos", Form::Segment},
                {41, "tfCropThumbXOffset", Form::Text},
                {42, "tfCropThumbYOffset", Form::Text},
                {43, "tfSmallFramingRGBvalue", Form::Text},
                {44, "tfSmallFramingThickness", Form::Text},
                {45, "pbImageFormat", Form::Index},
                {46, "pbJPGCompression", Form::Index},
                {47, "tfThumbnailColorValue", Form::Text},
                {48, "tfThumbnailBorderRadius", Form::Text},
                {49, "tfThumbnailBorderThickness", Form::Text},
                {52, "tfThumbnailShadowColorValue", Form::Text},
                {53, "tfThumbnailShadowThickness", Form::Text},
                {54, "tfThumbnailShadowXOffset", Form::Text},
                {55, "tfThumbnailShadowYOffset", Form::Text},
                {56, "tfBigCropWidth", Form::Text},
                {57, "tfBigCropHeight", Form::Text},
                {58, "scImageCropBigPos", Form::Segment},
                {59, "tfCropBigXOffset", Form::Text},
                {60, "tfCropBigYOffset", Form::Text},
                {63, "pbBIGImageFormat", Form::Index},
                {64, "pbBIGJPGCompression", Form::Index},
                {65, "tfHTMLLightBoxColor", Form::Text},
                {66, "tfHTMLLightBoxShadowColor", Form::Text},
                {67, "tfBoxRadius", Form::Text},
                {68, "tfBoxThickness", Form::Text},
                {69, "tfBoxShadowThickness", Form::Text},
                {70, "tfBoxShadowXOffset", Form::Text},
                {71, "tfBoxShadowYOffset", Form::Text},
                {72, "tfNSColorWellObjRDLightboxBgColor", Form::Text},
                {73, "cbCaptionStatus", Form::State},
                {74, "myPresetNSColorWellObjBGCt", Form::KeyedColor},
                {75, "myPresetNSColorWellObjBGCc", Form::KeyedColor},
                {76, "myPresetNSColorWellObjTCt", Form::KeyedColor},
                {77, "myPresetNSColorWellObjPhotoNameC", Form::KeyedColor},
                {78, "myPresetNSColorWellObjUserExifCommentC", Form::KeyedColor},
                {79, "myPresetNSColorWellObjBsImage", Form::KeyedColor},
                {80, "cwThumbnailColor", Form::KeyedColor},
                {81, "cwThumbnailShadowColor", Form::KeyedColor},
                {83, "cwBoxColor", Form::KeyedColor},
                {84, "cwBoxShadowColor", Form::KeyedColor},
                {85, "ascNSColorWellObjRDLightboxBgColor", Form::KeyedColor},
                {86, "sliderLightboxRDBgColorOpacity", Form::Opacity},
            },
        .logsRefill = true,
    };
    // Every caller gets the same static instance, built on the first call.
    return layout;
}

}  // namespace korv::presets
