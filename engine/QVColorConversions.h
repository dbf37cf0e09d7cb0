#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// Filter chains, screens and colour profiles. Like QVImageHandling, the application wires
// one object to the option panels; plain objects read every control as 0, empty or off.
class QVColorConversions {
public:
    using Image = korv::platform::Image;

    // ---- Drawing conventions ---------------------------------------------------------------

    // The drawing colour of a colour, its own alpha kept; the clear colour for no colour.
    korv::platform::Color NSColorToCGColor(const QColor& color) const;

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

    QList<QString> mySortedColorSpaces;
    QList<QString> myColorSpaces;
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
