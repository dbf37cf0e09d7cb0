#include "gallery/GalleryPaneNames.h"

#include <array>

namespace korv::gallery {
namespace {

constexpr std::array<PaneName, 33> kPaneNames{{
    {"tfHTMLbackgroundColor", "tfNSColorWellObjBGCt"},
    {"tfHTMLbackgroundColorCell", "tfNSColorWellObjBGCc"},
    {"tfHTMLfileName", "tfHtmlFileName"},
    {"pbTitleFontSize", "pbPresetTitleFontSize"},
    {"pbExifUserCommentFontSize", "pbPresetExifUserCommentFontSize"},
    {"scTitleTxtAlign", "scPresetTitleTxtAlign"},
    {"scFilenameTxtAlign", "scPresetFilenameTxtAlign"},
    {"scEXIFuserCommentTxtAlgin", "scPresetEXIFuserCommentTxtAlgin"},
    {"cbMagnifyHooverEffectState", "cbPgMagnifyHooverEffectState"},
    {"cbPgShowMetaData", "btShowEXIFucd"},
    {"tfSmallFramingRGBvalue", "tfNSColorWellObjBsImage"},
    {"tfBigFramingRGBvalue", "tfNSColorWellObjBbImage"},
    {"tfThumbnailShadowColorValue", "tfNSColorWellObjThumbnailShadow"},
    {"tfHTMLLightBoxColor", "tfNSColorWellObjLightBox"},
    {"tfHTMLLightBoxShadowColor", "tfNSColorWellObjLightBoxShadow"},
    {"tfAlertTitle", "tfHTMLAlertTitle"},
    {"tfAlertDescription", "tfHTMLAlertInfo"},
    // The border colour of the thumbnails is the pane's "Cell border" pair.
    {"tfHTMLThumbnailColor", "tfNSColorWellObjBCc"},
    {"tfThumbnailColorValue", "tfNSColorWellObjThumbnail"},
    // The title, file-name and caption colours as the colour wells' tag tables name them.
    {"ascNSColorWellObjTCt", "myPresetNSColorWellObjTCt"},
    {"ascNSColorWellObjPhotoNameCt", "myPresetNSColorWellObjPhotoNameC"},
    {"tfNSColorWellObjTCt", "tfHTMLTitleColor"},
    {"tfNSColorWellObjPhotoNameCt", "tfHTMLPhotoNameColor"},
    {"tfNSColorWellObjUserExifCommentCt", "tfHTMLUserExifCommentColor"},
    // The frame colours of the thumbnails and the lightbox images.
    {"cwNSColorWellObjBsImage", "ascNSColorWellObjBsImage"},
    {"cwNSColorWellObjBbImage", "ascNSColorWellObjBbImage"},
    // The names the gallery preset row and the built-in designs use.
    {"pbPresetFileNameFontSize", "pbFileNameFontSize"},
    {"myPresetNSColorWellObjBGCt", "ascNSColorWellObjBGCt"},
    {"myPresetNSColorWellObjBGCc", "ascNSColorWellObjBGCc"},
    {"myPresetNSColorWellObjBsImage", "ascNSColorWellObjBsImage"},
    {"myPresetNSColorWellObjBbImage", "ascNSColorWellObjBbImage"},
    {"cwThumbnailColor", "ascNSColorWellObjThumbnail"},
    {"cwThumbnailShadowColor", "ascNSColorWellObjThumbnailShadow"},
}};

}  // namespace

std::span<const PaneName> paneNames() { return kPaneNames; }

QString formName(const QString& name)
{
    for (const PaneName& entry : kPaneNames)
        if (name == QLatin1String(entry.name))
            return QLatin1String(entry.form);
    return name;
}

}  // namespace korv::gallery
