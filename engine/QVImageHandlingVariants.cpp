#include "engine/QVImageHandling.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "platform/ui/Controls.h"

#include <QFileInfo>
#include <QWidget>

#include <optional>
#include <sys/stat.h>

using namespace korv::platform;

namespace {

// The types the colour underlay writes: the writers' types but HEIC; any other answers "Failed".
// A JPEG 2000 photo kept in its own type arrives as "public.jpeg-2000" and is written like
// "public.jp2", as every writer does.
std::optional<ImageDestination::Format> overlayFormat(const QString& type)
{
    const std::optional<ImageDestination::Format> format = ImageDestination::formatForIdentifier(type);
    if (format == FileFormat::Heic)
        return std::nullopt;
    return format;
}

// The output type of a format code: "0" PNG, "1" TIFF, "2" GIF; nothing for any other code.
const ImageFormat* codedFormat(const QString& formatCode)
{
    static const FileFormat kCoded[] = {FileFormat::Png, FileFormat::Tiff, FileFormat::Gif};
    for (int code = 0; code < 3; ++code)
        if (formatCode == QString::number(code))
            return &ImageFormats::of(kCoded[code]);
    return nullptr;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

QString QVImageHandling::addOverlayColor(const QString& sourcePath, const QString& destinationFolder,
                                         int /*unusedNumber*/, const QVariant& /*unusedObject*/,
                                         const QString& formatCode)
{
    const QColor chosen = color(cwImageBackgroundColor);
    const QFileInfo info(sourcePath);
    QString name;
    QString type;
    if (const ImageFormat* coded = codedFormat(formatCode)) {
        name = info.completeBaseName() + coded->outputExtension;
        type = coded->identifier();
    } else {
        name = info.fileName();
        type = TypeIdentifiers::preferredIdentifierForExtension(info.suffix());
    }
    if (ImageFormats::isRefused(type))
        return QStringLiteral("Not Supported");
    const auto format = overlayFormat(type);
    const QString outputPath = destinationFolder + name;
    // Keeping the source's own name must never write over the source itself.
    if (!format || (QFileInfo::exists(outputPath) && sameFile(outputPath, sourcePath)))
        return QStringLiteral("Failed");

    const ImageSource source(sourcePath);
    const Image picture = source.createImage(ImageSource::Orientation::Upright);
    if (picture.isNull())
        return QStringLiteral("Failed");
    BitmapContext canvas(picture.width(), picture.height());
    if (canvas.isNull())
        return QStringLiteral("Failed");
    const Rect whole{0, 0, double(picture.width()), double(picture.height())};
    if (chosen.isValid()) {
        canvas.setFillColor(Color{chosen.redF(), chosen.greenF(), chosen.blueF(), 1.0});
        canvas.fillRect(whole);
    }
    canvas.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
    // Copy, not source-over: the picture's own pixels replace the fill, transparent ones too.
    canvas.setBlendMode(BlendMode::Copy);
    canvas.drawImage(picture, whole);
    composedMasked = canvas.makeImage().withPointSize(picture.pointWidth(), picture.pointHeight());
    imageMasked = composedMasked;

    ImageDestination destination(outputPath, *format);
    return destination.write(imageMasked) ? QStringLiteral("OK") : QStringLiteral("Failed");
}

QVImageHandling::Image QVImageHandling::addBorderToImage(const Image& image)
{
    if (image.isNull())
        return {};
    const int width = image.width() + 20;
    const int height = image.height() + 20;
    BitmapContext canvas(width, height);
    if (canvas.isNull())
        return {};
    canvas.setFillColor(Color::white());
    canvas.fillRect(Rect{0, 0, double(width), double(height)});
    canvas.drawImage(image, Rect{10, 10, image.pointWidth(), image.pointHeight()});
    return canvas.makeImage();
}
