/*
 * Writes a ConvertedImage to disk in its own colour space. canHold decides first which format and
 * model pairs are accepted. RGB pictures then go straight to ImageDestination with the quality and
 * properties. The other models have their interleaved samples rebuilt as a libvips image by
 * samplesImage, tagged with the profile's ICC bytes and handed to
 * ImageDestination::writeVipsImage. Every failure is reported through fail, with libvips errors
 * taken from takeVipsError.
 */
#include "platform/color/ConvertedImageWriter.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/VipsRuntime.h"

#include <vips/vips.h>

namespace korv::platform {
namespace {

using Format = ImageDestination::Format;

void setBlob(VipsImage* image, const char* name, const QByteArray& data)
{
    // An empty profile leaves the image with no ICC blob rather than attaching zero bytes.
    if (!data.isEmpty())
        vips_image_set_blob_copy(image, name, data.constData(), size_t(data.size()));
}

// Sets the text only when the caller gave somewhere to put it, and always answers false, so
// `return fail(...)` both reports and leaves.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The samples as a libvips image of the model's interpretation, alpha kept only where the
// format holds it.
bool samplesImage(const ConvertedImage& image, Format format, GObjectRef<VipsImage>& result, QString* error)
{
    const int channels = image.profile().channelCount();
    // The memory copy lets the libvips image outlive the samples QByteArray it was built from.
    GObjectRef<VipsImage> all(vips_image_new_from_memory_copy(image.samples().constData(),
                                                              size_t(image.samples().size()), image.width(),
                                                              image.height(), image.samplesPerPixel(),
                                                              VIPS_FORMAT_UCHAR));
    if (!all.get())
        return fail(error, takeVipsError());
    // Alpha is dropped for JPEG and for Lab; a CMYK picture with alpha, for example, has 5 bands
    // and the extract keeps bands 0 to 3.
    const bool keepAlpha = image.hasAlpha() && format != Format::Jpeg && image.model() != ColorModel::Lab;
    if (image.hasAlpha() && !keepAlpha) {
        if (vips_extract_band(all.get(), result.out(), 0, "n", channels, nullptr))
            return fail(error, takeVipsError());
    } else {
        result = all;
    }
    // Setting Type tells libvips how to read the bands, so the saver treats them as grey or CMYK
    // rather than as plain multiband data.
    switch (image.model()) {
    case ColorModel::Gray: result.get()->Type = VIPS_INTERPRETATION_B_W; break;
    case ColorModel::CMYK: result.get()->Type = VIPS_INTERPRETATION_CMYK; break;
    case ColorModel::Lab: {
        // The ICC 8-bit encoding to CIE L*a*b*, then libvips's packed form, which TIFF
        // writes as 8-bit CIELab.
        double scale[] = {100.0 / 255.0, 1.0, 1.0};
        // Worked numbers: an L sample of 255 becomes 255 × 100/255 = 100, and an a sample of 128
        // becomes 0.
        double offset[] = {0.0, -128.0, -128.0};
        GObjectRef<VipsImage> lab;
        if (vips_linear(result.get(), lab.out(), scale, offset, 3, nullptr))
            return fail(error, takeVipsError());
        lab.get()->Type = VIPS_INTERPRETATION_LAB;
        // Lab never keeps alpha, so exactly three bands reach the packing here.
        if (vips_Lab2LabQ(lab.get(), result.out(), nullptr))
            return fail(error, takeVipsError());
        break;
    }
    case ColorModel::RGB: break;
    }
    return true;
}

}  // namespace

// Models not listed in the switch fall through to false.
bool ConvertedImageWriter::canHold(Format format, ColorModel model)
{
    switch (model) {
    case ColorModel::RGB: return true;
    case ColorModel::Gray: return format == Format::Jpeg || format == Format::Png || format == Format::Tiff;
    case ColorModel::CMYK: return format == Format::Jpeg || format == Format::Tiff;
    case ColorModel::Lab: return format == Format::Tiff;
    }
    return false;
}

bool ConvertedImageWriter::write(const QString& path, Format format, const ConvertedImage& image,
                                 const ImageProperties& properties, double quality, QString* error)
{
    if (image.isNull())
        return fail(error, QStringLiteral("No image to write"));
    if (!canHold(format, image.model()))
        return fail(error,
                    QStringLiteral("The file type cannot hold the colour space of %1").arg(image.profile().name()));
    if (image.model() == ColorModel::RGB) {
        ImageDestination destination(path, format);
        destination.setQuality(quality);
        destination.setProperties(properties);
        if (destination.write(image.image()))
            return true;
        return fail(error, destination.errorString());
    }

    // Must run before the first libvips call below.
    ensureVips();
    GObjectRef<VipsImage> vi;
    if (!samplesImage(image, format, vi, error))
        return false;
    setBlob(vi.get(), VIPS_META_ICC_NAME, image.profile().data());
    ImageDestination destination(path, format);
    destination.setQuality(quality);
    destination.setProperties(properties);
    if (destination.writeVipsImage(vi.get()))
        return true;
    return fail(error, destination.errorString());
}

}  // namespace korv::platform
