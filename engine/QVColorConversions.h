#pragma once

#include "engine/BatchCallArguments.h"
#include "engine/EditSettings.h"
#include "platform/color/IccProfile.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <QColor>
#include <QList>
#include <QString>

class QObject;
class QWidget;

// Filter chains, screens and colour profiles. Like QVImageHandling, the application wires
// one object to the option panels; plain objects read every control as 0, empty or off. The
// batch overloads that take a panel's settings read no control and run on any object.
class QVColorConversions {
public:
    using Image = korv::platform::Image;

    // ---- Drawing conventions ---------------------------------------------------------------

    // The drawing colour of a colour, its own alpha kept; the clear colour for no colour.
    korv::platform::Color NSColorToCGColor(const QColor& color) const;

    // ---- Colour-profile conversion ------------------------------------------------------------

    // Lists the installed colour profiles in pubInstalledICCProfiles (each profile once, by
    // name ignoring case) and selects the first.
    void hGetColorProfiles();
    // The upright photo converted into the selected profile with the selected intent; null when
    // it cannot be read or converted, or no profile is selected.
    Image convertColorSpaceToPreview(const QString& photoPath);
    // The same conversion of values read before; reads no control.
    Image profilePreview(const korv::ProfileSettings& settings, const QString& photoPath);
    // The same, written through the batch writer with the source's metadata (orientation 1).
    // "Failed" when nothing can be written, also when the output type cannot hold the
    // profile's colour space (CMYK into PNG, say).
    QString convertColorSpace(const QString& sourcePath, const QString& outputBasePath,
                              const QString& outputTypeTitle, const QString& jpegQualityString,
                              const QString& fileExtensionCF, const QString& fileExtension,
                              const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier);
    QString convertColorSpace(const korv::ProfileSettings& settings, const BatchCallArguments& photo);
    // The profile selected in the listed profiles (null when none is) and the intent's title.
    korv::ProfileSettings panelProfile() const;

    // ---- Filter catalogue ----------------------------------------------------------------------

    // The chain chosen in pubFilterSelection, built with the filter panel's values on the
    // upright photo and passed once through JPEG at full quality; null when the photo cannot be
    // read or no chain has the index.
    Image hAddFilterPreview(const QString& photoPath);
    // The same chain of values read before; reads no control.
    Image filterPreview(const korv::FilterSettings& settings, const QString& photoPath);
    // The same picture written by the batch writer with the source's metadata (orientation 1).
    QString hAddFilter(const QString& sourcePath, const QString& outputBasePath, const QString& outputTypeTitle,
                       const QString& jpegQualityString, const QString& fileExtensionCF,
                       const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                       const QString& outputTypeIdentifier);
    // "Failed", writing nothing, when no chain has the index.
    QString hAddFilter(const korv::FilterSettings& settings, const BatchCallArguments& photo);
    // The chain chosen and the values of the filter panel and its sub-panels.
    korv::FilterSettings panelFilter() const;
    // The pictures of the photo's full size (4 bytes a pixel) hAddFilter holds at its peak with
    // the settings, the writing of the file counted as one.
    static int filterFullSizeBuffers(const korv::FilterSettings& settings);
    // Action of the adjustment pop-up: the chosen adjustment's default value into
    // tfDefaultEnhanceValue (brightness, exposure, gamma, hue; other choices leave it).
    void hSetDefaultValue(QObject* sender);

    // ---- Screen effects ------------------------------------------------------------------------

    // Halftone screens of a picture in memory, each passed once through JPEG at full quality;
    // null for a null picture. Angles in degrees; a positive angle turns the screen clockwise.
    // mask blends the screen with the picture through itself, invert inverts the screen (or
    // swaps the two pictures of the dotty and stroke screens, which do not use mask).
    Image hCircularScreenFilter(const Image& image, int width, double sharpness, int centerXPercent,
                                int centerYPercent, int mask, int invert);
    Image hDotScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hLineScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hFabricScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hFabric2ScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hFabric3ScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hFabric4ScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hDottyScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hDottyBWScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hStrokeScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hStrokeBWScreenFilter(const Image& image, int width, double sharpness, int angle, int mask, int invert);
    Image hMakeMonochrome(const Image& image, const QColor& color, double intensity);

    // ---- File-to-file colour converters --------------------------------------------------------

    // The upright photo with one of twelve effects ("0" to "11"; "6" and "11" both invert),
    // written as destinationFolder + the source's file name in the type of its extension (TIFF,
    // JPEG at full quality or PNG, without metadata). "OK" only when the file was written:
    // another extension, an unknown choice or an unreadable photo answers "Failed".
    QString convertColorTo(const QString& sourcePath, const QString& destinationFolder, const QString& choice);
    // The same with one of eleven adjustments by the value: "0" brightness, "1" exposure,
    // "2" gamma, "3" hue angle, "4" to "6" pixellation, "7" to "10" photo effects.
    QString enhanceColorTo(const QString& sourcePath, const QString& destinationFolder, const QString& choice,
                           float value);
    // Blurs the photo into outputImage; writes nothing. "Failed" when it cannot be read.
    QString hApplyGaussianBlur(const QString& sourcePath, const QString& unused, float radius);

    // ---- Option-panel outlets ----------------------------------------------------------------

    // Filters
    QWidget* pubFilterSelection = nullptr;
    QWidget* pubColorConvSharpness = nullptr;
    QWidget* cbColorConvMask = nullptr;
    QWidget* cbColorConvInvert = nullptr;
    QWidget* tfColorConvLevels = nullptr;
    QWidget* pubColorConvIntensity = nullptr;
    QWidget* tfBlurRadiusVal = nullptr;
    QWidget* tfUnsharpMaskRadius = nullptr;
    QWidget* pubUnsharpMaskIntensity = nullptr;
    QWidget* tfCenterCircularWidth = nullptr;
    QWidget* tfCenterCircularHeight = nullptr;
    QWidget* tfLineScreenAngle = nullptr;
    QWidget* cwMonochromeColor = nullptr;
    QWidget* pubMonochromeIntensity = nullptr;
    QWidget* tfColorConvWidth = nullptr;
    QWidget* pubColorConvFilter = nullptr;
    QWidget* tfMonochromeHexColor = nullptr;
    QWidget* cbMonochromePipet = nullptr;
    QWidget* tfActiveFilePath = nullptr;
    QWidget* cbAddFilterPreview = nullptr;
    // Colour profiles
    QWidget* pubInstalledICCProfiles = nullptr;
    QWidget* pubCPCRenderIntent = nullptr;
    // File-to-file colour converters
    QWidget* pubEnhanceChoice = nullptr;
    QWidget* tfDefaultEnhanceValue = nullptr;
    QWidget* pubColorConversions = nullptr;

    // ---- Scratch fields ----------------------------------------------------------------------

    QList<korv::platform::IccProfile> mySortedColorSpaces;
    QList<korv::platform::IccProfile> myColorSpaces;
    Image targetImageRep;
    QString filter;  // name of the filter applied last
    Image outputImage;
    Image rep;
    Image newImage;
    Image myFilteredImage;
    Image myOriginalOverlay;
    Image myWMCIImage;
    Image myWatermarkNSImg;
    double myLineScreenAngle = 0;
    double mySepiaIntensityVal = 0;
    double myPosterizeLevelsVal = 0;
    int myImgDestPxlSize = 0;
    int myImgDestPxlWidth = 0;
    int myImgDestPxlHeight = 0;
    float myImgScaleFactorFloat = 0;
    QString myImgScaleFactorNSStr;
};
