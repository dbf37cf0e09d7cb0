// The web gallery pane: its preset row, its controls among the manager's outlets, and the four
// built-in designs.
#include "presets/cPresetManager.h"

#include "gallery/GalleryPaneNames.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/SegmentedControl.h"
#include "presets/GalleryTemplates.h"
#include "services/cNSColorHandling.h"
#include "services/cNSStringHandling.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>
#include <initializer_list>

using namespace korv::platform;
using namespace korv::presets;

namespace {

// Pane name that every entry built by galleryOutletNames carries as its second field.
const char* const kPane = "vwHtmlExport";

// The example pictures of the stored gallery models 0 to 3.
constexpr std::array<const char*, 4> kPresetPictures{"Ex01XLpst.png", "Ex02XLpst.png", "Ex03XLpst.png",
                                                     "Ex04XLpst.png"};

// Looks up a control name in the gallery pane-name table by a linear scan, and the first match
// wins. A name the table does not list is returned unchanged, so such a control uses its own name
// as its form name.
const char* paneFormName(const char* name)
{
    for (const korv::gallery::PaneName& entry : korv::gallery::paneNames())
        if (qstrcmp(entry.name, name) == 0)
            return entry.form;
    return name;
}

// Finds the gallery layout column whose outlet matches by text. Returns nullptr when there is
// none, which hLoadTemplatePreset records as a value it could not apply.
const PresetColumn* galleryColumn(const char* outlet)
{
    for (const PresetColumn& column : photoGalleryLayout().columns)
        if (qstrcmp(column.outlet, outlet) == 0)
            return &column;
    return nullptr;
}

}  // namespace

// Builds the gallery's outlet entries grouped by control kind: line edits, buttons, combo boxes,
// segmented controls, the plain text view, colour wells and the slider. Each entry holds the name,
// kPane, the form from paneFormName and the meta object of its kind.
QList<cPresetManager::OutletName> cPresetManager::galleryOutletNames()
{
    // Turns one kind's names into entries that all share that kind's meta object.
    const auto kind = [](const QMetaObject* meta, std::initializer_list<const char*> names) {
        QList<OutletName> entries;
        for (const char* name : names)
            entries.append({name, kPane, paneFormName(name), meta});
        return entries;
    };
    return kind(&QLineEdit::staticMetaObject,
                {"tfNumberOfRows", "tfNumberOfColumns", "tfHTMLbackgroundColor", "tfHTMLbackgroundColorCell",
                 "tfHTMLfileName", "tfGridWidth", "tfPageTitle", "tfHTMLTitleColor", "tfHTMLPhotoNameColor",
                 "tfPgMetaDataToShow", "tfPgMetaDataValueSep", "tfHTMLUserExifCommentColor", "tfSmallCropWidth",
                 "tfSmallCropHeight", "tfCropThumbXOffset", "tfCropThumbYOffset", "tfSmallFramingRGBvalue",
                 "tfSmallFramingThickness", "tfThumbnailColorValue", "tfThumbnailBorderRadius",
                 "tfThumbnailBorderThickness", "tfThumbnailShadowColorValue", "tfThumbnailShadowThickness",
                 "tfThumbnailShadowXOffset", "tfThumbnailShadowYOffset", "tfBigCropWidth", "tfBigCropHeight",
                 "tfCropBigXOffset", "tfCropBigYOffset", "tfHTMLLightBoxColor", "tfHTMLLightBoxShadowColor",
                 "tfBoxRadius", "tfBoxThickness", "tfBoxShadowThickness", "tfBoxShadowXOffset", "tfBoxShadowYOffset",
                 "tfNSColorWellObjRDLightboxBgColor", "tfThumbnailRadius", "tfThumbnailThickness",
                 "tfBigFramingRGBvalue", "tfBigFramingThickness"})
         + kind(&QAbstractButton::staticMetaObject,
                {"cbPgMagnifyHooverEffectState", "btShowPageTitle", "btShowTitle", "btShowFileName", "btShowEXIFucd",
                 "cbCaptionStatus"})
         + kind(&QComboBox::staticMetaObject,
                {"pubPhotoGalleryModel", "pbTitleFontWeight", "pbPresetTitleFontSize", "pbFontFamily",
                 "pbFileNameFontWeight", "pbPresetFileNameFontSize", "pubPgMetaData",
                 "pbPresetExifUserCommentFontSize", "pbExifUserCommentFontWeight", "pubPhotoRatio", "pubThumbAction",
                 "pbImageFormat", "pbJPGCompression", "pbBIGImageFormat", "pbBIGJPGCompression"})
         + kind(&SegmentedControl::staticMetaObject,
                {"scPresetTitleTxtAlign", "scPresetFilenameTxtAlign", "scPresetEXIFuserCommentTxtAlgin",
                 "scImageCropThumbPos", "scImageCropBigPos"})
         + kind(&QPlainTextEdit::staticMetaObject, {"tvTitle"})
         + kind(&ColorWell::staticMetaObject,
                {"myPresetNSColorWellObjBGCt", "myPresetNSColorWellObjBGCc", "myPresetNSColorWellObjTCt",
                 "myPresetNSColorWellObjPhotoNameC", "myPresetNSColorWellObjUserExifCommentC",
                 "myPresetNSColorWellObjBsImage", "cwThumbnailColor", "cwThumbnailShadowColor", "cwBoxColor",
                 "cwBoxShadowColor", "ascNSColorWellObjRDLightboxBgColor", "myPresetNSColorWellObjBbImage"})
         + kind(&FloatSlider::staticMetaObject, {"sliderLightboxRDBgColorOpacity"});
}

// Asks the collection view controller to preview a template picture, calling its method by name
// with the file name as a QString. Does nothing while that outlet is null.
void cPresetManager::showTemplatePicture(const QString& name) const
{
    if (cCollectionViewControllerOutlet)
        QMetaObject::invokeMethod(cCollectionViewControllerOutlet, "callForHTMLTemplatePreview", Q_ARG(QString, name));
}

// Saves the gallery controls as a preset of process "htmlExport". Returns the name typed for the
// preset, not the name it was stored under.
QString cPresetManager::addPhotoGalleryValuesToDB() { return saveRow("htmlExport", photoGalleryLayout()); }

// Applies the row to the gallery controls, then shows the picture of the stored model.
void cPresetManager::loadPhotoGalleryValuesToDB(const Row& row)
{
    loadRow(photoGalleryLayout(), row);
    // The model pop-up is only selected: its design is not loaded, only its picture shown.
    const int model = cNSStringHandling::intValue(row.value(fieldColumn(12)));
    if (model >= 0 && model < int(kPresetPictures.size()))
        showTemplatePicture(QLatin1String(kPresetPictures[size_t(model)]));
}

// Sets every gallery control to built-in design number index. An index outside 0 to
// kGalleryDesigns − 1 changes nothing.
void cPresetManager::hLoadTemplatePreset(int index)
{
    if (index < 0 || index >= kGalleryDesigns)
        return;
    const GalleryTemplates& designs = galleryTemplatePreset();
    const size_t design = size_t(index);
    // The controls by the gallery row's own forms: each show check box enables its group before
    // the group's values are set.
    m_unapplied.clear();
    // Each entry holds one value per design, and values[design] picks this design's value.
    for (const GalleryDesignValue& value : designs.controls) {
        if (const PresetColumn* column = galleryColumn(value.outlet))
            applyValue(*column, value.values[design]);
        else
            m_unapplied << QStringLiteral("%1: not a control of the gallery row").arg(QLatin1String(value.outlet));
    }
    // Colour wells take their colours from hex text directly, not through a layout column.
    const cNSColorHandling colors;
    for (const GalleryDesignWell& well : designs.wells)
        setColor(outlet(QLatin1String(well.outlet)), colors.colorFromHexRGB(QLatin1String(well.hex[design])));
    // The lightbox opacity slider is set apart from the columns and the wells.
    setFloatValue(outlet(QStringLiteral("sliderLightboxRDBgColorOpacity")), designs.opacity[design]);
    // Logs only when at least one value was left unapplied, joining the reasons with "; ".
    if (!m_unapplied.isEmpty())
        Log::line(QStringLiteral("Gallery design %1 set in part: %2").arg(index).arg(m_unapplied.join(QStringLiteral("; "))));
    // Cleared again so the misses of this design are not carried into later calls that add to the
    // list.
    m_unapplied.clear();
    // The picture is shown last, after every control holds the design.
    showTemplatePicture(QLatin1String(designs.pictures[design]));
}
