#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"

#include "engine/CanvasParts.h"
#include "engine/DrawingSupport.h"
#include "engine/PictureTurns.h"
#include "engine/PixelArithmetic.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/FormatKeepingRewrite.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <sys/stat.h>
#include <utility>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::ImageSource;
using korv::platform::Log;
using korv::platform::Rect;

namespace {

const QString kOK = QStringLiteral("OK");
const QString kFailed = QStringLiteral("Failed");
const QString kNotSupported = QStringLiteral("Not Supported");

// EXIF-numbered mirrors of the upright picture (see PictureTurns.h).
constexpr int kMirrorLeftRight = 2;
constexpr int kMirrorTopBottom = 4;

// Why a file that is there does not open as a picture.
QString unreadableReason(const ImageSource& source)
{
    switch (source.problem()) {
    case ImageSource::Problem::TooLarge:
        return QStringLiteral("it is larger than the %1-megapixel limit")
            .arg(QString::number(double(ImageSource::pixelLimit()) / 1e6, 'g', 12));
    case ImageSource::Problem::Damaged:
        return QStringLiteral("it is a damaged file");
    case ImageSource::Problem::SystemRefused:
        return QStringLiteral("it cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(source.refusal())));
    case ImageSource::Problem::NotAnImage:
    case ImageSource::Problem::None:
        break;
    }
    return QStringLiteral("it cannot be read as a picture");
}

// Opens a photo as the reading step of every member does, with its messages on failure;
// `reason` (when given) says in plain words why it could not be opened.
std::unique_ptr<ImageSource> openPhoto(const QString& path, QString* reason = nullptr)
{
    QFile file(path);
    const bool isFile = !path.isEmpty() && QFileInfo(path).isFile();
    if (!isFile || !file.open(QIODevice::ReadOnly)) {
        Log::standardError(QStringLiteral("Image source is NULL."));
        // The system's reason where it refused the open (no handles or memory left).
        if (reason)
            *reason = isFile ? QStringLiteral("it cannot be opened: %1").arg(file.errorString())
                             : QStringLiteral("it cannot be opened");
        return {};
    }
    auto source = std::make_unique<ImageSource>(path);
    if (!source->isValid()) {
        Log::standardError(QStringLiteral("Image not created from image source."));
        if (reason)
            *reason = unreadableReason(*source);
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

// The one place where an in-place edit writes its file: a temporary file made in the target's
// folder and renamed onto the name, so a failed write leaves the old file as it was. A link or
// anything else that is not a plain file at the name is never written through. When the target
// is the file that was read (`read`), the new file takes its owner, mode and attributes and
// replaces it only while it is unchanged and has no other name (AtomicFile::replaceInPlace).
QString writeInPlace(const QString& target, const QByteArray& content, const std::optional<struct stat>& read,
                     QString* reason)
{
    QString error;
    korv::platform::removeLeftoverTemporaries(QFileInfo(target).path());
    struct stat there {};
    const bool sameFile = read && ::lstat(QFile::encodeName(target).constData(), &there) == 0
                       && there.st_dev == read->st_dev && there.st_ino == read->st_ino;
    if (sameFile ? korv::platform::AtomicFile::replaceInPlace(target, content, korv::platform::FileIdentity::of(*read), &error)
                 : korv::platform::AtomicFile::write(target, content, &error))
        return kOK;
    if (sameFile) {
        *reason = QStringLiteral("it was not written: %1").arg(error);
        return kFailed;
    }
    *reason = korv::platform::AtomicFile::isFreeOrRegularFile(target)
        ? QStringLiteral("it could not be written (%1)").arg(error)
        : QStringLiteral("its name is taken by a link or something else that is not a plain file");
    return kFailed;
}

// Why a file of several images is refused.
QString severalImagesReason(const ImageSource& source)
{
    switch (source.format()->format) {
    case korv::platform::FileFormat::Tiff:
        return QStringLiteral("it is a TIFF file with several pages, and turning one would lose the others");
    case korv::platform::FileFormat::Heic:
        return QStringLiteral("it holds several pictures, and turning one would lose the others");
    default:
        return QStringLiteral("it is an animation with several frames");
    }
}

// The canvas of a turn by any angle holds 8-bit RGB or grey: a deeper or other colour model
// would be lost.
bool drawableWithoutLoss(const ImageSource& source)
{
    const QString model = source.properties().value(QStringLiteral("ColorModel")).toString();
    return source.properties().value(QStringLiteral("Depth")).toInt() == 8
        && (model == QLatin1String("RGB") || model == QLatin1String("Gray"));
}

// A quarter turn or a mirror `code` of the upright picture, written as what the file is.
QString movedInPlace(const ImageSource& source, const QString& sourcePath, const QString& target, int code,
                     QString* reason)
{
    QFile file(sourcePath);
    struct stat readFile {};
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &readFile) != 0) {
        *reason = QStringLiteral("it cannot be opened");
        return kFailed;
    }
    const QByteArray original = file.readAll();
    file.close();
    using korv::platform::FormatKeepingRewrite;
    const int total = composedMove(source.orientation(), code);
    const FormatKeepingRewrite::Result rewrite =
        FormatKeepingRewrite::moved(original, source.typeIdentifier(), total, source.properties(),
                                    QFileInfo(sourcePath).fileName());
    if (!rewrite.dropped.isEmpty())
        Log::line(QStringLiteral("%1: metadata dropped: %2").arg(QFileInfo(sourcePath).fileName(), rewrite.dropped));
    switch (rewrite.outcome) {
    case FormatKeepingRewrite::Outcome::Done:
        return writeInPlace(target, rewrite.file, readFile, reason);
    case FormatKeepingRewrite::Outcome::NotSupported:
        *reason = rewrite.reason;
        return kNotSupported;
    case FormatKeepingRewrite::Outcome::Failed:
        break;
    }
    *reason = rewrite.reason;
    return kFailed;
}

// The in-place edit: `code` is a transform of the upright picture, or nothing for a turn by
// `degrees` that is no whole number of quarters. The result is written upright (orientation
// 1) under the source's file name in the folder.
QString editInPlace(QVImageHandling& engine, const QString& sourcePath, const QString& destinationFolder,
                    std::optional<int> code, double degrees)
{
    QString& reason = engine.storeReason;
    const auto source = openPhoto(sourcePath, &reason);
    if (!source)
        return {};
    // One frame or page of several cannot be rewritten without losing the others.
    if (source->imageCount() > 1) {
        reason = severalImagesReason(*source);
        return kNotSupported;
    }
    const QString target = QDir(destinationFolder).filePath(QFileInfo(sourcePath).fileName());
    if (code)
        return movedInPlace(*source, sourcePath, target, *code, &reason);

    if (!drawableWithoutLoss(*source)) {
        reason = QStringLiteral("turning it by %1 degrees would lose its bit depth or colour model").arg(degrees);
        return kNotSupported;
    }
    const ResultLimit::Size canvas = turnedCanvasSize(source->uprightWidth(), source->uprightHeight(), degrees);
    if (!ResultLimit::fits(canvas.width, canvas.height)) {
        reason = QStringLiteral("turned by %1 degrees it would be %2 × %3 pixels, larger than the %4-megapixel limit")
                     .arg(degrees)
                     .arg(canvas.width)
                     .arg(canvas.height)
                     .arg(QString::number(double(ImageSource::pixelLimit()) / 1e6, 'g', 12));
        return kFailed;
    }
    const QVImageHandling::Image upright = decoded(*source, ImageSource::Orientation::Upright);
    if (upright.isNull()) {
        reason = QStringLiteral("it cannot be read as a picture");
        return {};
    }
    const QVImageHandling::Image result = turnedOnCanvas(upright, degrees);
    if (result.isNull()) {
        reason = QStringLiteral("no canvas could be made for it");
        return kFailed;
    }
    const QString written = engine.hSaveToNewImageFile(target, source->typeIdentifier(), &result,
                                                       source->properties().uprightCopy());
    if (written != kOK)
        reason = QStringLiteral("it could not be written in its own type");
    return written;
}

// Photoshop documents and PDF files are refused by name, before anything is read.
bool refusedForFlips(const QString& path, QString* reason)
{
    const QString type = korv::platform::TypeIdentifiers::preferredIdentifierForExtension(QFileInfo(path).suffix());
    if (!korv::platform::ImageFormats::isRefused(type))
        return false;
    *reason = QStringLiteral("Photoshop documents and PDF files are not changed in place");
    return true;
}

}  // namespace

QString QVImageHandling::hFlipHorizontalPicture(const QString& sourcePath, const QString& destinationFolder)
{
    storeResult = kFailed;
    storeReason.clear();
    if (refusedForFlips(sourcePath, &storeReason))
        return kNotSupported;
    const QString result = editInPlace(*this, sourcePath, destinationFolder, kMirrorLeftRight, 0);
    if (!result.isNull())
        storeResult = result;
    return result;
}

QString QVImageHandling::hFlipVerticalPicture(const QString& sourcePath, const QString& destinationFolder)
{
    storeResult = kFailed;
    storeReason.clear();
    if (refusedForFlips(sourcePath, &storeReason))
        return kNotSupported;
    const QString result = editInPlace(*this, sourcePath, destinationFolder, kMirrorTopBottom, 0);
    if (!result.isNull())
        storeResult = result;
    return result;
}

QString QVImageHandling::hRotatePicture(const QString& sourcePath, const QString& destinationFolder,
                                        const QString& angle)
{
    storeResult = kFailed;
    storeReason.clear();
    setDegrees(double(korv::platform::floatValueOfText(angle)));
    const QString result = editInPlace(*this, sourcePath, destinationFolder, quarterTurn(degrees()), degrees());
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
    return context.takeImage().withIccProfile(image.iccProfile()).withPointSize(box.width, box.height);
}

namespace {

struct Rotated {
    QVImageHandling::Image image;
    korv::platform::ImageProperties properties;
};

// The upright photo turned by the angle, on its background when the settings ask for one; a
// null image when the photo cannot be read or no canvas can be made. A turn by whole quarters
// moves the stored pixels once, the file's orientation included: the same pixels the drawn turn
// gives, without a canvas.
Rotated rotated(const QString& path, const korv::RotationSettings& s)
{
    const auto source = openPhoto(path);
    if (!source)
        return {};
    // A result over the pixel limit is refused from the header, before the photo is decoded. On a
    // background the result is the background's canvas: that is the size named, not the turned
    // canvas inside it.
    const ResultLimit::Size canvas = turnedCanvasSize(source->uprightWidth(), source->uprightHeight(), s.degrees);
    if ((s.background
         && !ResultLimit::fits(canvas.width + 2 * qint64(s.enlargement), canvas.height + 2 * qint64(s.enlargement)))
        || !ResultLimit::fits(canvas.width, canvas.height))
        return {};
    QVImageHandling::Image turned;
    if (const auto code = quarterTurn(s.degrees)) {
        turned = source->createMovedImage(composedMove(source->uprightMove(), *code));
        if (turned.isNull()) {
            Log::standardError(QStringLiteral("Image not created from image source."));
            return {};
        }
        turned = turned.withPointSize(turned.width(), turned.height());
    } else {
        const QVImageHandling::Image upright = decoded(*source, ImageSource::Orientation::Upright);
        if (upright.isNull())
            return {};
        turned = turnedOnCanvas(upright, s.degrees);
    }
    if (turned.isNull() || !s.background)
        return {turned, source->properties().uprightCopy()};

    const qint64 width = qint64(turned.width()) + 2 * qint64(s.enlargement);
    const qint64 height = qint64(turned.height()) + 2 * qint64(s.enlargement);
    if (!ResultLimit::fits(width, height))
        return {};
    const Color background = QVColorConversions().NSColorToCGColor(s.backgroundColor);
    const QVImageHandling::Image result = korv::drawnOnClearCanvas(int(width), int(height), [&](BitmapContext& canvas) {
        canvas.setFillColor(background);
        canvas.fillRect(Rect{0, 0, double(width), double(height)});
        canvas.drawImage(turned, Rect{double(s.enlargement), double(s.enlargement), double(turned.width()),
                                      double(turned.height())});
    });
    if (result.isNull())
        return {};
    return {result.withIccProfile(turned.iccProfile()), source->properties().uprightCopy()};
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
    return rotationPreview(panelRotation(), photoPath);
}

QVImageHandling::Image QVImageHandling::rotationPreview(const korv::RotationSettings& settings,
                                                        const QString& photoPath)
{
    const Image image = rotated(photoPath, settings).image;
    return image.withPointSize(image.width(), image.height());
}
