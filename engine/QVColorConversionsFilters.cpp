/*
 * Builds one of 26 numbered filter chains from panel settings and runs it on a photo, either
 * returning the result as a preview or saving it as a new file. panelFilter reads the widgets into
 * a FilterSettings. filteredPhoto checks the chain number, loads the photo, dispatches through
 * chainOf and re-encodes the result once as JPEG at full quality. The screen chains combine dot,
 * circular and line screen passes through screenPass and screenBlend, some repeated with a
 * changing width or angle. Several chains also record their inputs in object fields such as
 * myLineScreenAngle or the canvas fields.
 */
#include "engine/QVColorConversions.h"

#include "engine/FilterChainSupport.h"
#include "engine/PanelReads.h"
#include "engine/PixelArithmetic.h"
#include "engine/QVImageHandling.h"
#include "platform/filters/JpegRoundTrip.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumberText.h"

#include <QPointF>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <utility>

using korv::Image;
using korv::applyFilter;
using korv::filterPicture;
using korv::screenBlend;
using korv::screenPass;
using korv::screenRadians;
using korv::screenValues;
namespace ui = korv::platform;

namespace {

// Chains are numbered 0 to 25; knownChain rejects any other number before a photo is loaded.
constexpr int kChainCount = 26;
// Side in pixels of the square canvas that chains 12 and 13 draw on.
constexpr int kCanvasSide = 1080;

float numberOf(const QString& text)
{
    // Used both for panel text and for the percent strings of nineCircularScreens.
    return ui::floatValueOfText(text);
}

// Empty text of a field with a default counts as that default.
QString textOr(const QWidget* field, const QString& fallback)
{
    const QString text = ui::stringValue(field);
    return text.isEmpty() ? fallback : text;
}

// The screen values: width W, sharpness S, angle A in degrees.
struct ScreenPanel {
    double width;
    double sharpness;
    double angle;
    // invert and mask are handed unchanged to screenPass or screenBlend.
    bool invert;
    bool mask;
};

ScreenPanel screenPanel(QVColorConversions& self, const korv::FilterSettings& s)
{
    // Reading the panel also stores the angle in myLineScreenAngle, a side effect of every screen
    // chain, since each one calls this.
    self.myLineScreenAngle = s.screenAngle;
    return {s.screenWidth, s.screenSharpness, s.screenAngle, s.screenInvert, s.screenMask};
}

QVariantMap circularValues(double width, double sharpness, QPointF center)
{
    // The filter parameters are single precision, so the doubles are narrowed here.
    return {{QStringLiteral("inputWidth"), float(width)},
            {QStringLiteral("inputSharpness"), float(sharpness)},
            {QStringLiteral("inputCenter"), center}};
}

// The centre of a circular screen in percent of the picture, in single precision.
QPointF percentCenter(const Image& photo, float xPercent, float yPercent)
{
    // A 4000 × 3000 photo with 50 and 50 gives 2000, 1500; percents above 100 put the centre
    // outside the picture.
    return {float(photo.width()) * xPercent / 100.0f, float(photo.height()) * yPercent / 100.0f};
}

Image nineCircularScreens(QVColorConversions& self, const Image& photo, const ScreenPanel& p)
{
    // Each pass changes the width by k percent of the previous width and moves the centre to the x
    // and y percents given as text.
    static const struct {
        int k;
        const char* x;
        const char* y;
    } passes[] = {{-10, "0", "0"},    {-25, "0", "33"},  {10, "0", "100"},  {-50, "100", "100"}, {-25, "33", "100"},
                  {-20, "50", "50"}, {10, "133", "33"}, {40, "100", "0"}, {10, "100", "33"}};
    double width = p.width;
    Image running = photo;
    for (const auto& pass : passes) {
        // Compounds in doubles: from width 10, the first two passes give 9 and then 6.75.
        width = width + width * pass.k / 100;
        const QPointF center = percentCenter(photo, numberOf(QLatin1String(pass.x)), numberOf(QLatin1String(pass.y)));
        // Each pass screens the running result while the original photo goes alongside it.
        running = screenPass(self, "CICircularScreen", running, photo, circularValues(width, p.sharpness, center),
                             p.invert, p.mask);
    }
    return running;
}

Image elevenLineScreens(QVColorConversions& self, const Image& photo, const ScreenPanel& p)
{
    // The panel angle is not used here: the eleven passes run at 20, 40 and so on up to 220
    // degrees.
    double angle = 0;
    Image running = photo;
    for (int pass = 1; pass <= 11; ++pass) {
        angle += 20.0;
        running = screenPass(self, "CILineScreen", running, photo, screenValues(p.width, p.sharpness, angle), p.invert,
                             p.mask);
    }
    return running;
}

Image crossedLineScreens(QVColorConversions& self, const Image& photo, const ScreenPanel& p)
{
    Image cycleInput = photo;
    double angle = p.angle;
    double width = p.width;
    // Four cycles of two crossed screens, the second at 90 degrees to the first. The angle doubles
    // per cycle, so 15 gives 15, 30, 60 and 120, while 0 stays 0. Only the first pass of cycle 0
    // uses the full width; every later pass uses p.width / 1.5, e.g. 9 and then 6.
    for (int cycle = 0; cycle < 4; ++cycle) {
        const Image first = screenPass(self, "CILineScreen", cycleInput, cycleInput,
                                       screenValues(width, p.sharpness, angle), p.invert, p.mask);
        width = p.width / 1.5;
        // The second pass screens the first pass's result against the cycle's input, and its
        // output becomes the next cycle's input.
        cycleInput = screenPass(self, "CILineScreen", first, cycleInput, screenValues(width, p.sharpness, angle + 90),
                                p.invert, p.mask);
        angle *= 2;
    }
    return cycleInput;
}

// The picture scaled so that its longer side is `side`, centred on a 1080 × 1080 canvas of the
// colour; with `framed`, a band of that colour 100 wide along the canvas edge.
Image squareCanvas(QVColorConversions& self, const Image& photo, const QColor& colour, double side, bool framed)
{
    // The canvas size and scale are recorded in fields before anything is drawn.
    self.myImgDestPxlSize = kCanvasSide;
    self.myImgDestPxlWidth = kCanvasSide;
    self.myImgDestPxlHeight = kCanvasSide;
    // For a 4000 × 3000 photo and side 1080 the factor is 0.27; the string form reaches
    // hScalePictureBase in printf %f style, "0.270000".
    const double factor = side / std::max(photo.width(), photo.height());
    self.myImgScaleFactorFloat = float(factor);
    self.myImgScaleFactorNSStr = QString::asprintf("%f", factor);

    self.myWMCIImage = photo;
    self.rep = photo;
    self.myWatermarkNSImg = photo.withPointSize(photo.width(), photo.height());
    // The overlay is scaled from a copy of the photo whose point size is set to its pixel size.
    self.myOriginalOverlay = QVImageHandling().hScalePictureBase(self.myWatermarkNSImg, self.myImgScaleFactorNSStr);

    korv::platform::BitmapContext canvas(kCanvasSide, kCanvasSide);
    // A canvas that cannot be made gives a null picture, and newImage keeps whatever it held
    // before.
    if (canvas.isNull())
        return {};
    canvas.setFillColor(self.NSColorToCGColor(colour));
    canvas.fillRect({0, 0, double(kCanvasSide), double(kCanvasSide)});
    if (!self.myOriginalOverlay.isNull()) {
        const double pw = self.myOriginalOverlay.pointWidth();
        const double ph = self.myOriginalOverlay.pointHeight();
        // Centres the scaled overlay: one of 1080 × 810 points lands at x 0 and y 135.
        const int x = truncateToInt(kCanvasSide - pw) / 2;
        const int y = truncateToInt(kCanvasSide - ph) / 2;
        canvas.drawImage(self.myOriginalOverlay, {double(x), double(y), pw, ph});
    }
    self.newImage = canvas.makeImage();
    if (framed)
        self.newImage = QVImageHandling().peeAddBorderToImageInside(self.newImage, colour, 100, 0, 0, 0, 0, 0);
    return self.newImage;
}

// Chains of one filter hand it the photo itself, which no one else holds then.
Image chainOf(QVColorConversions& self, const korv::FilterSettings& s, Image photo)
{
    // photo is captured by reference and moved out, so a case using single must not touch photo
    // afterwards; each such case returns at once.
    const auto single = [&](const char* name, const QVariantMap& values = {}) {
        return filterPicture(self, name, std::move(photo), values);
    };

    switch (s.chain) {
    case 0:
        return single("CIPhotoEffectNoir");
    case 1:
        return single("CIPhotoEffectMono");
    case 2:
        return single("CIPhotoEffectChrome");
    case 3: {
        const ScreenPanel p = screenPanel(self, s);
        // Circular screen centred by the panel percents, which default to 50, 50, the picture
        // centre.
        const QPointF center = percentCenter(photo, s.centerXPercent, s.centerYPercent);
        return screenPass(self, "CICircularScreen", photo, photo, circularValues(p.width, p.sharpness, center),
                          p.invert, p.mask);
    }
    case 4:
    case 5:
    case 19:
    case 20: {
        const ScreenPanel p = screenPanel(self, s);
        // Chains 4 and 5 use dots, and 19 and 20 use lines; 5 and 20 turn on screenBlend's flag,
        // while 4 and 19 leave it off.
        const char* screen = s.chain == 4 || s.chain == 5 ? "CIDotScreen" : "CILineScreen";
        return screenBlend(self, screen, photo, screenValues(p.width, p.sharpness, p.angle),
                           s.chain == 5 || s.chain == 20, p.invert);
    }
    case 6:
    case 14: {
        const ScreenPanel p = screenPanel(self, s);
        // Chain 6 is a single dot screen pass and 14 a single line screen pass.
        return screenPass(self, s.chain == 6 ? "CIDotScreen" : "CILineScreen", photo, photo,
                          screenValues(p.width, p.sharpness, p.angle), p.invert, p.mask);
    }
    case 7: {
        const ScreenPanel p = screenPanel(self, s);
        const Image first = screenPass(self, "CILineScreen", photo, photo, screenValues(p.width, p.sharpness, p.angle),
                                       p.invert, p.mask);
        // One crossed cycle: a second pass at right angles and two thirds the width, e.g. width 9
        // and then 6.
        const double secondWidth = p.width / 1.5;
        return screenPass(self, "CILineScreen", first, photo, screenValues(secondWidth, p.sharpness, p.angle + 90),
                          p.invert, p.mask);
    }
    case 8:
        return nineCircularScreens(self, photo, screenPanel(self, s));
    case 9:
        return elevenLineScreens(self, photo, screenPanel(self, s));
    case 10:
        return crossedLineScreens(self, photo, screenPanel(self, s));
    case 11:
        // Our blur keeps the photo's own extent: the margin the blur reaches beyond the photo
        // would only come out dark from the JPEG encoding.
        return single("CIGaussianBlur", {{QStringLiteral("inputRadius"), s.blurRadius}});
    case 12:
        // Chain 12 scales the photo so its longer side fills the canvas on a monochromeColor
        // ground; chain 13 scales it to 1030 and adds the band.
        return squareCanvas(self, photo, s.monochromeColor, kCanvasSide, false);
    case 13:
        return squareCanvas(self, photo, s.monochromeColor, kCanvasSide - 50, true);
    case 15:
        return single("CIColorMonochrome", {{QStringLiteral("inputColor"), s.monochromeColor},
                                            {QStringLiteral("inputIntensity"), s.monochromeIntensity}});
    case 16:
        return single("CIColorInvert");
    case 17:
        // Posterize and sepia values go through fields first; the filter reads the stored value,
        // narrowed to float.
        self.myPosterizeLevelsVal = s.posterizeLevels;
        return single("CIColorPosterize", {{QStringLiteral("inputLevels"), float(self.myPosterizeLevelsVal)}});
    case 18:
        self.mySepiaIntensityVal = s.sepiaIntensity;
        return single("CISepiaTone", {{QStringLiteral("inputIntensity"), float(self.mySepiaIntensityVal)}});
    case 21:
        return single("CIUnsharpMask", {{QStringLiteral("inputRadius"), s.unsharpRadius},
                                        {QStringLiteral("inputIntensity"), s.unsharpIntensity}});
    case 22:
        return single("CIPhotoEffectProcess");
    case 23:
        return single("CIPhotoEffectFade");
    case 24:
        return single("CIPhotoEffectInstant");
    case 25:
        return single("CIPhotoEffectTransfer");
    default:
        return {};
    }
}

bool knownChain(int chain) { return chain >= 0 && chain < kChainCount; }

// The chain on the upright photo, after one JPEG encoding at full quality.
Image filteredPhoto(QVColorConversions& self, const korv::FilterSettings& settings, const QString& photoPath)
{
    if (!knownChain(settings.chain))
        return {};
    // Any std::exception from loading, filtering or encoding becomes a null picture.
    try {
        Image photo = QVImageHandling().hNSURLtoCIImage(photoPath);
        if (photo.isNull())
            return {};
        Image filtered = chainOf(self, settings, std::move(photo));
        // The chain's result is re-encoded in its own pixels rather than kept beside the
        // re-encoded picture: that would hold a second photo's worth of memory for every photo
        // worked on at once.
        self.outputImage = Image();
        return korv::platform::jpegRoundTrip(std::move(filtered), 1.0);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

int QVColorConversions::filterFullSizeBuffers(const korv::FilterSettings& settings)
{
    // Follows chainOf's numbering; chains not listed, the single colour filters 0 to 2, 15 to 18
    // and 22 to 25, count 2, as does an unknown chain.
    switch (settings.chain) {
    case 11:
        // The photo and its blurred copy.
        return 3;
    case 21:
        // The photo, its blurred copy and the sharpened one.
        return 4;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 19:
    case 20:
        // The screens hold the photo, its grades and the passes made from them.
        return 5;
    case 12:
    case 13:
        // The photo, the one before it still held for the canvas, and its scaled copy.
        return 3;
    default:
        // One colour filter works in the photo itself.
        return 2;
    }
}

korv::FilterSettings QVColorConversions::panelFilter() const
{
    // Sharpness and the intensities come from the selected pop-up item's title parsed as a number.
    const auto titleNumber = [](const QWidget* popUp) { return numberOf(ui::titleOfSelectedItem(popUp)); };
    korv::FilterSettings s;
    // The chain is the selected index; a number outside 0 to 25 is caught later by knownChain.
    s.chain = korv::panelIndex(pubFilterSelection);
    s.screenWidth = ui::floatValue(tfColorConvWidth);
    s.screenSharpness = titleNumber(pubColorConvSharpness);
    // Empty angle text counts as 0 and empty centre texts as 50, while width, radius and levels
    // take the fields' float values as they stand.
    s.screenAngle = numberOf(textOr(tfLineScreenAngle, QStringLiteral("0")));
    s.screenInvert = ui::state(cbColorConvInvert) != 0;
    s.screenMask = ui::state(cbColorConvMask) != 0;
    s.centerXPercent = numberOf(textOr(tfCenterCircularWidth, QStringLiteral("50")));
    s.centerYPercent = numberOf(textOr(tfCenterCircularHeight, QStringLiteral("50")));
    s.blurRadius = ui::floatValue(tfBlurRadiusVal);
    s.monochromeColor = ui::color(cwMonochromeColor);
    s.monochromeIntensity = titleNumber(pubMonochromeIntensity);
    s.posterizeLevels = ui::floatValue(tfColorConvLevels);
    s.sepiaIntensity = titleNumber(pubColorConvIntensity);
    s.unsharpRadius = ui::floatValue(tfUnsharpMaskRadius);
    s.unsharpIntensity = titleNumber(pubUnsharpMaskIntensity);
    return s;
}

QVColorConversions::Image QVColorConversions::hAddFilterPreview(const QString& photoPath)
{
    return filterPreview(panelFilter(), photoPath);
}

QVColorConversions::Image QVColorConversions::filterPreview(const korv::FilterSettings& settings,
                                                            const QString& photoPath)
{
    return filteredPhoto(*this, settings, photoPath);
}

QString QVColorConversions::hAddFilter(const QString& sourcePath, const QString& outputBasePath,
                                       const QString& outputTypeTitle, const QString& jpegQualityString,
                                       const QString& fileExtensionCF, const QString& fileExtension,
                                       const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier)
{
    // Packs the eight strings into BatchCallArguments in parameter order and applies the current
    // panel settings.
    return hAddFilter(panelFilter(), {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                                      fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier});
}

QString QVColorConversions::hAddFilter(const korv::FilterSettings& settings, const BatchCallArguments& photo)
{
    // An unknown chain fails before the source is read or myFilteredImage is touched.
    if (!knownChain(settings.chain))
        return QStringLiteral("Failed");
    // Properties are read from the source before filtering; uprightCopy below sets their
    // orientation to 1.
    const QVImageHandling::ImageProperties properties = QVImageHandling::sourceImageProperties(photo.sourcePath);
    // The last photo's picture goes before this one is read, not after it is filtered.
    myFilteredImage = Image();
    myFilteredImage = filteredPhoto(*this, settings, photo.sourcePath);
    // The pixels are upright already, so the copied metadata says orientation 1.
    return QVImageHandling().hSaveToNewImageFileX(photo.outputBasePath, photo.outputTypeIdentifier,
                                                  photo.fileExtension,
                                                  myFilteredImage.isNull() ? nullptr : &myFilteredImage,
                                                  properties.uprightCopy(), photo.jpegQualityString,
                                                  photo.outputTypeTitle);
}

void QVColorConversions::hSetDefaultValue(QObject* /*sender*/)
{
    // Indexes 0 to 3 put a default of 0, 0.5, 0.75 or 0.0 into the value field; any other index
    // leaves the field unchanged.
    switch (korv::panelIndex(pubEnhanceChoice)) {
    case 0:
        ui::setDoubleValue(tfDefaultEnhanceValue, 0);
        break;
    case 1:
        ui::setDoubleValue(tfDefaultEnhanceValue, 0.5);
        break;
    case 2:
        ui::setStringValue(tfDefaultEnhanceValue, QStringLiteral("0.75"));
        break;
    case 3:
        ui::setStringValue(tfDefaultEnhanceValue, QStringLiteral("0.0"));
        break;
    default:
        break;
    }
}
