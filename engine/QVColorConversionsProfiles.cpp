/*
 * Converts photos into an installed ICC profile with a named rendering intent, for a preview or
 * for saving. hGetColorProfiles must run first: it fills mySortedColorSpaces and the profile
 * pop-up, whose selected index panelProfile uses to pick the profile. converted reads the photo
 * upright and converts it. convertColorSpace writes RGB results through the batch writer and other
 * models through ConvertedImageWriter, where the output type can hold them.
 */
#include "engine/QVColorConversions.h"

#include "engine/PanelReads.h"
#include "engine/QVImageHandling.h"

#include "platform/color/ColorConversion.h"
#include "platform/color/ConvertedImageWriter.h"
#include "platform/color/ProfileCatalogue.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"

#include <QUrl>
#include <QWidget>

#include <algorithm>

using korv::platform::ColorModel;
using korv::platform::ConvertedImage;
using korv::platform::ConvertedImageWriter;
using korv::platform::IccProfile;
using korv::platform::ImageDestination;
using korv::platform::ImageSource;

namespace {

// The upright photo in the profile, with the intent; null when there is no profile to convert
// into.
ConvertedImage converted(const QString& path, const korv::ProfileSettings& settings)
{
    // With no profile chosen nothing is read, and the null result becomes "Failed" or a null
    // preview.
    if (settings.profile.isNull())
        return {};
    // The intent name comes from the panel pop-up's title and is mapped by renderingIntentForName.
    return korv::platform::convertImage(ImageSource(path).createImage(ImageSource::Orientation::Upright),
                                        settings.profile,
                                        korv::platform::renderingIntentForName(settings.intent));
}

}  // namespace

void QVColorConversions::hGetColorProfiles()
{
    const auto installed = korv::platform::ProfileCatalogue::installedProfiles();
    // Profiles of any model other than these four are left out of both lists.
    myColorSpaces.clear();
    // Gathered model by model, in the order the colour-space list has always used.
    for (const ColorModel model : {ColorModel::CMYK, ColorModel::RGB, ColorModel::Lab, ColorModel::Gray})
        for (const IccProfile& profile : installed)
            if (profile.model() == model)
                myColorSpaces.append(profile);

    // Duplicates by IccProfile equality are dropped, keeping the first seen; the stable sort then
    // keeps model order among names equal without case, so two profiles both named "Generic" stay
    // CMYK before RGB.
    QList<IccProfile> distinct;
    for (const IccProfile& profile : myColorSpaces)
        if (!distinct.contains(profile))
            distinct.append(profile);
    std::stable_sort(distinct.begin(), distinct.end(), [](const IccProfile& a, const IccProfile& b) {
        return a.name().compare(b.name(), Qt::CaseInsensitive) < 0;
    });
    mySortedColorSpaces = distinct;

    korv::platform::removeAllItems(pubInstalledICCProfiles);
    for (const IccProfile& profile : mySortedColorSpaces)
        korv::platform::addItemWithTitle(pubInstalledICCProfiles, profile.name());
    // Selecting index 0 keeps the pop-up in step with mySortedColorSpaces for panelProfile; an
    // empty list selects nothing.
    if (!mySortedColorSpaces.isEmpty())
        korv::platform::selectItemAtIndex(pubInstalledICCProfiles, 0);
}

korv::ProfileSettings QVColorConversions::panelProfile() const
{
    korv::ProfileSettings s;
    s.intent = korv::platform::titleOfSelectedItem(pubCPCRenderIntent);
    const int index = korv::panelIndex(pubInstalledICCProfiles);
    // An index with no profile, such as -1 for no selection, leaves the profile null.
    if (index >= 0 && index < mySortedColorSpaces.size())
        s.profile = mySortedColorSpaces.at(index);
    return s;
}

QVColorConversions::Image QVColorConversions::convertColorSpaceToPreview(const QString& photoPath)
{
    return profilePreview(panelProfile(), photoPath);
}

QVColorConversions::Image QVColorConversions::profilePreview(const korv::ProfileSettings& settings,
                                                             const QString& photoPath)
{
    // targetImageRep holds the last converted picture, null when conversion failed.
    targetImageRep = converted(photoPath, settings).image();
    return targetImageRep;
}

QString QVColorConversions::convertColorSpace(const QString& sourcePath, const QString& outputBasePath,
                                              const QString& outputTypeTitle, const QString& jpegQualityString,
                                              const QString& fileExtensionCF, const QString& fileExtension,
                                              const QString& sourceTypeIdentifierCF,
                                              const QString& outputTypeIdentifier)
{
    return convertColorSpace(panelProfile(), {sourcePath, outputBasePath, outputTypeTitle, jpegQualityString,
                                              fileExtensionCF, fileExtension, sourceTypeIdentifierCF,
                                              outputTypeIdentifier});
}

QString QVColorConversions::convertColorSpace(const korv::ProfileSettings& settings, const BatchCallArguments& photo)
{
    const QString failed = QStringLiteral("Failed");
    const ConvertedImage image = converted(photo.sourcePath, settings);
    // Set before the null check, so a failed conversion also clears the previous picture.
    targetImageRep = image.image();
    if (image.isNull())
        return failed;
    // Orientation in the copied metadata is set to upright because the pixels already are.
    const auto properties = QVImageHandling::sourceImageProperties(photo.sourcePath).uprightCopy();
    QVImageHandling writer;
    const auto write = [&](const Image& picture) {
        return writer.hSaveToNewImageFileX(photo.outputBasePath, photo.outputTypeIdentifier, photo.fileExtension,
                                           &picture, properties, photo.jpegQualityString, photo.outputTypeTitle);
    };
    // RGB results go through the same writer as the other batch jobs.
    if (image.model() == ColorModel::RGB)
        return write(image.image());

    // Grey, CMYK and Lab pictures keep their own channels where the file type holds them.
    if (korv::platform::ImageFormats::isRefused(photo.outputTypeIdentifier))
        return QStringLiteral("Not Supported");
    // An identifier with no writable format fails here, after refused types have returned "Not
    // Supported".
    const auto format = ImageDestination::formatForIdentifier(photo.outputTypeIdentifier);
    if (!format)
        return failed;
    // Types the batch writer gives no profile anyway show a grey picture as neutral RGB.
    if (image.model() == ColorModel::Gray && !ConvertedImageWriter::canHold(*format, ColorModel::Gray))
        return write(image.image());
    if (!ConvertedImageWriter::canHold(*format, image.model())) {
        korv::platform::Log::line(QStringLiteral("The type %1 cannot hold the colour space of %2")
                                      .arg(photo.outputTypeIdentifier, image.profile().name()));
        return failed;
    }
    // The extension comes from the format, not from photo.fileExtension, so the base path gets the
    // format's own output extension.
    const QString path = photo.outputBasePath + korv::platform::ImageFormats::of(*format).outputExtension;
    QString error;
    // jpegQuality turns the quality string into the writer's value; on failure only the path is
    // logged, not the error text.
    if (ConvertedImageWriter::write(path, *format, image, properties,
                                    QVImageHandling::jpegQuality(photo.jpegQualityString), &error))
        return QStringLiteral("OK");
    korv::platform::Log::line(QStringLiteral("Failed to write image to %1").arg(QUrl::fromLocalFile(path).toString()));
    return failed;
}
