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

// The upright photo in the profile selected on the panel, with the panel's intent; null when
// there is nothing to convert or into.
ConvertedImage convertedBySelection(const QString& path, const QList<IccProfile>& profiles, QWidget* profileList,
                                    QWidget* intentPopUp)
{
    const QString intent = korv::platform::titleOfSelectedItem(intentPopUp);
    const int index = korv::panelIndex(profileList);
    if (index < 0 || index >= profiles.size())
        return {};
    const korv::platform::Image picture = ImageSource(path).createImage(ImageSource::Orientation::Upright);
    return korv::platform::convertImage(picture, profiles.at(index), korv::platform::renderingIntentForName(intent));
}

}  // namespace

void QVColorConversions::hGetColorProfiles()
{
    const auto installed = korv::platform::ProfileCatalogue::installedProfiles();
    myColorSpaces.clear();
    // Gathered model by model, in the order the colour-space list has always used.
    for (const ColorModel model : {ColorModel::CMYK, ColorModel::RGB, ColorModel::Lab, ColorModel::Gray})
        for (const IccProfile& profile : installed)
            if (profile.model() == model)
                myColorSpaces.append(profile);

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
    if (!mySortedColorSpaces.isEmpty())
        korv::platform::selectItemAtIndex(pubInstalledICCProfiles, 0);
}

QVColorConversions::Image QVColorConversions::convertColorSpaceToPreview(const QString& photoPath)
{
    const ConvertedImage converted =
        convertedBySelection(photoPath, mySortedColorSpaces, pubInstalledICCProfiles, pubCPCRenderIntent);
    targetImageRep = converted.image();
    return targetImageRep;
}

QString QVColorConversions::convertColorSpace(const QString& sourcePath, const QString& outputBasePath,
                                              const QString& outputTypeTitle, const QString& jpegQualityString,
                                              const QString& /*fileExtensionCF*/, const QString& fileExtension,
                                              const QString& /*sourceTypeIdentifierCF*/,
                                              const QString& outputTypeIdentifier)
{
    const QString failed = QStringLiteral("Failed");
    const ConvertedImage converted =
        convertedBySelection(sourcePath, mySortedColorSpaces, pubInstalledICCProfiles, pubCPCRenderIntent);
    targetImageRep = converted.image();
    if (converted.isNull())
        return failed;
    const auto properties = QVImageHandling::sourceImageProperties(sourcePath).uprightCopy();
    QVImageHandling writer;
    const auto write = [&](const Image& image) {
        return writer.hSaveToNewImageFileX(outputBasePath, outputTypeIdentifier, fileExtension, &image, properties,
                                           jpegQualityString, outputTypeTitle);
    };
    if (converted.model() == ColorModel::RGB)
        return write(converted.image());

    // Grey, CMYK and Lab pictures keep their own channels where the file type holds them.
    if (korv::platform::ImageFormats::isRefused(outputTypeIdentifier))
        return QStringLiteral("Not Supported");
    const auto format = ImageDestination::formatForIdentifier(outputTypeIdentifier);
    if (!format)
        return failed;
    // Types the batch writer gives no profile anyway show a grey picture as neutral RGB.
    if (converted.model() == ColorModel::Gray && !ConvertedImageWriter::canHold(*format, ColorModel::Gray))
        return write(converted.image());
    if (!ConvertedImageWriter::canHold(*format, converted.model())) {
        korv::platform::Log::line(QStringLiteral("The type %1 cannot hold the colour space of %2")
                                      .arg(outputTypeIdentifier, converted.profile().name()));
        return failed;
    }
    const QString path = outputBasePath + korv::platform::ImageFormats::of(*format).outputExtension;
    QString error;
    if (ConvertedImageWriter::write(path, *format, converted, properties,
                                    QVImageHandling::jpegQuality(jpegQualityString), &error))
        return QStringLiteral("OK");
    korv::platform::Log::line(QStringLiteral("Failed to write image to %1").arg(QUrl::fromLocalFile(path).toString()));
    return failed;
}
