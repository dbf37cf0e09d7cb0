// The controls the preset manager reaches, each taken from the form it belongs to: a name that
// two forms hold is bound from the one the functions read.
#include "presets/cPresetManager.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

using namespace korv::platform;

namespace {

// The kinds an outlet may have. An awaited entry takes only a child that its kind's
// QMetaObject::cast accepts, so a same-named object of another class is passed over; the other
// entries hand their kind to the form's binder along with the name. Buttons cover the check boxes,
// including cbImagePropChoice, which the form names btnImagePropChoice.
const QMetaObject* const kButton = &QAbstractButton::staticMetaObject;
// Pop-ups, and also the combo boxes bound by this kind: the watermark font list, bound from the
// form's cbFontList, and the renaming lists cbxPrefixMetaData and cbxPostfixMetaData.
const QMetaObject* const kPopUp = &QComboBox::staticMetaObject;
// Text fields, path fields included, such as the destination, sort and watermark image path
// fields.
const QMetaObject* const kField = &QLineEdit::staticMetaObject;
// Tab views, here tbvFileRenaming and tbvFrameType.
const QMetaObject* const kTabs = &QTabWidget::staticMetaObject;
// Colour wells; a layout may pair one with a hexadecimal text field through PresetColumn::hexWell.
const QMetaObject* const kWell = &ColorWell::staticMetaObject;
// Segmented controls, applied by index, by tag or by both according to the column's Form.
const QMetaObject* const kSegments = &SegmentedControl::staticMetaObject;
// Image views are plain QLabel widgets: iwWaterMarkImage and the awaited my2ndView.
const QMetaObject* const kImageView = &QLabel::staticMetaObject;
// Containers that show one sub-panel at a time: the resize, crop and filter containers, each
// followed in the list by its sub-panels.
const QMetaObject* const kContainer = &PanelContainer::staticMetaObject;
// Sub-panels are matched as QWidget, so any widget class passes the kind check and the name alone
// decides.
const QMetaObject* const kPanel = &QWidget::staticMetaObject;
// The watermark text view tvWaterMarkText.
const QMetaObject* const kTextView = &QPlainTextEdit::staticMetaObject;
// Radio matrices: the numbering position and sorting choices.
const QMetaObject* const kMatrix = &RadioMatrix::staticMetaObject;

}  // namespace

// Returns one table, built on the first call and shared afterwards. Each entry gives, in order,
// the name the loaders look the control up by, the form whose binder holds it, the object name
// inside that form and the kind it must have. When the fifth value is true, the control is instead
// found by searching every form, and the form, null for my2ndView, is not used.
const QList<cPresetManager::OutletName>& cPresetManager::outletNames()
{
    // Most entries repeat one name three times; where the first and third differ, the loaders'
    // name reaches another object. Two forms hold tfCenterCircularWidth:
    // tfFilterCenterCircularWidth binds the one in vwFiltersScreenView, and tfCenterCircularWidth
    // binds the watermark panel's, so both stay reachable under distinct keys. Sub-panel controls
    // name the sub-panel itself as their form, as tfScaleMaxVal does with qvVCUiScaleMaxView, so
    // they are bound through that panel's binder.
    static const QList<OutletName> names{
        // Output settings shared by the functions.
        {"tfImageDestinationFolder", "vwMainDestination", "tfImageDestinationFolder", kField},
        {"pubFileType", "vwFileType", "pubFileType", kPopUp},
        {"pubJPEGCompressionLevel", "vwFileType", "pubJPEGCompressionLevel", kPopUp},
        {"pubPhotoOrientation", "vwApplyOn", "pubPhotoOrientation", kPopUp},
        {"tbvFileRenaming", "vwFileManagementRename", "tbvFileRenaming", kTabs},
        // The watermark panel, as far as the edit loaders touch it.
        {"cbWMSimulationMode", "vwWatermark", "cbWMSimulationMode", kButton},
        {"my2ndView", nullptr, "my2ndView", kImageView, true},
        // Tint.
        {"cwAddTint", "vwAddTint", "cwAddTint", kWell},
        {"pubAddTintAngle", "vwAddTint", "pubAddTintAngle", kPopUp},
        {"tfAddTintOpacity", "vwAddTint", "tfAddTintOpacity", kField},
        {"pubAddTintRenderMethod", "vwAddTint", "pubAddTintRenderMethod", kPopUp},
        {"scAddTintPosition", "vwAddTint", "scAddTintPosition", kSegments},
        {"tfAddTintPosX", "vwAddTint", "tfAddTintPosX", kField},
        {"tfAddTintPosY", "vwAddTint", "tfAddTintPosY", kField},
        {"cbAddTintDuoTone", "vwAddTint", "cbAddTintDuoTone", kButton},
        {"cbAddTintGradient", "vwAddTint", "cbAddTintGradient", kButton},
        {"cbAddTintOrigSize", "vwAddTint", "cbAddTintOrigSize", kButton},
        {"tfAddTintWidth", "vwAddTint", "tfAddTintWidth", kField},
        {"tfAddTintHeight", "vwAddTint", "tfAddTintHeight", kField},
        {"tfAddTintPercentage", "vwAddTint", "tfAddTintPercentage", kField},
        {"pubAddTintPercentageOrient", "vwAddTint", "pubAddTintPercentageOrient", kPopUp},
        {"tfAddTintPixels", "vwAddTint", "tfAddTintPixels", kField},
        {"tfAddTintHexValue", "vwAddTint", "tfAddTintHexValue", kField},
        {"tbvFrameType", "vwAddTint", "tbvFrameType", kTabs},
        // Framing.
        {"tfFramingThickness", "vwFraming", "tfFramingThickness", kField},
        {"tfFramingInset", "vwFraming", "tfFramingInset", kField},
        {"pubFramingType", "vwFraming", "pubFramingType", kPopUp},
        {"pubFramingRenderMethod", "vwFraming", "pubFramingRenderMethod", kPopUp},
        {"tfFramingOpacity", "vwFraming", "tfFramingOpacity", kField},
        {"tfFramingHEXvalue", "vwFraming", "tfFramingHEXvalue", kField},
        {"myNSColorWellObjFraming", "vwFraming", "myNSColorWellObjFraming", kWell},
        {"pubFramingGradientAngle", "vwFraming", "pubFramingGradientAngle", kPopUp},
        {"cbFramingGradient", "vwFraming", "cbFramingGradient", kButton},
        // Rounded corners.
        {"pubRCType", "vwRoundings", "pubRCType", kPopUp},
        {"tfRCDiameter", "vwRoundings", "tfRCDiameter", kField},
        {"tfRCBorderWidth", "vwRoundings", "tfRCBorderWidth", kField},
        {"pubRCBorderPos", "vwRoundings", "pubRCBorderPos", kPopUp},
        {"tfRCBackgroundHexColor", "vwRoundings", "tfRCBackgroundHexColor", kField},
        {"tfRCBorderHexColor", "vwRoundings", "tfRCBorderHexColor", kField},
        {"cwRCBackgroundColor", "vwRoundings", "cwRCBackgroundColor", kWell},
        {"cwRCBorderColor", "vwRoundings", "cwRCBorderColor", kWell},
        {"cbRCBackgroundColor", "vwRoundings", "cbRCBackgroundColor", kButton},
        {"cbRCBorderColor", "vwRoundings", "cbRCBorderColor", kButton},
        {"pubRCGradientAngle", "vwRoundings", "pubRCGradientAngle", kPopUp},
        {"cbRCGradient", "vwRoundings", "cbRCGradient", kButton},
        {"tfRCOpacity", "vwRoundings", "tfRCOpacity", kField},
        {"tfRCEnlargeCanvas", "vwRoundings", "tfRCEnlargeCanvas", kField},
        // Profile conversion.
        {"pubInstalledICCProfiles", "vwProfileConversion", "pubInstalledICCProfiles", kPopUp},
        {"pubCPCRenderIntent", "vwProfileConversion", "pubCPCRenderIntent", kPopUp},
        // Rotation.
        {"tfRotationAngle", "vwRotatePhotos", "tfRotationAngle", kField},
        {"cbRotationBackgroundColor", "vwRotatePhotos", "cbRotationBackgroundColor", kButton},
        {"tfRotationBackgroundHexColor", "vwRotatePhotos", "tfRotationBackgroundHexColor", kField},
        {"cwRotationBackgroundColor", "vwRotatePhotos", "cwRotationBackgroundColor", kWell},
        {"tfRotationEnlargeCanvas", "vwRotatePhotos", "tfRotationEnlargeCanvas", kField},
        // Resize, with its two sub-panels.
        {"pubScaleType", "vwResizePhotos", "pubScaleType", kPopUp},
        {"qvVCUiResizeMainView", "vwResizePhotos", "qvVCUiResizeMainView", kContainer},
        {"qvVCUiScaleMaxView", "qvVCUiScaleMaxView", "qvVCUiScaleMaxView", kPanel},
        {"qvVCUiScaleFixView", "qvVCUiScaleFixView", "qvVCUiScaleFixView", kPanel},
        {"tfScaleMaxVal", "qvVCUiScaleMaxView", "tfScaleMaxVal", kField},
        {"pubScaleMaxType", "qvVCUiScaleMaxView", "pubScaleMaxType", kPopUp},
        {"tfScaleFixWidth", "qvVCUiScaleFixView", "tfScaleFixWidth", kField},
        {"tfScaleFixHeight", "qvVCUiScaleFixView", "tfScaleFixHeight", kField},
        {"cbScaleAspectRatio", "qvVCUiScaleFixView", "cbScaleAspectRatio", kButton},
        // Crop, with its two sub-panels.
        {"pubCropType", "vwCropPhotos", "pubCropType", kPopUp},
        {"scCropPosition", "vwCropPhotos", "scCropPosition", kSegments},
        {"tfXcropOffset", "vwCropPhotos", "tfXcropOffset", kField},
        {"tfYcropOffset", "vwCropPhotos", "tfYcropOffset", kField},
        {"qvVCUiCropTypeView", "vwCropPhotos", "qvVCUiCropTypeView", kContainer},
        {"qvVCUiCropWxHView", "qvVCUiCropWxHView", "qvVCUiCropWxHView", kPanel},
        {"qvVCUiCropMinusView", "qvVCUiCropMinusView", "qvVCUiCropMinusView", kPanel},
        {"tfCropWidth", "qvVCUiCropWxHView", "tfCropWidth", kField},
        {"tfCropHeight", "qvVCUiCropWxHView", "tfCropHeight", kField},
        {"tfCropCutOff", "qvVCUiCropMinusView", "tfCropCutOff", kField},
        // Filters: the pop-up, the container and its sub-panels, and their controls. The screen
        // fields that the watermark panel holds too are the screen sub-panel's.
        {"pubFilterColorConvFilter", "vwFilterPhotos", "pubFilterSelection", kPopUp},
        {"vwFiltersMainView", "vwFilterPhotos", "vwFiltersMainView", kContainer},
        {"vwFiltersScreenView", "vwFiltersScreenView", "vwFiltersScreenView", kPanel},
        {"vwFiltersGaussianView", "vwFiltersGaussianView", "vwFiltersGaussianView", kPanel},
        {"vwFiltersMonochromeView", "vwFiltersMonochromeView", "vwFiltersMonochromeView", kPanel},
        {"vwFiltersPosterizeView", "vwFiltersPosterizeView", "vwFiltersPosterizeView", kPanel},
        {"vwFiltersSepiaView", "vwFiltersSepiaView", "vwFiltersSepiaView", kPanel},
        {"vwFiltersUnsharpView", "vwFiltersUnsharpView", "vwFiltersUnsharpView", kPanel},
        {"tfFilterColorConvWidth", "vwFiltersScreenView", "tfColorConvWidth", kField},
        {"tfFilterCenterCircularWidth", "vwFiltersScreenView", "tfCenterCircularWidth", kField},
        {"tfFilterCenterCircularHeight", "vwFiltersScreenView", "tfCenterCircularHeight", kField},
        {"tfFilterLineScreenAngle", "vwFiltersScreenView", "tfLineScreenAngle", kField},
        {"cbFilterColorConvMask", "vwFiltersScreenView", "cbColorConvMask", kButton},
        {"cbFilterColorConvInvert", "vwFiltersScreenView", "cbColorConvInvert", kButton},
        {"pubFilterColorConvSharpness", "vwFiltersScreenView", "pubColorConvSharpness", kPopUp},
        {"pubFilterColorConvIntensity", "vwFiltersSepiaView", "pubColorConvIntensity", kPopUp},
        {"tfFilterBlurRadiusVal", "vwFiltersGaussianView", "tfBlurRadiusVal", kField},
        {"cwFilterMonochromeColor", "vwFiltersMonochromeView", "cwMonochromeColor", kWell},
        {"tfFilterMonochromeHexColor", "vwFiltersMonochromeView", "tfMonochromeHexColor", kField},
        {"pubFilterMonochromeIntensity", "vwFiltersMonochromeView", "pubMonochromeIntensity", kPopUp},
        {"tfFilterColorConvLevels", "vwFiltersPosterizeView", "tfColorConvLevels", kField},
        {"tfFilterUnsharpMaskRadius", "vwFiltersUnsharpView", "tfUnsharpMaskRadius", kField},
        {"pubFilterUnsharpMaskIntensity", "vwFiltersUnsharpView", "pubUnsharpMaskIntensity", kPopUp},
        // The watermark panel: the text tab's placeholder pop-up and the font list under the
        // names the rows give them; the screen fields are the panel's own.
        {"scWaterMarkPos", "vwWatermark", "scWaterMarkPos", kSegments},
        {"tfFontSize", "vwWatermark", "tfFontSize", kField},
        {"tfKerning", "vwWatermark", "tfKerning", kField},
        {"cbFontItalic", "vwWatermark", "cbFontItalic", kButton},
        {"cbFontBold", "vwWatermark", "cbFontBold", kButton},
        {"tfWMAngle", "vwWatermark", "tfWMAngle", kField},
        {"tfXOffset", "vwWatermark", "tfXOffset", kField},
        {"tfYOffset", "vwWatermark", "tfYOffset", kField},
        {"tfTextShadowXOffset", "vwWatermark", "tfTextShadowXOffset", kField},
        {"tfTextShadowYOffset", "vwWatermark", "tfTextShadowYOffset", kField},
        {"tfTextShadowRadius", "vwWatermark", "tfTextShadowRadius", kField},
        {"cwFontColor", "vwWatermark", "cwFontColor", kWell},
        {"cwShadowColor", "vwWatermark", "cwShadowColor", kWell},
        {"cbShadowCheck", "vwWatermark", "cbShadowCheck", kButton},
        {"cbOutlineCheck", "vwWatermark", "cbOutlineCheck", kButton},
        {"pubOutlineThickness", "vwWatermark", "pubOutlineThickness", kPopUp},
        {"pubTxtUnderline", "vwWatermark", "pubTxtUnderline", kPopUp},
        {"tfLeading", "vwWatermark", "tfLeading", kField},
        {"tfFontTransparancy", "vwWatermark", "tfFontTransparancy", kField},
        {"tvWaterMarkText", "vwWatermark", "tvWaterMarkText", kTextView},
        {"pubTWMPhotoProperties", "vwWatermark", "pubPhotoProperties", kPopUp},
        {"cbWatermarkFont", "vwWatermark", "cbFontList", kPopUp},
        {"pubWatermarkTextEffect", "vwWatermark", "pubWatermarkTextEffect", kPopUp},
        {"scTxtAlign", "vwWatermark", "scTxtAlign", kSegments},
        {"tfWatermarkFilterSize", "vwWatermark", "tfWatermarkFilterSize", kField},
        {"cwEmbossColor", "vwWatermark", "cwEmbossColor", kWell},
        {"cbTextPatternCheck", "vwWatermark", "cbTextPatternCheck", kButton},
        {"scImageWaterMarkPos", "vwWatermark", "scImageWaterMarkPos", kSegments},
        {"tfImageXOffset", "vwWatermark", "tfImageXOffset", kField},
        {"tfImageYOffset", "vwWatermark", "tfImageYOffset", kField},
        {"tfImageShadowXOffset", "vwWatermark", "tfImageShadowXOffset", kField},
        {"tfImageShadowYOffset", "vwWatermark", "tfImageShadowYOffset", kField},
        {"tfImageShadowRadius", "vwWatermark", "tfImageShadowRadius", kField},
        {"tfImageTransparancy", "vwWatermark", "tfImageTransparancy", kField},
        {"cbImageFadeOut", "vwWatermark", "cbImageFadeOut", kButton},
        {"tfImageFadeOutAngle", "vwWatermark", "tfImageFadeOutAngle", kField},
        {"tfWaterMarkImageFilePath", "vwWatermark", "tfWaterMarkImageFilePath", kField},
        {"iwWaterMarkImage", "vwWatermark", "iwWaterMarkImage", kImageView},
        {"pubRenderMethod", "vwWatermark", "pubRenderMethod", kPopUp},
        {"tfImageWMAngle", "vwWatermark", "tfImageWMAngle", kField},
        {"tfImageScalePC", "vwWatermark", "tfImageScalePC", kField},
        {"tfCenterCircularWidth", "vwWatermark", "tfCenterCircularWidth", kField},
        {"tfCenterCircularHeight", "vwWatermark", "tfCenterCircularHeight", kField},
        {"tfLineScreenAngle", "vwWatermark", "tfLineScreenAngle", kField},
        {"cbPatternCheck", "vwWatermark", "cbPatternCheck", kButton},
        {"cbImageFromLib", "vwWatermark", "cbImageFromLib", kButton},
        {"pubWatermarkFilterType", "vwWatermark", "pubWatermarkFilterType", kPopUp},
        {"pubWatermarkFilterSharpness", "vwWatermark", "pubWatermarkFilterSharpness", kPopUp},
        {"cbImageShadowCheck", "vwWatermark", "cbImageShadowCheck", kButton},
        {"pubImageLookUp", "vwWatermark", "pubImageLookUp", kPopUp},
        {"pubWatermarkTextEffectIntensity", "vwWatermark", "pubWatermarkTextEffectIntensity", kPopUp},
        {"cbCircularFadeOut", "vwWatermark", "cbCircularFadeOut", kButton},
        {"cbCircularInvertFadeOut", "vwWatermark", "cbCircularInvertFadeOut", kButton},
        {"cwImageShadowColor", "vwWatermark", "cwImageShadowColor", kWell},
        // Manual and batch sorting, and the upload, on the sorting panel.
        {"tfSortDestination01", "vwFileManagementSorting", "tfSortDestination01", kField},
        {"tfSortDestination02", "vwFileManagementSorting", "tfSortDestination02", kField},
        {"tfSortDestination03", "vwFileManagementSorting", "tfSortDestination03", kField},
        {"tfSortDestination04", "vwFileManagementSorting", "tfSortDestination04", kField},
        {"tfSortDestination05", "vwFileManagementSorting", "tfSortDestination05", kField},
        {"tfSortDestination06", "vwFileManagementSorting", "tfSortDestination06", kField},
        {"tfBatchSortDestFolder", "vwFileManagementSorting", "tfDestFolder", kField},
        {"cbImagePropChoice", "vwFileManagementSorting", "btnImagePropChoice", kButton},
        {"pubImageProp", "vwFileManagementSorting", "puImageProp", kPopUp},
        {"pubImagePropSelector", "vwFileManagementSorting", "puImagePropSelector", kPopUp},
        {"tfImagePropVar", "vwFileManagementSorting", "tfImagePropVar", kField},
        {"cbFileNameChoice", "vwFileManagementSorting", "btnFileNameChoice", kButton},
        {"pubFileName", "vwFileManagementSorting", "puFileName", kPopUp},
        {"pubFileNameSelector", "vwFileManagementSorting", "puFileNameSelector", kPopUp},
        {"tfFileNameVar", "vwFileManagementSorting", "tfFileNameVar", kField},
        {"cbFileTagChoice", "vwFileManagementSorting", "btnFileTagChoice", kButton},
        {"pubFileTagIsNot", "vwFileManagementSorting", "puFileTagIsNot", kPopUp},
        {"pubFileTag", "vwFileManagementSorting", "puFileTag", kPopUp},
        {"pubFileHandlingSelector", "vwFileManagementSorting", "puFileHandlingSelector", kPopUp},
        {"tfAddKeyword", "vwFileManagementSorting", "tfAddKeyword", kField},
        {"tfAddTitle", "vwFileManagementSorting", "tfAddTitle", kField},
        {"tfAddDescription", "vwFileManagementSorting", "tfAddDescription", kField},
        {"cbAddToFavorite", "vwFileManagementSorting", "cbAddToFavorite", kButton},
        // Renaming, one tab per mode.
        {"tfStripNumberOfChar", "vwFileManagementRename", "tfStripNumberOfChar", kField},
        {"pubStripFromLeftRight", "vwFileManagementRename", "pubStripFromLeftRight", kPopUp},
        {"tfStripChar", "vwFileManagementRename", "tfStripChar", kField},
        {"tfStripCharStart", "vwFileManagementRename", "tfStripCharStart", kField},
        {"tfStripCharStop", "vwFileManagementRename", "tfStripCharStop", kField},
        {"tfStripTextFrag", "vwFileManagementRename", "tfStripTextFrag", kField},
        {"pubStripRemPosition", "vwFileManagementRename", "pubStripRemPosition", kPopUp},
        {"pubStripCharAllowed", "vwFileManagementRename", "pubStripCharAllowed", kPopUp},
        {"btStripPreserveExtension", "vwFileManagementRename", "btStripPreserveExtension", kButton},
        {"pubReplaceCase", "vwFileManagementRename", "pubReplaceCase", kPopUp},
        {"tfReplaceCharStart", "vwFileManagementRename", "tfReplaceCharStart", kField},
        {"tfReplaceCharStop", "vwFileManagementRename", "tfReplaceCharStop", kField},
        {"tfReplaceCharBy", "vwFileManagementRename", "tfReplaceCharBy", kField},
        {"tfReplaceFindText", "vwFileManagementRename", "tfReplaceFindText", kField},
        {"tfReplaceTextBy", "vwFileManagementRename", "tfReplaceTextBy", kField},
        {"tfPrefixToAdd", "vwFileManagementRename", "tfPrefixToAdd", kField},
        {"cbxPrefixMetaData", "vwFileManagementRename", "cbxPrefixMetaData", kPopUp},
        {"btPrefixCreationDate", "vwFileManagementRename", "btPrefixCreationDate", kButton},
        {"btPrefixModifDate", "vwFileManagementRename", "btPrefixModifDate", kButton},
        {"tfPostfixToAdd", "vwFileManagementRename", "tfPostfixToAdd", kField},
        {"cbxPostfixMetaData", "vwFileManagementRename", "cbxPostfixMetaData", kPopUp},
        {"btPostfixCreationDate", "vwFileManagementRename", "btPostfixCreationDate", kButton},
        {"btPostfixModifDate", "vwFileManagementRename", "btPostfixModifDate", kButton},
        {"btPostfixBeforeExtension", "vwFileManagementRename", "btPostfixBeforeExtension", kButton},
        {"tfNumberingStartFrom", "vwFileManagementRename", "tfNumberingStartFrom", kField},
        {"tfNumberingPrefixToAdd", "vwFileManagementRename", "tfNumberingPrefixToAdd", kField},
        {"tfNumberingPostFixToAdd", "vwFileManagementRename", "tfNumberingPostFixToAdd", kField},
        {"tfNumberingDigits", "vwFileManagementRename", "tfNumberingDigits", kField},
        {"mxNumberingPosition", "vwFileManagementRename", "mxNumberingPosition", kMatrix},
        {"mxNumberingSorting", "vwFileManagementRename", "mxNumberingSorting", kMatrix},
        {"btNumberingBeforeExtension", "vwFileManagementRename", "btNumberingBeforeExtension", kButton},
        // EXIF and IPTC texts.
        {"tfExifUserComment", "vwFileManagementEXIF", "tfExifUserComment", kField},
        {"cbClearCurrentEUC", "vwFileManagementEXIF", "cbClearBeforeAdd", kButton},
        {"tfIPTCTitle", "vwFileManagementEXIF", "tfIPTCTitle", kField},
        {"tfIPTCKeyWords", "vwFileManagementEXIF", "tfIPTCKeyWords", kField},
        {"tfIPTCCaption", "vwFileManagementEXIF", "tfIPTCCaption", kField},
        {"tfIPTCHeadline", "vwFileManagementEXIF", "tfIPTCHeadline", kField},
        {"tfIPTCCopyRight", "vwFileManagementEXIF", "tfIPTCCopyRight", kField},
        {"tfIPTCCopyRightTerms", "vwFileManagementEXIF", "tfIPTCCopyRightTerms", kField},
        {"tfIPTCCreator", "vwFileManagementEXIF", "tfIPTCCreator", kField},
        {"tfIPTCCreatorTitle", "vwFileManagementEXIF", "tfIPTCCreatorTitle", kField},
        {"tfIPTCSourceOwner", "vwFileManagementEXIF", "tfIPTCSourceOwner", kField},
        // Code images.
        {"tfQRDestination", "vwQRBarCode", "tfQRDestination", kField},
        {"tfQRtext", "vwQRBarCode", "tfQRtext", kField},
        {"tfQRName", "vwQRBarCode", "tfQRName", kField},
        {"tfQRSize", "vwQRBarCode", "tfQRSize", kField},
        {"pubCodeType", "vwQRBarCode", "pubCodeType", kPopUp},
    };
    // The gallery entries from galleryOutletNames() go after the entries above. Both
    // function-local statics are initialised once on first use, so the returned reference stays
    // valid for the rest of the program.
    static const QList<OutletName> withGallery = names + galleryOutletNames();
    return withGallery;
}

// Resolves each outlet entry to an object and keeps it in m_outlets under the entry's first name,
// then binds the presets sheet's members and connects its buttons. binder gives an OutletBinder
// for a list of form names. forms maps form names to widgets and serves the awaited entries and
// the main window.
void cPresetManager::bindOutlets(const std::function<OutletBinder&(const QStringList&)>& binder,
                                 const QMap<QString, QWidget*>& forms)
{
    // Emptied first, so each call binds from scratch and an outlet not found this time keeps no
    // pointer from an earlier call.
    m_outlets.clear();
    // One binder per form name, asked of binder only on that form's first entry and reused for the
    // rest. The pointers taken from the returned references are used until the loop ends, so those
    // binders must live at least that long.
    QHash<QString, OutletBinder*> binders;
    // Entries are handled in table order, so the edit rows' outlets are resolved before the
    // gallery's.
    for (const OutletName& entry : outletNames()) {
        const QString name = QLatin1String(entry.formName);
        QObject* found = nullptr;
        // An awaited entry is looked up by object name in every form, taken in the map's key
        // order; a null form gives no candidates.
        if (entry.awaited) {
            for (QWidget* form : forms) {
                // findChildren searches the whole subtree, so a control nested inside sub-panels
                // is found too.
                const QList<QObject*> candidates = form ? form->findChildren<QObject*>(name) : QList<QObject*>();
                // Every candidate is visited, but only the first whose class passes the kind is
                // kept; later matches in the same form or a following one never replace it.
                for (QObject* candidate : candidates)
                    if (!found && entry.kind->cast(candidate))
                        found = candidate;
            }
        } else {
            // The entry's form picks the binder and its formName the object inside. For
            // pubFilterColorConvFilter that means the vwFilterPhotos binder is asked for
            // pubFilterSelection.
            const QString form = QLatin1String(entry.form);
            // Each form's binder is asked of binder once and cached; the sheet and mainContent
            // binders below are asked for separately.
            if (!binders.contains(form))
                binders.insert(form, &binder({form}));
            // bindObject also receives the kind; whatever it returns is kept only when non-null.
            found = binders.value(form)->bindObject(name, *entry.kind);
        }
        // A control that was not found gets no entry in m_outlets at all.
        if (found)
            m_outlets.insert(QLatin1String(entry.name), found);
    }

    // The main window is taken from forms under wwMainWindow rather than through a binder; when
    // that key is missing, QMap::value gives a null pointer.
    wwMainWindow = forms.value(QStringLiteral("wwMainWindow"));
    // The presets sheet has its own binder, fetched for wwPresetsWindow alone; it fills the
    // window, input field and table members rather than m_outlets.
    OutletBinder& sheet = binder({QStringLiteral("wwPresetsWindow")});
    sheet.bind("wwPresetsWindow", wwPresetsWindow);
    sheet.bind("tfInputPDM", tfInputPDM);
    sheet.bind("myPresetsTableView", myPresetsTableView);
    // Configured only when the table was found: it shows thePresetsData, selects one whole row at
    // a time and stretches its last column to fill the view.
    if (myPresetsTableView) {
        myPresetsTableView->setModel(&thePresetsData);
        myPresetsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        myPresetsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
        myPresetsTableView->horizontalHeader()->setStretchLastSection(true);
    }
    // Binds a button by name and, when found, connects its click to the given member, passing the
    // button itself as the argument; a button that is not found is skipped. Because this is the
    // context object, the connection ends when either the manager or the button is destroyed.
    const auto connectButton = [this](OutletBinder& outlets, const char* name, void (cPresetManager::*action)(QObject*)) {
        QAbstractButton* button = nullptr;
        if (outlets.bind(QString::fromLatin1(name), button))
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    // The sheet's four buttons: add, apply the selected row, remove and close the sheet, each
    // wired to its member.
    connectButton(sheet, "btnAddPreset", &cPresetManager::hAddPreset);
    connectButton(sheet, "btnApplyPreset", &cPresetManager::hApplySelectedPreset);
    connectButton(sheet, "btnRemovePreset", &cPresetManager::hRemovePreset);
    connectButton(sheet, "btnClosePresetsSheet", &cPresetManager::closePresetsSheetObjC);
    // btnPresets lives on the mainContent form, so it is bound through that form's binder rather
    // than the sheet's; its click calls hLoadPreset.
    connectButton(binder({QStringLiteral("mainContent")}), "btnPresets", &cPresetManager::hLoadPreset);
}
