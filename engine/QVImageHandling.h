#pragma once

#include "engine/BatchCallArguments.h"
#include "engine/EditSettings.h"
#include "engine/ResultLimit.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Gradient.h"
#include "platform/imageio/ImageProperties.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QColor;
class QObject;
class QWidget;

namespace korv::platform {
class ArrayController;
class BitmapContext;
class ImageSource;
class ProgressIndicator;
struct TextStyle;
}

// Geometry, drawing, faces and the image writers. The application's option panels are wired
// to one object of this class by outlet; any caller may also make a plain object for one
// call, whose outlets are unset and read as 0, empty, no colour or off.
// Every operation runs synchronously and keeps its intermediate values in fields of the
// object, so one object serves one call at a time.
// An edit function's panel is read into its settings (engine/EditSettings.h) by a panel
// reader; the batch overload that takes the settings and the photo's BatchCallArguments reads
// no control, so any object runs it, also one made for a run. The panel-reading batch
// operations are the reader followed by that overload.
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

    // Replaces every "<[IMGW]>" and then every "<[IMGH]>" in a name with the texts given.
    static QString hFileNamePrePostFixConstruct(const QString& name, const QString& width, const QString& height);

    // ---- Resize and crop ---------------------------------------------------------------------

    // Resize by one value: mode 0 width, 1 height, 2 the longer side, any other a percentage.
    QString hScalePhotosPercentage(const QString& sourcePath, const QString& outputBasePath, int value, int mode,
                                   const QString& outputTypeTitle, const QString& jpegQualityString,
                                   const QString& fileExtensionCF, const QString& fileExtension,
                                   const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier);
    // Resize to width × height: keepRatio 1 fills and cuts the centre, anything else stretches.
    QString hScalePhotosWidthAndHeight(const QString& sourcePath, const QString& outputBasePath, int width,
                                       int height, int keepRatio, const QString& outputTypeTitle,
                                       const QString& jpegQualityString, const QString& fileExtensionCF,
                                       const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                                       const QString& outputTypeIdentifier);
    // The resize by the values given: fixed size or one value. A value in pixels (modes 0 to 2)
    // is a maximum: a photo whose measured side is within it keeps its size, never enlarged.
    QString hScalePhotos(const korv::ResizeSettings& settings, const BatchCallArguments& photo);
    QString hCropPhotos(const QString& sourcePath, const QString& outputBasePath, int cropWidth, int cropHeight,
                        int cutOff, int xOffset, int yOffset, int position, const QString& cropType,
                        const QString& outputTypeTitle, const QString& jpegQualityString,
                        const QString& fileExtensionCF, const QString& fileExtension,
                        const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier);
    // The crop with its values given (the cut-off taken as it stands).
    QString hCropPhotos(const korv::CropSettings& settings, const BatchCallArguments& photo);
    // The crop box over the photo, from the crop panel; null when the photo cannot be read.
    Image hCropPhotosPreview(const QString& photoPath);
    // The same box of values read before, their cut-off settled (settledCropCutOff). Reads no
    // control: any object draws it on any thread.
    Image cropBoxPreview(const korv::CropSettings& settings, const QString& photoPath);
    // The crop panel's values.
    korv::CropSettings panelCrop() const;
    // The cut-off to crop with: 101 or more in the "%" type is taken as 0, and the field then
    // shows 0 as well.
    static int settledCropCutOff(const QString& cropType, int cutOff, QObject* cutOffField);
    Image hShowCropBox(const QString& photoPath, int cropWidth, int cropHeight, int cutOff, int xOffset,
                       int yOffset, int position, const QString& cropType);

    // ---- Named resize and crop variants --------------------------------------------------------

    QString resizeImage(const QString& sourcePath, const QString& unused, int value, int mode,
                        const QString& destinationFolder, const QString& outputTypeIdentifier,
                        const QString& jpegQualityString, int nameMode, const QString& nameText, int unusedNumber);
    QString resizeImage2(const QString& sourcePath, const QString& unused, int width, int height, int keepRatio,
                         const QString& destinationFolder, const QString& outputTypeIdentifier,
                         const QString& jpegQualityString, int nameMode, const QString& nameText,
                         int unusedNumber);
    QString cropImage(const QString& sourcePath, const QString& unused, int width, int height,
                      const QString& destinationFolder, int cutOff, int xOffset, int yOffset, int position,
                      const QString& cropType, const QString& outputTypeIdentifier,
                      const QString& jpegQualityString, int nameMode, const QString& nameText, int unusedNumber);

    // Redraws a photo over the panel's background colour and writes it as PNG ("0"), TIFF
    // ("1"), GIF ("2") or in its own type (anything else) into the folder.
    QString addOverlayColor(const QString& sourcePath, const QString& destinationFolder, int unusedNumber,
                            const QVariant& unusedObject, const QString& formatCode);
    // The picture with a white margin of 10 on every side.
    Image addBorderToImage(const Image& image);

    // ---- Image conversion and measurement helpers -----------------------------------------

    // The image with a point size equal to its pixel size.
    Image imageFromCGImageRef(const Image& image);
    // "W px x H px (w x h)" of the upright photo, 0 for both when it cannot be read.
    QString hGetPixelSize(const QString& path);
    // A thumbnail of exactly the size given in pixels (truncated; the point size keeps the
    // fractions), drawn without keeping the ratio; null for a null image or a side below 1.
    Image resizedImage(const Image& image, const QSizeF& pixelDimensions);
    // A byte count for people: "1.50KB", "1024.00bytes".
    QString hNSFileSizeToHumanNotification(double byteCount);
    // The picture scaled by the factor text about its centre (a negative factor also turns it
    // half way round); null when the factor reads as 0.
    Image hScalePictureBase(const Image& image, const QString& factor);
    // Re-tags the representation to the resolution (pixels unchanged, point size new) in place
    // and returns it.
    Image convertImageResolution(Image& representation, double resolution);
    // Resolution of a file or an image in dots per inch, kept in currentDPI; returns its address.
    double* hGetImgResolution(const QString& path);
    double* hGetNSImgResolution(const Image& image);
    // [width, height] of the upright photo, or of an image; [0, 0] when there is none.
    QList<int> hGetImgPixelSize(const QString& path);
    QList<int> hGetCIImgPixelSize(const Image& image);
    // The pixels of an image (point size equal to pixel size), kept in myImageCGImageRef.
    Image nsImageToCGImageRef(const Image& image);
    // A flattened copy of the image at its pixel size.
    Image ciimageFromNSImage(const Image& image);

    // ---- Drawing conventions ---------------------------------------------------------------

    // Blend-mode numbers by render-method index: frames and rounded corners, and tint.
    static constexpr std::array<int, 6> frameBlendModes{0, 4, 5, 1, 3, 14};
    static constexpr std::array<int, 6> tintBlendModes{0, 26, 27, 1, 3, 14};
    // Sets the table's blend mode for renderMethodIndex; an index outside the table leaves the
    // context's blend mode as it is.
    static void setRenderMethod(korv::platform::BitmapContext& context, const std::array<int, 6>& blendModes,
                                int renderMethodIndex);
    // 0, 90 or 180 degrees for the indexes 0 to 2, 270 for any other.
    static double gradientAngleDegrees(int gradientAngleIndex);
    // Start and end of a gradient that runs the span through the centre of the area in the
    // direction of the index: 0 from the left, 1 from the bottom, 2 from the right, else from
    // the top.
    static std::pair<korv::platform::Point, korv::platform::Point>
    gradientLine(int gradientAngleIndex, const korv::platform::Rect& area, const korv::platform::Size& span);
    // The colour at the start, the clear colour at the end.
    static korv::platform::Gradient colorToClearGradient(const korv::platform::Color& color);
    // Fills the current clip with the colour-to-clear gradient along gradientLine, nothing
    // painted beyond its ends. Alpha, blend mode and clip are the caller's.
    static void drawColorToClearGradient(korv::platform::BitmapContext& context, const korv::platform::Color& color,
                                         int gradientAngleIndex, const korv::platform::Rect& area,
                                         const korv::platform::Size& span);
    // Alpha of an opacity percent: 0 and above 100 give 1, below 1 gives 0.1, else percent / 100.
    static double opacityAlpha(double percent);
    // A context of the source's pixel size plus the enlargement, with an alpha channel, or
    // without one when that cannot be made; null when neither can. The picture drawn from it
    // is tagged with the source's profile by sourceMatchedImage, which takes the context's pixels
    // over (the context is null afterwards).
    static korv::platform::BitmapContext sourceMatchedContext(const Image& source, int extraWidth,
                                                              int extraHeight);
    static Image sourceMatchedImage(korv::platform::BitmapContext& context, const Image& source);

    // ---- Rotation and flips ------------------------------------------------------------------

    // In-place edits of the photo browser: write destinationFolder + the source's file name in
    // the type its content shows. The picture is turned as a person sees it and comes out
    // upright (orientation 1). Quarter turns and mirrors keep the file what it is (format, bit
    // depth, channels, colour model, profile and metadata; JPEG losslessly where its size
    // allows; see FormatKeepingRewrite). "OK", "Failed" or "Not Supported" (the file is left as
    // it was, and storeReason says why); a null string when the file cannot be read.
    QString hFlipHorizontalPicture(const QString& sourcePath, const QString& destinationFolder);
    QString hFlipVerticalPicture(const QString& sourcePath, const QString& destinationFolder);
    // Counter-clockwise by the angle text in degrees.
    QString hRotatePicture(const QString& sourcePath, const QString& destinationFolder, const QString& angle);
    // The image turned counter-clockwise by the angle text, on a canvas that holds it.
    Image hRotatePictureBase(const Image& image, const QString& angle);
    // Batch rotation by the rotation panel; the writer's result goes to storeResult.
    void hRotatePicture(const QString& sourcePath, const QString& outputBasePath, const QString& outputTypeTitle,
                        const QString& jpegQualityString, const QString& fileExtensionCF,
                        const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                        const QString& outputTypeIdentifier);
    QString hRotatePicture(const korv::RotationSettings& settings, const BatchCallArguments& photo);
    // The panel's rotation of the photo; null when it cannot be read.
    Image hRotatePicturesPreview(const QString& photoPath);
    // The same turn of values read before; reads no control.
    Image rotationPreview(const korv::RotationSettings& settings, const QString& photoPath);
    korv::RotationSettings panelRotation() const;

    // ---- Frames ------------------------------------------------------------------------------

    // A band of the framing panel's thickness and colour inside the picture (type 0, at the
    // panel's inset) or around it on a white canvas enlarged by twice the thickness (type 1).
    // Every frame draws the photo upright and writes orientation 1. The preview is null for
    // any other type, and the batch then writes nothing.
    Image hAddFramePreview(const QString& photoPath);
    // The same frame of values read before; reads no control.
    Image framePreview(const korv::FramingSettings& settings, const QString& photoPath);
    void hAddFrame(const QString& sourcePath, const QString& outputBasePath, const QString& outputTypeTitle,
                   const QString& jpegQualityString, const QString& fileExtensionCF, const QString& fileExtension,
                   const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier);
    // "Failed", writing nothing, for a type other than 0 and 1.
    QString hAddFrame(const korv::FramingSettings& settings, const BatchCallArguments& photo);
    korv::FramingSettings panelFraming() const;
    // The inside batch frame reads its inset from tfFramingInset.
    QString addFrameToImageInside(const QString& sourcePath, const QString& outputBasePath, const QColor& color,
                                  int opacity, int thickness, int renderMethod, const QString& outputTypeTitle,
                                  const QString& jpegQualityString, const QString& fileExtensionCF,
                                  const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                                  const QString& outputTypeIdentifier, int gradientAngle, int gradientFlag);
    QString addFrameToImageOutside(const QString& sourcePath, const QString& outputBasePath, const QColor& color,
                                   int opacity, int thickness, int renderMethod, const QString& outputTypeTitle,
                                   const QString& jpegQualityString, const QString& fileExtensionCF,
                                   const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                                   const QString& outputTypeIdentifier, int gradientAngle, int gradientFlag);
    Image addFrameToImageInsidePreview(const QString& photoPath, int thickness, int opacity, int inset,
                                       const QColor& color, int renderMethod, int gradientAngle, int gradientFlag);
    Image addFrameToImageOutsidePreview(const QString& photoPath, int thickness, int opacity, int inset,
                                        const QColor& color, int renderMethod, int gradientAngle, int gradientFlag);
    // Frames on a picture in memory, kept in myNSImageToReturn.
    Image peeAddBorderToImageInside(const Image& picture, const QColor& color, int thickness, double opacity,
                                    int inset, int renderMethod, int gradientFlag, int gradientAngle);
    Image peeAddBorderToImageOutside(const Image& picture, const QColor& color, int thickness, double opacity,
                                     int inset, int renderMethod, int gradientFlag, int gradientAngle);

    // ---- Rounded corners -----------------------------------------------------------------------

    // The upright photo cut to a rounded rectangle (outline 0), a circle (1) or an ellipse
    // (other), with a ring over its edge or around it (border position 1) and, with the
    // background flag 1, the background colour behind it on a canvas enlarged on every side.
    void hAddRoundings(const QString& sourcePath, const QString& outputBasePath, const QString& outputTypeTitle,
                       const QString& jpegQualityString, const QString& fileExtensionCF,
                       const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                       const QString& outputTypeIdentifier);
    QString hAddRoundings(const korv::RoundingSettings& settings, const BatchCallArguments& photo);
    Image hAddRoundingsPreview(const QString& photoPath);
    // The same corners of values read before; reads no control.
    Image roundingsPreview(const korv::RoundingSettings& settings, const QString& photoPath);
    korv::RoundingSettings panelRoundings() const;
    // Whether the corners are cut on the photo's own pixels (a rounded rectangle inside the
    // photo, its ring of one colour in a separable blend mode, on any photo whose sides are more
    // than twice the corner and border): then no second full-size canvas is made.
    static bool roundsOnOwnPixels(const korv::RoundingSettings& settings);
    // The pixel sizes of the rounded picture of an upright width × height photo: its canvas
    // (the photo's, the border around it added), and the result (the canvas, enlarged on every
    // side for the background).
    struct RoundedSizes {
        ResultLimit::Size canvas;
        ResultLimit::Size result;
    };
    static RoundedSizes roundedSizes(const korv::RoundingSettings& settings, qint64 width, qint64 height);
    QString roundCornersOfImageInside(const QString& sourcePath, int cornerSize, int outline,
                                      const QColor& borderColor, const QColor& backgroundColor, int borderFlag,
                                      int borderWidth, int backgroundFlag, const QString& outputBasePath,
                                      const QString& outputTypeTitle, const QString& jpegQualityString,
                                      const QString& fileExtensionCF, const QString& fileExtension,
                                      const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier,
                                      int opacity, int gradientFlag, int gradientAngle, int renderMethod,
                                      int borderPosition, int enlargement);
    // The same picture as the batch writes, null when the photo cannot be read.
    Image roundCornersOfImageInsidePreview(const QString& photoPath, int cornerSize, int outline,
                                           const QColor& borderColor, const QColor& backgroundColor,
                                           int borderFlag, int borderWidth, int backgroundFlag, int opacity,
                                           int gradientFlag, int gradientAngle, int renderMethod,
                                           int borderPosition, int enlargement);

    // ---- Rounded corners on an image in memory ------------------------------------------------

    // Shape 0 rounded rectangle, 1 circle, other ellipse; switches count only when exactly 1.
    // The border lies over the picture's edge, or (Outside) around it on a canvas grown by the
    // border width. Opacity, gradient and angle have no effect. Null for an empty picture.
    Image peeRoundCornersOfImage(const Image& picture, int shape, int radius, int backgroundSwitch,
                                 const QColor& backgroundColor, int borderSwitch, const QColor& borderColor,
                                 int borderPosition, int borderWidth, const QString& opacity, int gradientSwitch,
                                 int gradientAngle);
    Image peeRoundCornersOfImageOutside(const Image& picture, int shape, int radius, int backgroundSwitch,
                                        const QColor& backgroundColor, int borderSwitch, const QColor& borderColor,
                                        int borderPosition, int borderWidth, const QString& opacity,
                                        int gradientSwitch, int gradientAngle);
    // The upright photo cut to one outline and written into the folder (joined by plain
    // concatenation) as PNG ("0"), TIFF ("1"), GIF ("2") or JPEG; transparent outside the
    // outline. The border width comes from tfBorderWidth. "OK" or "Failed".
    QString roundCornersOfImageN(const QString& sourcePath, const QString& outputFolder, int radius,
                                 const QString& shape, const QString& formatIndex);
    // The same with the border width given, the fill colour outside the outline, and the format
    // by name ("png", "tiff", "gif", else JPEG).
    QString roundCornersOfLightBoxImageN(const QString& sourcePath, const QString& outputFolder, int radius,
                                         const QString& shape, const QString& formatName, int borderWidth,
                                         const QColor& fillColor);

    // ---- Tint overlay -----------------------------------------------------------------------------

    // A colour over an area of the upright photo, sized "W x H", "%" or by pixels taken off, and
    // placed at one of nine positions (0 top left to 8 bottom right) plus offsets (x to the
    // right, y upwards); with the duotone switch over a black-and-white rendering.
    QString addTintToImage2(const QString& sourcePath, const QString& outputBasePath, const QColor& color,
                            int renderMethod, int duoTone, int position, int xOffset, int yOffset,
                            const QString& sizeMode, int width, int height, int fullSize, int percent, int pixels,
                            int percentOrientation, int gradientFlag, int gradientAngle, int opacity,
                            const QString& outputTypeTitle, const QString& jpegQualityString,
                            const QString& fileExtensionCF, const QString& fileExtension,
                            const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier);
    QString addTintToImage2(const korv::TintSettings& settings, const BatchCallArguments& photo);
    Image addTintToImage2Preview(const QString& photoPath);
    // The same tint of values read before; reads no control.
    Image tintPreview(const korv::TintSettings& settings, const QString& photoPath);
    korv::TintSettings panelTint() const;
    Image peeAddTintToImage2(const Image& picture, const QColor& color, double opacity, int renderMethod,
                             int duoTone, int position, int xOffset, int yOffset, const QString& sizeMode,
                             int width, int height, int fullSize, int percent, int pixels, int percentOrientation,
                             int gradientFlag, int gradientAngle);

    // ---- Face crops ----------------------------------------------------------------------------

    // Writes every face of the upright photo as a file of its own, "f<i>_<output name>" beside
    // the output base path, faces numbered left to right; answers the writer's result for the
    // last face, "Failed" when the photo cannot be read or shows no face. imageCIImage is left
    // null when the photo cannot be read.
    QString hGetListOfFaces(const QString& sourcePath, const QString& outputBasePath, const QString& outputTypeTitle,
                            const QString& jpegQualityString, const QString& fileExtensionCF,
                            const QString& fileExtension, const QString& sourceTypeIdentifierCF,
                            const QString& outputTypeIdentifier);
    // Asked for the output base path of each face, in face order, with the one the operation
    // would use; answers the base path to write (the writer adds the extension), or the empty
    // text to leave that face out. A caller that guards its outputs names the files here.
    using OutputNamer = std::function<QString(const QString& proposedBasePath)>;
    // As above, every face's file named by the namer; a face left out counts as "Failed".
    QString hGetListOfFaces(const BatchCallArguments& photo, const OutputNamer& nameOutput);

    // ---- Web-gallery image operations ----------------------------------------------------------

    // The gallery's images, written as destinationFolder + the source's file name in the type of
    // its extension, upright (orientation 1) with the source's metadata. Photoshop and PDF
    // sources answer "Not Supported"; unreadable ones "Failed".
    // Scales by mode with N: 0 width, 1 height, 2 and 5 the longer side, 3 N percent, 4 the
    // shorter side, 6 the longer side at most N, 7 the height at most N.
    QString resizeImageResponsiveDesign(const QString& sourcePath, int size, int mode,
                                        const QString& destinationFolder);
    // The size resizeImageResponsiveDesign() scales an upright w × h photo to; nothing for a
    // mode it does not know.
    static std::optional<ResultLimit::Size> responsiveDesignSize(int w, int h, int size, int mode);
    // Cuts width × height at one of the nine positions (no position: the centre), moved by the
    // gallery's thumbnail ("myCropThumb") or large-image offsets.
    QString cropImage9(const QString& sourcePath, int cropWidth, int cropHeight, const QString& destinationFolder,
                       const QString& tag, int position);
    // Strokes a border of the colour, lineWidth wide, along the inside of the picture's edge and
    // rewrites the file in place.
    QString addBorderToImage2(const QString& imagePath, const QColor& color, int lineWidth);
    // A JPEG that fills width × height, cut from the centre of the scaled picture.
    void hHandleImages(const QString& width, const QString& height, const QString& sourcePath,
                       const QString& destinationFolder, const QString& fileName);
    // A JPEG of the width, the height by the whole percentage of the scaling.
    void hHandleRgImages(const QString& width, const QString& sourcePath, const QString& destinationFolder,
                         const QString& fileName);
    // A picture of the size (pixels rounded up) filled with the colour; null for an empty size.
    Image hCreateLightboxLayerImg(const QColor& color, const QSizeF& size);

    // ---- Embossed text effect ------------------------------------------------------------------

    // The text image raised into a height field and lit with a shading picture: the texture of
    // that name ("texture1" to "texture8"), or for "texture6" the coloured sphere of
    // h3DcolorEffect. The result has the text image's size; null for a null text image or a
    // texture name we do not have.
    Image embossTextWatermarkEffect(const Image& textImage, const QString& embossTextureName, float scale,
                                    const QColor& color);
    // 134 × 134, transparent, with a radial gradient from black on the circle of radius 65 about
    // (67, 67) to the colour at (67, 97), y upwards.
    Image h3DcolorEffect(const QColor& color);
    // The text in its style drawn over black on a picture of its laid-out size, each side
    // rounded up; null for a text that measures nothing.
    Image imageWithAttributedString(const QString& text, const korv::platform::TextStyle& style);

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
    korv::platform::ProgressIndicator* myProgressBar = nullptr;
    // The rename-action list the window shares.
    korv::platform::ArrayController* cActionsTWMArrayController = nullptr;

    // ---- Scratch fields: the last call's intermediate values ----------------------------------

    Image imageCIImage;
    QString storeResult;
    // Why the last in-place edit left its file as it was, in plain words ("it has several
    // pages"); empty after "OK".
    QString storeReason;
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
    struct CropBox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Crop size and top-left origin on a w × h picture; no position selected centres the crop.
    void cropRectangle(int w, int h, int cropWidth, int cropHeight, int cutOff, int xOffset, int yOffset,
                       int position, const QString& cropType, CropBox& box);
    Image drawCropBox(int w, int h, int cropWidth, int cropHeight, int cutOff, int xOffset, int yOffset,
                      int position, const QString& cropType);
    // What a resize or crop made: the upright result and the properties to write with it
    // (orientation 1); a null image when nothing can be written.
    struct Produced {
        Image image;
        ImageProperties properties;
    };
    Produced resizedByValue(const QString& sourcePath, int value, int mode);
    Produced resizedToSize(const QString& sourcePath, int width, int height, int keepRatio);
    Produced croppedToBox(const QString& sourcePath, int cropWidth, int cropHeight, int cutOff, int xOffset,
                          int yOffset, int position, const QString& cropType, bool resetCutOffField);
    QString writeNamed(const QString& sourcePath, const QString& destinationFolder, const Produced& produced,
                       const QString& outputTypeIdentifier, const QString& jpegQualityString, int nameMode,
                       const QString& nameText);

    enum class WriterKind { Batch, Watermark, InPlace };
    QString writeImage(WriterKind kind, const QString& basePath, const QString& typeIdentifier, const Image* image,
                       const ImageProperties& sourceProperties, const QString& jpegQualityString);

    double m_degrees = 0;
    double m_wmAngle = 0;
    korv::platform::BitmapContext* m_context = nullptr;
    korv::platform::BitmapContext* m_contextCrop = nullptr;
    Image* m_myNewCGImageRef = nullptr;
};
