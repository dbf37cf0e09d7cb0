#include "engine/QVImageHandling.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "platform/ui/Controls.h"

#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <sys/stat.h>

using namespace korv::platform;

namespace {

// The types the colour underlay writes; any other answers "Failed". A JPEG 2000 photo kept in
// its own type arrives as "public.jpeg-2000" and is written like "public.jp2", as every writer does.
std::optional<ImageDestination::Format> overlayFormat(const QString& type)
{
    static const QStringList kWritten{QStringLiteral("public.png"),         QStringLiteral("public.tiff"),
                                      QStringLiteral("com.microsoft.bmp"),  QStringLiteral("public.bmp"),
                                      QStringLiteral("com.compuserve.gif"), QStringLiteral("public.jpeg"),
                                      QStringLiteral("public.jp2"),         QStringLiteral("public.jpeg-2000")};
    if (!kWritten.contains(type))
        return std::nullopt;
    return ImageDestination::formatForIdentifier(type);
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
    if (formatCode == QLatin1String("0")) {
        name = info.completeBaseName() + QStringLiteral(".png");
        type = QStringLiteral("public.png");
    } else if (formatCode == QLatin1String("1")) {
        name = info.completeBaseName() + QStringLiteral(".tiff");
        type = QStringLiteral("public.tiff");
    } else if (formatCode == QLatin1String("2")) {
        name = info.completeBaseName() + QStringLiteral(".gif");
        type = QStringLiteral("com.compuserve.gif");
    } else {
        name = info.fileName();
        type = TypeIdentifiers::preferredIdentifierForExtension(info.suffix());
    }
    if (type == QLatin1String("com.adobe.photoshop-image") || type == QLatin1String("com.adobe.pdf"))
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
