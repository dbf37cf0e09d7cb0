/*
 * Reloads a file with libvips and writes its samples through the destination when the usual path
 * would lose them: 16-bit samples, grey or CMYK, in a format that holds that colour model. write
 * answers NotNeeded whenever the picture does not need this or libvips cannot load, turn or copy
 * it, and Written or Failed after the destination's writeVipsImage. The picture is turned upright,
 * and the metadata blocks are removed from a copy, so that the destination writes only the
 * properties it was given.
 */
#include "platform/imageio/KeptSamples.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"

#include <QFile>

#include <vips/vips.h>

namespace korv::platform {
namespace {

// TIFF and PNG take RGB and grey samples, only TIFF takes CMYK, and any other model is refused.
bool holds(FileFormat target, VipsInterpretation model)
{
    switch (model) {
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return target == FileFormat::Tiff || target == FileFormat::Png;
    case VIPS_INTERPRETATION_CMYK:
        return target == FileFormat::Tiff;
    default:
        return false;
    }
}

}  // namespace

KeptSamples::Outcome KeptSamples::write(const QString& path, const ImageSource& source, ImageDestination& destination)
{
    const ImageFormat* format = source.format();
    if (!format || !source.isValid())
        return Outcome::NotNeeded;
    ensureVips();
    VipsImage* loaded = nullptr;
    if (vipsLoad(*format, QFile::encodeName(path).constData(), &loaded, nullptr)) {
        takeVipsError();
        return Outcome::NotNeeded;
    }
    const GObjectRef<VipsImage> stored(loaded);
    const VipsBandFormat depth = vips_image_get_format(loaded);
    const VipsInterpretation model = vips_image_guess_interpretation(loaded);
    // 8-bit sRGB is not needed; 8-bit CMYK to TIFF and 16-bit sRGB to PNG go on; float samples
    // never do.
    const bool deep = depth == VIPS_FORMAT_USHORT;
    const bool grey = model == VIPS_INTERPRETATION_B_W || model == VIPS_INTERPRETATION_GREY16;
    const bool cmyk = model == VIPS_INTERPRETATION_CMYK;
    // 8-bit RGB, with or without alpha, loses nothing in an Image.
    if ((depth != VIPS_FORMAT_UCHAR && !deep) || !(deep || grey || cmyk) || !holds(destination.format(), model))
        return Outcome::NotNeeded;

    VipsImage* turned = nullptr;
    // The pixels are turned by the orientation tag here; removing the tag below keeps them from
    // being turned a second time.
    if (vips_autorot(loaded, &turned, nullptr)) {
        takeVipsError();
        return Outcome::NotNeeded;
    }
    const GObjectRef<VipsImage> upright(turned);
    VipsImage* copied = nullptr;
    // The metadata is removed from a copy, not from the turned image.
    if (vips_copy(turned, &copied, nullptr)) {
        takeVipsError();
        return Outcome::NotNeeded;
    }
    const GObjectRef<VipsImage> bare(copied);
    // The source's own metadata blocks stay behind: the destination writes the properties it
    // was given, as for every other output. The profile belongs to the samples.
    for (const char* name : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME, VIPS_META_PHOTOSHOP_NAME,
                             VIPS_META_ORIENTATION})
        vips_image_remove(copied, name);
    return destination.writeVipsImage(copied) ? Outcome::Written : Outcome::Failed;
}

}  // namespace korv::platform
