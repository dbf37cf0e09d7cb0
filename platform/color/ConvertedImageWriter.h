#pragma once

#include "platform/color/ColorConversion.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageProperties.h"

#include <QString>

namespace korv::platform {

// Writes converted pictures in the channels of their colour space with the profile embedded:
// grey into JPEG, PNG and TIFF, CMYK into JPEG and TIFF, Lab into TIFF. RGB pictures go to
// ImageDestination. Like ImageDestination it writes a temporary file and renames it into place,
// and it copies the metadata of the properties (EXIF, IPTC, XMP, orientation).
class ConvertedImageWriter {
public:
    static bool canHold(ImageDestination::Format format, ColorModel model);

    // JPEG quality 0 to 1. JPEG and Lab files hold no alpha: the colour is written without it.
    // False, with the reason in `error`, when the format cannot hold the model or the write
    // fails.
    static bool write(const QString& path, ImageDestination::Format format, const ConvertedImage& image,
                      const ImageProperties& properties, double quality, QString* error = nullptr);
};

}  // namespace korv::platform
