// The controls the preset manager reaches, each taken from the form it belongs to: a name that
// two forms hold is bound from the one the functions read.
#include "presets/cPresetManager.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/SegmentedControl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace korv::platform;

namespace {

const QMetaObject* const kButton = &QAbstractButton::staticMetaObject;
const QMetaObject* const kPopUp = &QComboBox::staticMetaObject;
const QMetaObject* const kField = &QLineEdit::staticMetaObject;
const QMetaObject* const kTabs = &QTabWidget::staticMetaObject;
const QMetaObject* const kWell = &ColorWell::staticMetaObject;
const QMetaObject* const kSegments = &SegmentedControl::staticMetaObject;
const QMetaObject* const kImageView = &QLabel::staticMetaObject;
const QMetaObject* const kContainer = &PanelContainer::staticMetaObject;
const QMetaObject* const kPanel = &QWidget::staticMetaObject;

}  // namespace

const QList<cPresetManager::OutletName>& cPresetManager::outletNames()
{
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
    };
    static const QList<OutletName> withGallery = names + galleryOutletNames();
    return withGallery;
}

void cPresetManager::bindOutlets(const std::function<OutletBinder&(const QStringList&)>& binder,
                                 const QMap<QString, QWidget*>& forms)
{
    m_outlets.clear();
    QHash<QString, OutletBinder*> binders;
    for (const OutletName& entry : outletNames()) {
        const QString name = QLatin1String(entry.formName);
        QObject* found = nullptr;
        if (entry.awaited) {
            for (QWidget* form : forms) {
                const QList<QObject*> candidates = form ? form->findChildren<QObject*>(name) : QList<QObject*>();
                for (QObject* candidate : candidates)
                    if (!found && entry.kind->cast(candidate))
                        found = candidate;
            }
        } else {
            const QString form = QLatin1String(entry.form);
            if (!binders.contains(form))
                binders.insert(form, &binder({form}));
            found = binders.value(form)->bindObject(name, *entry.kind);
        }
        if (found)
            m_outlets.insert(QLatin1String(entry.name), found);
    }

    wwMainWindow = forms.value(QStringLiteral("wwMainWindow"));
    OutletBinder& sheet = binder({QStringLiteral("wwPresetsWindow")});
    sheet.bind("wwPresetsWindow", wwPresetsWindow);
    sheet.bind("tfInputPDM", tfInputPDM);
    sheet.bind("myPresetsTableView", myPresetsTableView);
    if (myPresetsTableView) {
        myPresetsTableView->setModel(&thePresetsData);
        myPresetsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        myPresetsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
        myPresetsTableView->horizontalHeader()->setStretchLastSection(true);
    }
    const auto connectButton = [this](OutletBinder& outlets, const char* name, void (cPresetManager::*action)(QObject*)) {
        QAbstractButton* button = nullptr;
        if (outlets.bind(QString::fromLatin1(name), button))
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    connectButton(sheet, "btnAddPreset", &cPresetManager::hAddPreset);
    connectButton(sheet, "btnApplyPreset", &cPresetManager::hApplySelectedPreset);
    connectButton(sheet, "btnRemovePreset", &cPresetManager::hRemovePreset);
    connectButton(sheet, "btnClosePresetsSheet", &cPresetManager::closePresetsSheetObjC);
    connectButton(binder({QStringLiteral("mainContent")}), "btnPresets", &cPresetManager::hLoadPreset);
}
