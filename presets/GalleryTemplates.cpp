// The values of the four built-in gallery designs. Designs 1 and 3 give some colour wells another
// colour than the hex field beside them on purpose.
#include "presets/GalleryTemplates.h"

namespace korv::presets {
namespace {

// Serves as both the page file name and the page title in every design.
const char* const kPageName = "Responsive photo gallery by Korvalume9";

// The title block's texts keep their markup as plain characters: the page shows it, the
// presets keep it exactly.
const QString& title(int design)
{
    // The same long text follows the subtitle in designs 1 to 3; design 0's title has no body.
    static const QString body = QStringLiteral(
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Sed do eiusmod tempor incididunt ut labore et "
        "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex "
        "ea commodo consequat.<br>Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu "
        "fugiat nulla pariatur. Excepteur sint occaecat cupidatat non proident.<br>Sunt in culpa qui officia "
        "deserunt mollit anim id est laborum. Curabitur pretium tincidunt lacus, nulla gravida orci a odio. Duis "
        "ac tellus et risus vulputate vehicula.<br>Nullam varius, turpis et commodo pharetra, est eros bibendum "
        "elit, nec luctus magna felis sollicitudin mauris. Integer in mauris eu nibh euismod gravida. <br>"
        "Pellentesque at ex aliquet, pulvinar libero sit amet, semper nisl.");
    // Closes the font tag opened just before the body.
    static const QString end = QStringLiteral("</font>");
    // Index i is design i. The literals keep their markup and escaped accented letters exactly as
    // they appear.
    static const std::array<QString, kGalleryDesigns> titles{
        QStringLiteral("Bordeaux<br><font style=\"font-weight:300;color:#FF6666;\">Cit\u00e9 du vin et plus...</font>"),
        QStringLiteral("La Perche et les percherons<br><font style=\"font-weight:300;color:#FF6666;\">Parc Naturel "
                       "R\u00e9gional du Perche.</font><br><font style=\"font-size:12px;font-weight:100;color:#37677B;\">") +
            body + end,
        QStringLiteral("Venice<br><font style=\"font-weight:300;color:#FF6666;\">Top 25 Highlights.</font><br><font "
                       "style=\"font-size:12px;font-weight:100;color:#37677B;\">") +
            body + end,
        QStringLiteral("Trendy Bordeaux<br><font style=\"font-weight:300;color:#FF0000;;\">Top 10 Highlights.</font><br>"
                       "<font style=\"font-size:12px;font-weight:100;color:#8EBDFB;\">") +
            body + end,
    };
    // design must lie in 0..3.
    return titles[size_t(design)];
}

}  // namespace

// Every value is a QString or a C string, by design index 0 to 3 in each array.
const GalleryTemplates& galleryTemplatePreset()
{
    // Built once on the first call, and the four title() calls run during that construction. The
    // controls and wells lists are separate, so a well need not match any control: in design 3,
    // tfHTMLbackgroundColor holds 6B89CB while myPresetNSColorWellObjBGCt holds C1E1F7. In the
    // same design, tfThumbnailShadowColorValue holds EAEBDC but cwThumbnailShadowColor holds
    // A3A397. Most rows hold the same value in all four designs; the rows that vary are grid size,
    // colours, alignments, thumbnail shape and shadow, crop sizes and the lightbox box.
    // tfPgMetaDataToShow lists two fields, joined by ";", only in design 3, and uses "<br>" there
    // as its separator.
    static const GalleryTemplates designs{
        .controls = {
            {"tfNumberOfRows", {"6", "6", "6", "4"}},
            {"tfNumberOfColumns", {"4", "6", "6", "6"}},
            {"tfHTMLbackgroundColor", {"092B4F", "EDF0EF", "EDF0EF", "6B89CB"}},
            {"tfHTMLbackgroundColorCell", {"000000", "EDF0EF", "EDF0EF", "6B89CB"}},
            {"cbPgMagnifyHooverEffectState", {"1", "1", "1", "1"}},
            {"tfHTMLfileName", {kPageName, kPageName, kPageName, kPageName}},
            {"tfGridWidth", {"80", "80", "80", "80"}},
            {"btShowPageTitle", {"1", "1", "1", "1"}},
            {"tfPageTitle", {kPageName, kPageName, kPageName, kPageName}},
            {"btShowTitle", {"1", "1", "1", "1"}},
            {"tvTitle", {title(0), title(1), title(2), title(3)}},
            {"tfHTMLTitleColor", {"FFFFFF", "37677B", "37677B", "8EBDFB"}},
            {"pbTitleFontWeight", {"3", "3", "3", "3"}},
            {"scPresetTitleTxtAlign", {"0", "0", "0", "0"}},
            {"pbPresetTitleFontSize", {"6", "6", "6", "6"}},
            {"pbFontFamily", {"7", "6", "6", "6"}},
            {"btShowFileName", {"1", "1", "1", "1"}},
            {"pbFileNameFontWeight", {"3", "3", "3", "3"}},
            {"pbPresetFileNameFontSize", {"2", "2", "2", "2"}},
            {"scPresetFilenameTxtAlign", {"0", "2", "2", "1"}},
            {"tfHTMLPhotoNameColor", {"FFFFFF", "37677B", "37677B", "1C305E"}},
            {"btShowEXIFucd", {"1", "1", "1", "1"}},
            {"pubPgMetaData", {"0", "0", "0", "1"}},
            {"tfPgMetaDataToShow", {"EXIF User Comment", "EXIF User Comment", "EXIF User Comment", "EXIF User Comment;EXIF Creation Date"}},
            {"tfPgMetaDataValueSep", {"; ", ";", ";", "<br>"}},
            {"tfHTMLUserExifCommentColor", {"3661D0", "37677B", "37677B", "FFFFFF"}},
            {"scPresetEXIFuserCommentTxtAlgin", {"0", "2", "2", "1"}},
            {"pbPresetExifUserCommentFontSize", {"3", "0", "0", "0"}},
            {"pbExifUserCommentFontWeight", {"1", "1", "1", "1"}},
            {"pubPhotoRatio", {"2", "2", "2", "1"}},
            {"pubThumbAction", {"0", "0", "1", "0"}},
            {"tfSmallCropWidth", {"450", "450", "450", "550"}},
            {"tfSmallCropHeight", {"300", "300", "300", "550"}},
            {"scImageCropThumbPos", {"4", "4", "4", "4"}},
            {"tfCropThumbXOffset", {"0", "0", "0", "0"}},
            {"tfCropThumbYOffset", {"0", "0", "0", "0"}},
            {"tfSmallFramingRGBvalue", {"000000", "FFFFFF", "FFFFFF", "FFFFFF"}},
            {"tfSmallFramingThickness", {"10", "0", "0", "0"}},
            {"pbImageFormat", {"0", "0", "0", "0"}},
            {"pbJPGCompression", {"7", "7", "7", "7"}},
            {"tfThumbnailColorValue", {"000000", "37677B", "37677B", "6B89CB"}},
            {"tfThumbnailBorderRadius", {"0", "10", "5", "5"}},
            {"tfThumbnailBorderThickness", {"0", "5", "3", "3"}},
            {"tfThumbnailShadowColorValue", {"FFFFFF", "8F8F8F", "A3A397", "EAEBDC"}},
            {"tfThumbnailShadowThickness", {"0", "5", "15", "15"}},
            {"tfThumbnailShadowXOffset", {"0", "2", "5", "0"}},
            {"tfThumbnailShadowYOffset", {"0", "2", "5", "10"}},
            {"tfBigCropWidth", {"1024", "1200", "1200", "1200"}},
            {"tfBigCropHeight", {"1024", "1200", "1200", "1200"}},
            {"scImageCropBigPos", {"4", "4", "4", "4"}},
            {"tfCropBigXOffset", {"0", "0", "0", "0"}},
            {"tfCropBigYOffset", {"0", "0", "0", "0"}},
            {"pbBIGImageFormat", {"0", "0", "0", "0"}},
            {"pbBIGJPGCompression", {"7", "7", "7", "7"}},
            {"tfHTMLLightBoxColor", {"FFFFFF", "37677B", "FFFFFF", "FFFFFF"}},
            {"tfHTMLLightBoxShadowColor", {"000000", "000000", "FFFFFF", "000000"}},
            {"tfBoxRadius", {"1", "20", "0", "55"}},
            {"tfBoxThickness", {"5", "20", "0", "5"}},
            {"tfBoxShadowThickness", {"20", "20", "0", "25"}},
            {"tfBoxShadowXOffset", {"0", "0", "0", "10"}},
            {"tfBoxShadowYOffset", {"0", "0", "0", "10"}},
            {"tfNSColorWellObjRDLightboxBgColor", {"000000", "37677B", "183F7D", "30373C"}},
            {"cbCaptionStatus", {"0", "0", "0", "0"}},
        },
        .wells = {
            {"myPresetNSColorWellObjBGCt", {"092B4F", "EDF0EF", "EDF0EF", "C1E1F7"}},
            {"myPresetNSColorWellObjBGCc", {"000000", "EDF0EF", "EDF0EF", "A0BDEB"}},
            {"myPresetNSColorWellObjTCt", {"FFFFFF", "37677B", "37677B", "37677B"}},
            {"myPresetNSColorWellObjPhotoNameC", {"FFFFFF", "37677B", "37677B", "37677B"}},
            {"myPresetNSColorWellObjUserExifCommentC", {"3661D0", "37677B", "37677B", "37677B"}},
            {"myPresetNSColorWellObjBsImage", {"000000", "37677B", "FFFFFF", "FFFFFF"}},
            {"cwThumbnailColor", {"000000", "FFFFFF", "37677B", "37677B"}},
            {"cwThumbnailShadowColor", {"FFFFFF", "8F8F8F", "A3A397", "A3A397"}},
            {"cwBoxColor", {"FFFFFF", "37677B", "FFFFFF", "FFFFFF"}},
            {"cwBoxShadowColor", {"000000", "000000", "FFFFFF", "000000"}},
            {"ascNSColorWellObjRDLightboxBgColor", {"000000", "37677B", "183F7D", "30373C"}},
        },
        .opacity = {50.0f, 70.0f, 75.0f, 85.0f},
        .pictures = {"Ex01XL.png", "Ex02XL.png", "Ex03XL.png", "Ex04XL.png"},
    };
    // A reference to the one shared instance; callers must not expect a fresh copy.
    return designs;
}

}  // namespace korv::presets
