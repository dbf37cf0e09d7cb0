#pragma once

#include "engine/BatchCallArguments.h"
#include "platform/graphics/Image.h"
#include "platform/imageio/ImageProperties.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QProgressBar;
class QWidget;

namespace korv::platform {
class BitmapContext;
}

// Geometry, drawing, faces and the image writers. The application's option panels are wired
// to one object of this class by outlet; any caller may also make a plain object for one
// call, whose outlets are unset and read as 0, empty, no colour or off.
// Every operation runs synchronously and keeps its intermediate values in fields of the
// object, so one object serves one call at a time.
class QVImageHandling {
public:
    using Image = korv::platform::Image;
    using ImageProperties = korv::platform::ImageProperties;

    // ---- Loading and the operation conventions -------------------------------------------

    // The photo upright (its orientation applied), kept in imageCIImage; null when the file
    // cannot be read.
    Image hNSURLtoCIImage(const QString& path);
    // Image 0 of the file as stored (orientation not applied), kept in myImageRef; returns its
    // address, or null when the file cannot be opened as an image.
    Image* hStringToCGImageRef(const QString& path);
    // The properties of the first image of a file, as a batch operation hands them to a writer.
    static ImageProperties sourceImageProperties(const QString& path);

    // Progress of this object's own bar: 0 to 100, spinning the event loop before each step.
    void hInitialisePB();
    void hProgressPB(double step);
    void hStopPB();

    double degrees() const { return m_degrees; }
    void setDegrees(double value) { m_degrees = value; }
    double wmAngle() const { return m_wmAngle; }
    void setWmAngle(double value) { m_wmAngle = value; }
    korv::platform::BitmapContext* context() const { return m_context; }
    void setContext(korv::platform::BitmapContext* value) { m_context = value; }
    korv::platform::BitmapContext* contextCrop() const { return m_contextCrop; }
    void setContextCrop(korv::platform::BitmapContext* value) { m_contextCrop = value; }
    Image* myNewCGImageRef() const { return m_myNewCGImageRef; }
    void setMyNewCGImageRef(Image* value) { m_myNewCGImageRef = value; }

    // ---- Image file writers -----------------------------------------------------------------

    // Batch writer: appends the output type's extension to the base path, applies the JPEG
    // quality title and copies the source properties into PNG, TIFF, JPEG and HEIC.
    QString hSaveToNewImageFileX(const QString& outputBasePath, const QString& outputTypeIdentifier,
                                 const QString& fileExtension, const Image* image,
                                 const ImageProperties& sourceProperties, const QString& jpegQualityString,
                                 const QString& outputTypeTitle);
    // The same writer as the watermark renderer uses; its HEIC row matches any identifier
    // ending in "public.heic".
    QString hSaveToNewImageFileMPR(const QString& outputBasePath, const QString& outputTypeIdentifier,
                                   const QString& fileExtension, const Image* image,
                                   const ImageProperties& sourceProperties, const QString& jpegQualityString,
                                   const QString& outputTypeTitle);
    // Rewrites a file under exactly the path given (in-place edits, gallery images).
    QString hSaveToNewImageFile(const QString& path, const QString& typeIdentifier, const Image* image,
                                const ImageProperties& sourceProperties);

    // JPEG quality of a quality pop-up title: "1" to "9" give 0.1 to 0.9, anything else 1.0.
    static float jpegQuality(const QString& jpegQualityString);

    // ---- Option-panel outlets ----------------------------------------------------------------

    // Crop
    QWidget* pubCropType = nullptr;
    QWidget* scCropPosition = nullptr;
    QWidget* tfXcropOffset = nullptr;
    QWidget* tfYcropOffset = nullptr;
    QWidget* tfCropWidth = nullptr;
    QWidget* tfCropHeight = nullptr;
    QWidget* tfCropCutOff = nullptr;
    QWidget* cbCropPreview = nullptr;
    // Gallery crop offsets
    QWidget* tfCropThumbXOffset = nullptr;
    QWidget* tfCropThumbYOffset = nullptr;
    QWidget* tfCropBigXOffset = nullptr;
    QWidget* tfCropBigYOffset = nullptr;
    // Framing
    QWidget* myNSColorWellObjFraming = nullptr;
    QWidget* tfFramingOpacity = nullptr;
    QWidget* tfFramingThickness = nullptr;
    QWidget* pubFramingType = nullptr;
    QWidget* tfFramingInset = nullptr;
    QWidget* pubFramingRenderMethod = nullptr;
    QWidget* pubFramingGradientAngle = nullptr;
    QWidget* cbFramingGradient = nullptr;
    QWidget* tfFramingHEXvalue = nullptr;
    // Rounded corners
    QWidget* pubRCType = nullptr;
    QWidget* tfRCDiameter = nullptr;
    QWidget* tfRCBorderWidth = nullptr;
    QWidget* pubRCBorderPos = nullptr;
    QWidget* cwRCBackgroundColor = nullptr;
    QWidget* cwRCBorderColor = nullptr;
    QWidget* cbRCBackgroundColor = nullptr;
    QWidget* cbRCBorderColor = nullptr;
    QWidget* tfRCOpacity = nullptr;
    QWidget* cbRCGradient = nullptr;
    QWidget* pubRCGradientAngle = nullptr;
    QWidget* pubRCRenderMethod = nullptr;
    QWidget* tfRCEnlargeCanvas = nullptr;
    QWidget* tfRCBackgroundHexColor = nullptr;
    QWidget* tfRCBorderHexColor = nullptr;
    // Tint
    QWidget* cwAddTint = nullptr;
    QWidget* pubAddTintAngle = nullptr;
    QWidget* tfAddTintOpacity = nullptr;
    QWidget* pubAddTintRenderMethod = nullptr;
    QWidget* scAddTintPosition = nullptr;
    QWidget* tfAddTintPosX = nullptr;
    QWidget* tfAddTintPosY = nullptr;
    QWidget* cbAddTintDuoTone = nullptr;
    QWidget* cbAddTintGradient = nullptr;
    QWidget* cbAddTintOrigSize = nullptr;
    QWidget* tfAddTintWidth = nullptr;
    QWidget* tfAddTintHeight = nullptr;
    QWidget* tfAddTintPercentage = nullptr;
    QWidget* pubAddTintPercentageOrient = nullptr;
    QWidget* tfAddTintPixels = nullptr;
    QWidget* tbvFrameType = nullptr;
    QWidget* tfAddTintHexValue = nullptr;
    QWidget* vwAddTint = nullptr;
    QWidget* vwWatermark = nullptr;
    // Rotation
    QWidget* tfRotationAngle = nullptr;
    QWidget* cbRotationBackgroundColor = nullptr;
    QWidget* tfRotationBackgroundHexColor = nullptr;
    QWidget* cwRotationBackgroundColor = nullptr;
    QWidget* tfRotationEnlargeCanvas = nullptr;
    // Image background and border
    QWidget* cwImageBackgroundColor = nullptr;
    QWidget* tfBorderWidth = nullptr;
    QWidget* cbImageBgColorCheck = nullptr;
    QWidget* scImageCropPos = nullptr;
    QWidget* tfCropXOffset = nullptr;
    QWidget* tfCropYOffset = nullptr;
    QWidget* tfCropXsize = nullptr;
    QWidget* tfCropYsize = nullptr;
    QWidget* pubFutureFileFormat = nullptr;
    QWidget* tfAddBorder = nullptr;
    QWidget* tfAddBorderPx = nullptr;
    QWidget* tfBorderColor = nullptr;
    QWidget* ivPhoto = nullptr;
    // Colour profiles (read by QVColorConversions through its own outlets)
    QWidget* pubInstalledICCProfiles = nullptr;
    QWidget* pubCPCRenderIntent = nullptr;
    // Others
    QProgressBar* myProgressBar = nullptr;
    QWidget* cActionsTWMArrayController = nullptr;

    // ---- Scratch fields: the last call's intermediate values ----------------------------------

    Image imageCIImage;
    QString storeResult;
    int newImgW = 0;
    int newImgH = 0;
    double myScaleFactor = 0;
    int myXWOffset = 0;
    int myYHOffset = 0;
    int myXWOffsetPlus = 0;
    int myYHOffsetPlus = 0;
    float cropBoxLine = 0;
    double currentDPI = 0;
    Image myImageRef;
    Image myImageCGImageRef;
    Image composedMasked;
    Image composedMasked2;
    Image imageMasked;
    QRectF origImgRect;
    QRectF imageFrame;
    QSizeF newRCSize;
    double myFrameOpacityVal = 0;
    double myFrameOpacityF = 0;
    int myOrigImageTintWidth = 0;
    int myOrigImageTintHeight = 0;
    Image myNSImageToReturn;
    Image outputImage;

private:
    enum class WriterKind { Batch, Watermark, InPlace };
    QString writeImage(WriterKind kind, const QString& basePath, const QString& typeIdentifier, const Image* image,
                       const ImageProperties& sourceProperties, const QString& jpegQualityString);

    double m_degrees = 0;
    double m_wmAngle = 0;
    korv::platform::BitmapContext* m_context = nullptr;
    korv::platform::BitmapContext* m_contextCrop = nullptr;
    Image* m_myNewCGImageRef = nullptr;
    double m_progressValue = 0;
};
