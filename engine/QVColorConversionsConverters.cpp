/*
 * Runs one named image filter on a photo read upright and writes the result under the same file
 * name into a destination folder, returning "OK" or "Failed". convertColorTo and enhanceColorTo
 * map a numeric choice string to a filter and its parameters. Each then checks the source
 * extension, loads the photo, hands it to applyFilter and passes the filtered picture to
 * writeConverted. Both first clear filter and outputImage, so nothing from an earlier call
 * survives a rejected call. hApplyGaussianBlur writes no file and judges success by outputImage
 * after the filter has run.
 */
#include "engine/QVColorConversions.h"

#include "engine/FilterChainSupport.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"

#include <QFileInfo>
#include <QPointF>
#include <QUrl>

#include <optional>

using korv::applyFilter;
using korv::platform::ImageDestination;
using korv::platform::ImageSource;

namespace {

// The output type by the source's extension, taken only in these spellings: the converters
// write no other.
std::optional<ImageDestination::Format> converterFormat(const QString& extension)
{
    // Matching is exact and case-sensitive: "Jpg" or "tIf" give no format, and so does any
    // spelling not in this list.
    static const QStringList kSpellings{"tif", "TIF", "tiff", "TIFF", "jpg", "JPG", "jpeg", "JPEG", "png", "PNG"};
    if (!kSpellings.contains(extension))
        return std::nullopt;
    // The dereference relies on each listed spelling being known to ImageFormats; only the format
    // member of its entry is kept.
    return korv::platform::ImageFormats::forExtension(extension)->format;
}

// Writes the filtered picture beside the others in the folder; JPEG at full quality, no
// metadata in any type, so the picture must be upright.
QString writeConverted(const QString& sourcePath, const QString& destinationFolder,
                       const QVColorConversions::Image& image)
{
    const QFileInfo source(sourcePath);
    const auto format = converterFormat(source.suffix());
    if (!format || image.isNull())
        return QStringLiteral("Failed");
    // The folder is joined with no separator added, so it must already end with one: "/out/" and
    // "a.jpg" give "/out/a.jpg".
    const QString path = destinationFolder + source.fileName();
    ImageDestination destination(path, *format);
    destination.setQuality(1.0);
    if (destination.write(image))
        return QStringLiteral("OK");
    // The path is logged as a file URL, while the caller only sees "Failed".
    korv::platform::Log::line(QStringLiteral("Failed to write image to %1").arg(QUrl::fromLocalFile(path).toString()));
    return QStringLiteral("Failed");
}

QVColorConversions::Image uprightPhoto(const QString& path)
{
    // Orientation is applied to the pixels here because writeConverted copies no metadata that
    // could rotate them later.
    return ImageSource(path).createImage(ImageSource::Orientation::Upright);
}

}  // namespace

QString QVColorConversions::convertColorTo(const QString& sourcePath, const QString& destinationFolder,
                                           const QString& choice)
{
    // Indexed in step with choices, so entry i is the filter for choice string i; the three sepia
    // entries differ only by the intensity set below.
    static const QStringList effects{"CIPhotoEffectNoir",     "CIPhotoEffectMono",    "CISepiaTone",
                                     "CISepiaTone",           "CISepiaTone",          "CIPhotoEffectChrome",
                                     "CIColorInvert",         "CIPhotoEffectProcess", "CIPhotoEffectInstant",
                                     "CIPhotoEffectTransfer", "CIPhotoEffectFade",    "CIColorInvert"};
    static const QStringList choices{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    // No effect from an earlier call may stand in for an unknown choice.
    filter.clear();
    outputImage = Image();
    // An unknown string such as "12" or " 3" gives -1 and fails before the photo is read.
    const int index = int(choices.indexOf(choice));
    if (index < 0 || !converterFormat(QFileInfo(sourcePath).suffix()))
        return QStringLiteral("Failed");
    const Image photo = uprightPhoto(sourcePath);
    if (photo.isNull())
        return QStringLiteral("Failed");
    QVariantMap values;
    // Choices 2, 3 and 4 set sepia intensity 0.3, 0.6 and 1.0, so "3" runs CISepiaTone at 0.6; the
    // other choices use the filter's own defaults.
    if (index >= 2 && index <= 4)
        values.insert(QStringLiteral("inputIntensity"), index == 2 ? 0.3f : index == 3 ? 0.6f : 1.0f);
    // The Latin-1 bytes are kept in name so that constData stays valid through the applyFilter
    // call.
    const QByteArray name = effects.at(index).toLatin1();
    return writeConverted(sourcePath, destinationFolder,
                          applyFilter(*this, name.constData(), {{"inputImage", photo}}, values));
}

QString QVColorConversions::enhanceColorTo(const QString& sourcePath, const QString& destinationFolder,
                                           const QString& choice, float value)
{
    // Same reset as convertColorTo, so a rejected choice or file leaves no earlier result behind.
    filter.clear();
    outputImage = Image();
    static const QStringList choices{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const int index = int(choices.indexOf(choice));
    if (index < 0 || !converterFormat(QFileInfo(sourcePath).suffix()))
        return QStringLiteral("Failed");
    const Image photo = uprightPhoto(sourcePath);
    if (photo.isNull())
        return QStringLiteral("Failed");
    const char* name = nullptr;
    QVariantMap values;
    // value feeds the one parameter of cases 0 to 6 and is ignored from case 7 on; the default
    // branch only serves index 10, since indexOf returns at most 10 here.
    switch (index) {
    case 0:
        name = "CIColorControls";
        // Saturation and contrast stay at 1.0, so only brightness follows value.
        values = {{QStringLiteral("inputSaturation"), 1.0f},
                  {QStringLiteral("inputBrightness"), value},
                  {QStringLiteral("inputContrast"), 1.0f}};
        break;
    case 1:
        name = "CIExposureAdjust";
        values = {{QStringLiteral("inputEV"), value}};
        break;
    case 2:
        name = "CIGammaAdjust";
        values = {{QStringLiteral("inputPower"), value}};
        break;
    case 3:
        name = "CIHueAdjust";
        values = {{QStringLiteral("inputAngle"), value}};
        break;
    case 4:
    case 5:
    case 6:
        name = "CIPixellate";
        // The pixellate centre is fixed at 150, 150 in picture coordinates whatever the photo's
        // size; value sets the cell scale.
        values = {{QStringLiteral("inputCenter"), QPointF(150, 150)}, {QStringLiteral("inputScale"), value}};
        break;
    case 7: name = "CIPhotoEffectProcess"; break;
    case 8: name = "CIPhotoEffectInstant"; break;
    case 9: name = "CIPhotoEffectTransfer"; break;
    default: name = "CIPhotoEffectFade"; break;
    }
    return writeConverted(sourcePath, destinationFolder, applyFilter(*this, name, {{"inputImage", photo}}, values));
}

// Unlike the other two, writes no file: the blurred picture is left with the object, and the
// return value reports whether outputImage holds one.
QString QVColorConversions::hApplyGaussianBlur(const QString& sourcePath, const QString& /*unused*/, float radius)
{
    const Image photo = uprightPhoto(sourcePath);
    if (photo.isNull()) {
        filter.clear();
        outputImage = Image();
        return QStringLiteral("Failed");
    }
    // The returned image is dropped; success is judged from outputImage after the call.
    applyFilter(*this, "CIGaussianBlur", {{"inputImage", photo}}, {{QStringLiteral("inputRadius"), radius}});
    return outputImage.isNull() ? QStringLiteral("Failed") : QStringLiteral("OK");
}
