#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"

#include "engine/DrawingSupport.h"
#include "engine/PixelArithmetic.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/LosslessJpeg.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

using korv::platform::AffineTransform;
using korv::platform::BitmapContext;
using korv::platform::ImageSource;
using korv::platform::Log;
using korv::platform::Rect;

namespace {

const QString kFailed = QStringLiteral("Failed");
const QString kNotSupported = QStringLiteral("Not Supported");
const QString kJpeg = QStringLiteral("public.jpeg");

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The eight ways to lay a picture on its grid, numbered like the EXIF orientations: code k is
// the transform that shows a picture stored with orientation k upright (2 mirrors left to
// right, 6 turns a quarter clockwise, 8 a quarter counter-clockwise, ...). As a matrix on
// coordinates about the centre, x to the right and y downwards.
struct GridMatrix {
    int a, b, c, d;  // x' = a·x + b·y, y' = c·x + d·y
};
constexpr GridMatrix kGrid[8] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {-1, 0, 0, -1}, {1, 0, 0, -1},
    {0, 1, 1, 0}, {0, -1, 1, 0}, {0, -1, -1, 0}, {0, 1, -1, 0},
};
constexpr int kMirrorLeftRight = 2;
constexpr int kMirrorTopBottom = 4;

// The code of `first` followed by `then`.
int composed(int first, int then)
{
    const GridMatrix& f = kGrid[first - 1];
    const GridMatrix& t = kGrid[then - 1];
    const GridMatrix m{t.a * f.a + t.b * f.c, t.a * f.b + t.b * f.d, t.c * f.a + t.d * f.c, t.c * f.b + t.d * f.d};
    for (int k = 0; k < 8; ++k)
        if (kGrid[k].a == m.a && kGrid[k].b == m.b && kGrid[k].c == m.c && kGrid[k].d == m.d)
            return k + 1;
    return 1;
}

// The code of a counter-clockwise turn by a whole number of quarters; nothing for other angles.
std::optional<int> quarterTurn(double degrees)
{
    const double rest = std::fmod(degrees, 360.0);
    if (!std::isfinite(rest) || std::fmod(rest, 90.0) != 0)
        return std::nullopt;
    static constexpr int codes[] = {1, 8, 3, 6};
    return codes[(int(rest / 90.0) + 4) % 4];
}

// Opens a photo as the reading step of every member does, with its messages on failure.
std::unique_ptr<ImageSource> openPhoto(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Log::standardError(QStringLiteral("Image source is NULL."));
        return {};
    }
    auto source = std::make_unique<ImageSource>(path);
    if (!source->isValid()) {
        Log::standardError(QStringLiteral("Image not created from image source."));
        return {};
    }
    return source;
}

QVImageHandling::Image decoded(const ImageSource& source, ImageSource::Orientation orientation)
{
    QVImageHandling::Image image = source.createImage(orientation);
    if (image.isNull())
        Log::standardError(QStringLiteral("Image not created from image source."));
    return image;
}

// The bounding box of a w × h rectangle turned by the angle.
korv::platform::Size turnedBox(double w, double h, double radians)
{
    return AffineTransform::rotation(radians).mapRect(Rect{0, 0, w, h}).size();
}

// The picture turned about its centre on a canvas of the truncated box, the uncovered corners
// left clear (or black where the canvas can hold no alpha); null when no canvas can be made.
QVImageHandling::Image turnedOnCanvas(const QVImageHandling::Image& picture, double radians)
{
    const double w = picture.width();
    const double h = picture.height();
    const auto box = turnedBox(w, h, radians);
    const int width = truncateToInt(box.width);
    const int height = truncateToInt(box.height);
    if (!canvasFits(width, height))
        return {};
    BitmapContext context(width, height, BitmapContext::AlphaInfo::PremultipliedLast);
    if (context.isNull())
        context = BitmapContext(width, height, BitmapContext::AlphaInfo::NoneSkipFirst);
    if (context.isNull())
        return {};
    context.setShouldAntialias(true);
    context.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
    context.translate(box.width / 2, box.height / 2);
    context.rotate(radians);
    context.drawImage(picture, Rect{-w / 2, -h / 2, w, h});
    return QVImageHandling::sourceMatchedImage(context, picture);
}

// Rewrites the file with the lossless transform `code` of its stored blocks and orientation
// 1. Nothing when the transform cannot be exact; the caller then draws the picture instead.
std::optional<QString> losslessRewrite(const QString& sourcePath, const QString& target, int code,
                                       const ImageSource& source)
{
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray original = file.readAll();
    file.close();
    auto transformed = korv::platform::LosslessJpeg::transform(original, code);
    if (!transformed)
        return std::nullopt;
    const bool turned = code >= 5;
    const int width = turned ? source.storedHeight() : source.storedWidth();
    const int height = turned ? source.storedWidth() : source.storedHeight();
    if (!korv::platform::MetadataCodec::setOrientation(*transformed, 1, width, height, target))
        return std::nullopt;
    return korv::platform::AtomicFile::write(target, *transformed) ? QStringLiteral("OK") : kFailed;
}

// The in-place edit: `code` is a transform of the upright picture, or nothing for a turn by
// `degrees` that is no whole number of quarters. The result is written upright (orientation
// 1) under the source's file name in the folder.
QString editInPlace(QVImageHandling& engine, const QString& sourcePath, const QString& destinationFolder,
                    const QString& typeIdentifier, std::optional<int> code, double degrees)
{
    const auto source = openPhoto(sourcePath);
    if (!source)
        return {};
    // One frame or page of several cannot be rewritten without losing the others.
    if (source->imageCount() > 1)
        return kNotSupported;
    const QString target = QDir(destinationFolder).filePath(QFileInfo(sourcePath).fileName());
    korv::platform::ImageProperties properties = source->properties().uprightCopy();

    QVImageHandling::Image result;
    if (code) {
        const int total = composed(source->orientation(), *code);
        if (typeIdentifier == kJpeg && source->typeIdentifier() == kJpeg)
            if (auto written = losslessRewrite(sourcePath, target, total, *source))
                return *written;
        const QVImageHandling::Image stored = decoded(*source, ImageSource::Orientation::AsStored);
        if (stored.isNull())
            return {};
        result = korv::platform::applyOrientation(stored, total);
        if (total >= 5) {
            const QVariant dpiWidth = properties.value(QStringLiteral("DPIWidth"));
            properties.setValue(QStringLiteral("DPIWidth"), properties.value(QStringLiteral("DPIHeight")));
            properties.setValue(QStringLiteral("DPIHeight"), dpiWidth);
        }
    } else {
        const QVImageHandling::Image upright = decoded(*source, ImageSource::Orientation::Upright);
        if (upright.isNull())
            return {};
        result = turnedOnCanvas(upright, degrees * kRadiansPerDegree);
    }
    if (result.isNull())
        return kFailed;
    return engine.hSaveToNewImageFile(target, typeIdentifier, &result, properties);
}

QString typeIdentifierOf(const QString& path)
{
    return korv::platform::TypeIdentifiers::preferredIdentifierForExtension(QFileInfo(path).suffix());
}

bool refusedForFlips(const QString& typeIdentifier)
{
    return typeIdentifier == QLatin1String("com.adobe.photoshop-image")
        || typeIdentifier == QLatin1String("com.adobe.pdf");
}

}  // namespace

QString QVImageHandling::hFlipHorizontalPicture(const QString& sourcePath, const QString& destinationFolder)
{
    storeResult = kFailed;
    const QString type = typeIdentifierOf(sourcePath);
    if (refusedForFlips(type))
        return kNotSupported;
    const QString result = editInPlace(*this, sourcePath, destinationFolder, type, kMirrorLeftRight, 0);
    if (!result.isNull())
        storeResult = result;
    return result;
}

QString QVImageHandling::hFlipVerticalPicture(const QString& sourcePath, const QString& destinationFolder)
{
    storeResult = kFailed;
    const QString type = typeIdentifierOf(sourcePath);
    if (refusedForFlips(type))
        return kNotSupported;
    const QString result = editInPlace(*this, sourcePath, destinationFolder, type, kMirrorTopBottom, 0);
    if (!result.isNull())
        storeResult = result;
    return result;
}

QString QVImageHandling::hRotatePicture(const QString& sourcePath, const QString& destinationFolder,
                                        const QString& angle)
{
    storeResult = kFailed;
    setDegrees(double(korv::platform::floatValueOfText(angle)));
    const QString result = editInPlace(*this, sourcePath, destinationFolder, typeIdentifierOf(sourcePath),
                                       quarterTurn(degrees()), degrees());
    if (!result.isNull())
        storeResult = result;
    return result;
}

QVImageHandling::Image QVImageHandling::hRotatePictureBase(const Image& image, const QString& angle)
{
    setWmAngle(double(korv::platform::floatValueOfText(angle)));
    if (image.isNull())
        return {};
    const double w = image.pointWidth();
    const double h = image.pointHeight();
    const double radians = wmAngle() * std::numbers::pi / 180;
    const auto box = turnedBox(w, h, radians);
    // The canvas keeps the picture's pixels per point.
    const double sx = w > 0 ? image.width() / w : 1;
    const double sy = h > 0 ? image.height() / h : 1;
    const int width = truncateToInt(std::ceil(box.width * sx - 1e-6));
    const int height = truncateToInt(std::ceil(box.height * sy - 1e-6));
    if (!canvasFits(width, height))
        return {};
    BitmapContext context(width, height);
    if (context.isNull())
        return {};
    context.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
    context.scale(width / box.width, height / box.height);
    context.translate(box.width / 2, box.height / 2);
    context.rotate(radians);
    context.translate(-box.width / 2, -box.height / 2);
    // On the fresh, clear canvas drawing over is the same as copying.
    context.drawImage(image, Rect{(box.width - w) / 2, (box.height - h) / 2, w, h});
    return context.makeImage().withIccProfile(image.iccProfile()).withPointSize(box.width, box.height);
}

namespace {

struct Rotated {
    QVImageHandling::Image image;
    korv::platform::ImageProperties properties;
};

// The upright photo turned by the angle, on its background when the settings ask for one; a
// null image when the photo cannot be read or no canvas can be made.
Rotated rotated(const QString& path, const korv::RotationSettings& s)
{
    const auto source = openPhoto(path);
    if (!source)
        return {};
    const QVImageHandling::Image upright = decoded(*source, ImageSource::Orientation::Upright);
    if (upright.isNull())
        return {};
    QVImageHandling::Image turned = turnedOnCanvas(upright, s.degrees * kRadiansPerDegree);
    if (turned.isNull() || !s.background)
        return {turned, source->properties().uprightCopy()};

    const qint64 width = qint64(turned.width()) + 2 * qint64(s.enlargement);
    const qint64 height = qint64(turned.height()) + 2 * qint64(s.enlargement);
    if (!canvasFits(width, height))
        return {};
    BitmapContext canvas{int(width), int(height)};
    if (canvas.isNull())
        return {};
    canvas.setFillColor(QVColorConversions().NSColorToCGColor(s.backgroundColor));
    canvas.fillRect(Rect{0, 0, double(width), double(height)});
    canvas.drawImage(turned, Rect{double(s.enlargement), double(s.enlargement), double(turned.width()),
                                  double(turned.height())});
    return {QVImageHandling::sourceMatchedImage(canvas, turned), source->properties().uprightCopy()};
}

}  // namespace

korv::RotationSettings QVImageHandling::panelRotation() const
{
    namespace ui = korv::platform;
    korv::RotationSettings s;
    s.degrees = double(ui::floatValue(tfRotationAngle));
    s.background = ui::state(cbRotationBackgroundColor) == 1;
    s.backgroundColor = opaqueColor(ui::color(cwRotationBackgroundColor));
    s.enlargement = ui::intValue(tfRotationEnlargeCanvas);
    return s;
}

void QVImageHandling::hRotatePicture(const QString& sourcePath, const QString& outputBasePath,
                                     const QString& outputTypeTitle, const QString& jpegQualityString,
                                     const QString& fileExtensionCF, const QString& fileExtension,
                                     const QString& sourceTypeIdentifierCF, const QString& outputTypeIdentifier)
{
    hRotatePicture(panelRotation(), {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString, fileExtensionCF,
                                     fileExtension, sourceTypeIdentifierCF, outputTypeIdentifier});
}

QString QVImageHandling::hRotatePicture(const korv::RotationSettings& settings, const BatchCallArguments& photo)
{
    const Rotated rotation = rotated(photo.sourcePath, settings);
    if (rotation.image.isNull()) {
        storeResult = kFailed;
        return storeResult;
    }
    storeResult = hSaveToNewImageFileX(photo.outputBasePath, photo.outputTypeIdentifier, photo.fileExtension,
                                       &rotation.image, rotation.properties, photo.jpegQualityString,
                                       photo.outputTypeTitle);
    return storeResult;
}

QVImageHandling::Image QVImageHandling::hRotatePicturesPreview(const QString& photoPath)
{
    const Image image = rotated(photoPath, panelRotation()).image;
    return image.withPointSize(image.width(), image.height());
}
