// The engine objects' option-panel outlets, each taken from the panel it belongs to.
#include "app/MainNib.h"

#include "platform/ui/ProgressIndicator.h"

using namespace korv::platform;

namespace korv {

// Binds the image-handling controls panel by panel. Each group gets its own binder over just the
// forms of its panel, and every call to binder() adds a new binder to m_binders, even for a form
// bound before. A control a binder cannot find is left unset and shows up as a line in problems().
void MainNib::bindImageHandling()
{
    QVImageHandling& e = imageHandling;

    // The crop controls are spread over the crop panel and its two sub-views, so all three forms
    // are roots of one binder.
    OutletBinder& crop = binder({QStringLiteral("vwCropPhotos"), QStringLiteral("qvVCUiCropWxHView"),
                                 QStringLiteral("qvVCUiCropMinusView")});
    crop.bind("pubCropType", e.pubCropType);
    crop.bind("scCropPosition", e.scCropPosition);
    crop.bind("tfXcropOffset", e.tfXcropOffset);
    crop.bind("tfYcropOffset", e.tfYcropOffset);
    crop.bind("tfCropWidth", e.tfCropWidth);
    crop.bind("tfCropHeight", e.tfCropHeight);
    crop.bind("tfCropCutOff", e.tfCropCutOff);
    crop.bind("cbCropPreview", e.cbCropPreview);

    // The thumbnail and large-image crop offsets belong to the gallery export panel, not to the
    // crop panel.
    OutletBinder& gallery = binder({QStringLiteral("vwHtmlExport")});
    gallery.bind("tfCropThumbXOffset", e.tfCropThumbXOffset);
    gallery.bind("tfCropThumbYOffset", e.tfCropThumbYOffset);
    gallery.bind("tfCropBigXOffset", e.tfCropBigXOffset);
    gallery.bind("tfCropBigYOffset", e.tfCropBigYOffset);

    OutletBinder& framing = binder({QStringLiteral("vwFraming")});
    // The framing colour well is paired with its hex field, tfFramingHEXvalue, bound at the end of
    // this group.
    framing.bind("myNSColorWellObjFraming", e.myNSColorWellObjFraming);
    framing.bind("tfFramingOpacity", e.tfFramingOpacity);
    framing.bind("tfFramingThickness", e.tfFramingThickness);
    framing.bind("pubFramingType", e.pubFramingType);
    framing.bind("tfFramingInset", e.tfFramingInset);
    framing.bind("pubFramingRenderMethod", e.pubFramingRenderMethod);
    framing.bind("pubFramingGradientAngle", e.pubFramingGradientAngle);
    framing.bind("cbFramingGradient", e.cbFramingGradient);
    framing.bind("tfFramingHEXvalue", e.tfFramingHEXvalue);

    OutletBinder& corners = binder({QStringLiteral("vwRoundings")});
    corners.bind("pubRCType", e.pubRCType);
    corners.bind("tfRCDiameter", e.tfRCDiameter);
    corners.bind("tfRCBorderWidth", e.tfRCBorderWidth);
    corners.bind("pubRCBorderPos", e.pubRCBorderPos);
    corners.bind("cwRCBackgroundColor", e.cwRCBackgroundColor);
    corners.bind("cwRCBorderColor", e.cwRCBorderColor);
    corners.bind("cbRCBackgroundColor", e.cbRCBackgroundColor);
    corners.bind("cbRCBorderColor", e.cbRCBorderColor);
    corners.bind("tfRCOpacity", e.tfRCOpacity);
    corners.bind("cbRCGradient", e.cbRCGradient);
    corners.bind("pubRCGradientAngle", e.pubRCGradientAngle);
    corners.bind("pubRCRenderMethod", e.pubRCRenderMethod);
    corners.bind("tfRCEnlargeCanvas", e.tfRCEnlargeCanvas);
    // The background and border colours each have a colour well, a checkbox and a hexadecimal
    // field on the corners panel.
    corners.bind("tfRCBackgroundHexColor", e.tfRCBackgroundHexColor);
    corners.bind("tfRCBorderHexColor", e.tfRCBorderHexColor);

    OutletBinder& tint = binder({QStringLiteral("vwAddTint")});
    tint.bind("cwAddTint", e.cwAddTint);
    tint.bind("pubAddTintAngle", e.pubAddTintAngle);
    tint.bind("tfAddTintOpacity", e.tfAddTintOpacity);
    tint.bind("pubAddTintRenderMethod", e.pubAddTintRenderMethod);
    tint.bind("scAddTintPosition", e.scAddTintPosition);
    tint.bind("tfAddTintPosX", e.tfAddTintPosX);
    tint.bind("tfAddTintPosY", e.tfAddTintPosY);
    tint.bind("cbAddTintDuoTone", e.cbAddTintDuoTone);
    tint.bind("cbAddTintGradient", e.cbAddTintGradient);
    tint.bind("cbAddTintOrigSize", e.cbAddTintOrigSize);
    tint.bind("tfAddTintWidth", e.tfAddTintWidth);
    tint.bind("tfAddTintHeight", e.tfAddTintHeight);
    tint.bind("tfAddTintPercentage", e.tfAddTintPercentage);
    tint.bind("pubAddTintPercentageOrient", e.pubAddTintPercentageOrient);
    tint.bind("tfAddTintPixels", e.tfAddTintPixels);
    tint.bind("tbvFrameType", e.tbvFrameType);
    tint.bind("tfAddTintHexValue", e.tfAddTintHexValue);
    // The tint panel's own top widget is bound too, under its form name.
    tint.bind("vwAddTint", e.vwAddTint);
    // A binder over the watermark form alone hands the engine that form's top widget.
    binder({QStringLiteral("vwWatermark")}).bind("vwWatermark", e.vwWatermark);

    OutletBinder& rotation = binder({QStringLiteral("vwRotatePhotos")});
    rotation.bind("tfRotationAngle", e.tfRotationAngle);
    rotation.bind("cbRotationBackgroundColor", e.cbRotationBackgroundColor);
    rotation.bind("tfRotationBackgroundHexColor", e.tfRotationBackgroundHexColor);
    rotation.bind("cwRotationBackgroundColor", e.cwRotationBackgroundColor);
    rotation.bind("tfRotationEnlargeCanvas", e.tfRotationEnlargeCanvas);

    OutletBinder& background = binder({QStringLiteral("vwImageBackground")});
    background.bind("cwImageBackgroundColor", e.cwImageBackgroundColor);
    background.bind("tfBorderWidth", e.tfBorderWidth);
    background.bind("cbImageBgColorCheck", e.cbImageBgColorCheck);
    background.bind("scImageCropPos", e.scImageCropPos);
    background.bind("tfCropXOffset", e.tfCropXOffset);
    background.bind("tfCropYOffset", e.tfCropYOffset);
    background.bind("tfCropXsize", e.tfCropXsize);
    background.bind("tfCropYsize", e.tfCropYsize);
    background.bind("pubFutureFileFormat", e.pubFutureFileFormat);
    background.bind("tfAddBorder", e.tfAddBorder);
    background.bind("tfAddBorderPx", e.tfAddBorderPx);
    background.bind("tfBorderColor", e.tfBorderColor);
    // The photo view comes from the background panel's form, together with that panel's crop and
    // border fields.
    background.bind("ivPhoto", e.ivPhoto);

    // bindColorConversions binds the same two profile pop-ups through another binder over this
    // form, so both engine objects share these widgets.
    OutletBinder& profiles = binder({QStringLiteral("vwProfileConversion")});
    profiles.bind("pubInstalledICCProfiles", e.pubInstalledICCProfiles);
    profiles.bind("pubCPCRenderIntent", e.pubCPCRenderIntent);

    // The progress bar lives on the main content form, not on any option panel.
    binder({QStringLiteral("mainContent")}).bind("myProgressBar", e.myProgressBar);
}

// Binds the colour-conversion controls. The filter panel and its six filter sub-views are covered
// by one binder. The active file path comes from the EXIF panel, the profile pop-ups from the
// profile panel, and the enhance controls from the colour converter panel.
void MainNib::bindColorConversions()
{
    QVColorConversions& e = colorConversions;

    // The sub-view controls and the panel's own controls are looked up together, so each filter's
    // fields reach the engine whichever sub-view holds them.
    OutletBinder& filters = binder({QStringLiteral("vwFilterPhotos"), QStringLiteral("vwFiltersScreenView"),
                                    QStringLiteral("vwFiltersGaussianView"), QStringLiteral("vwFiltersMonochromeView"),
                                    QStringLiteral("vwFiltersPosterizeView"), QStringLiteral("vwFiltersSepiaView"),
                                    QStringLiteral("vwFiltersUnsharpView")});
    filters.bind("pubFilterSelection", e.pubFilterSelection);
    filters.bind("pubColorConvSharpness", e.pubColorConvSharpness);
    filters.bind("cbColorConvMask", e.cbColorConvMask);
    filters.bind("cbColorConvInvert", e.cbColorConvInvert);
    filters.bind("tfColorConvLevels", e.tfColorConvLevels);
    filters.bind("pubColorConvIntensity", e.pubColorConvIntensity);
    filters.bind("tfBlurRadiusVal", e.tfBlurRadiusVal);
    filters.bind("tfUnsharpMaskRadius", e.tfUnsharpMaskRadius);
    filters.bind("pubUnsharpMaskIntensity", e.pubUnsharpMaskIntensity);
    filters.bind("tfCenterCircularWidth", e.tfCenterCircularWidth);
    filters.bind("tfCenterCircularHeight", e.tfCenterCircularHeight);
    filters.bind("tfLineScreenAngle", e.tfLineScreenAngle);
    filters.bind("cwMonochromeColor", e.cwMonochromeColor);
    filters.bind("pubMonochromeIntensity", e.pubMonochromeIntensity);
    filters.bind("tfColorConvWidth", e.tfColorConvWidth);
    // The filter type pop-up and the filter selection are the one filter pop-up of the panel.
    filters.bind("pubFilterSelection", e.pubColorConvFilter);
    filters.bind("tfMonochromeHexColor", e.tfMonochromeHexColor);
    filters.bind("cbMonochromePipet", e.cbMonochromePipet);
    filters.bind("cbAddFilterPreview", e.cbAddFilterPreview);
    // The active file path field belongs to the file management EXIF panel, which is also the only
    // form the metadata object binds.
    binder({QStringLiteral("vwFileManagementEXIF")}).bind("tfActiveFilePath", e.tfActiveFilePath);

    OutletBinder& profiles = binder({QStringLiteral("vwProfileConversion")});
    profiles.bind("pubInstalledICCProfiles", e.pubInstalledICCProfiles);
    profiles.bind("pubCPCRenderIntent", e.pubCPCRenderIntent);

    // The enhance choice, its default value and the conversions pop-up all come from the colour
    // converter panel.
    OutletBinder& converters = binder({QStringLiteral("vwColorConverter")});
    converters.bind("pubEnhanceChoice", e.pubEnhanceChoice);
    converters.bind("tfDefaultEnhanceValue", e.tfDefaultEnhanceValue);
    converters.bind("pubColorConversions", e.pubColorConversions);
}

}  // namespace korv
