#include "platform/color/ConvertedImageWriter.h"

#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/VipsRuntime.h"

#include <QSaveFile>

#include <vips/vips.h>

#include <algorithm>
#include <cmath>

namespace korv::platform {
namespace {

using Format = ImageDestination::Format;

// Owns one libvips image.
class VipsHandle {
public:
    explicit VipsHandle(VipsImage* image = nullptr) : m_image(image) {}
    ~VipsHandle() { reset(); }
    VipsHandle(const VipsHandle&) = delete;
    VipsHandle& operator=(const VipsHandle&) = delete;
    VipsImage* get() const { return m_image; }
    VipsImage** out() { reset(); return &m_image; }
    void reset(VipsImage* image = nullptr)
    {
        if (m_image)
            g_object_unref(m_image);
        m_image = image;
    }

private:
    VipsImage* m_image = nullptr;
};

void setBlob(VipsImage* image, const char* name, const QByteArray& data)
{
    if (!data.isEmpty())
        vips_image_set_blob_copy(image, name, data.constData(), size_t(data.size()));
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The samples as a libvips image of the model's interpretation, alpha kept only where the
// format holds it.
bool samplesImage(const ConvertedImage& image, Format format, VipsHandle& result, QString* error)
{
    const int channels = image.profile().channelCount();
    VipsHandle all(vips_image_new_from_memory_copy(image.samples().constData(), size_t(image.samples().size()),
                                                   image.width(), image.height(), image.samplesPerPixel(),
                                                   VIPS_FORMAT_UCHAR));
    if (!all.get())
        return fail(error, takeVipsError());
    const bool keepAlpha = image.hasAlpha() && format != Format::Jpeg && image.model() != ColorModel::Lab;
    if (image.hasAlpha() && !keepAlpha) {
        if (vips_extract_band(all.get(), result.out(), 0, "n", channels, nullptr))
            return fail(error, takeVipsError());
    } else {
        result.reset(all.get());
        g_object_ref(all.get());
    }
    switch (image.model()) {
    case ColorModel::Gray: result.get()->Type = VIPS_INTERPRETATION_B_W; break;
    case ColorModel::CMYK: result.get()->Type = VIPS_INTERPRETATION_CMYK; break;
    case ColorModel::Lab: {
        // The ICC 8-bit encoding to CIE L*a*b*, then libvips's packed form, which TIFF
        // writes as 8-bit CIELab.
        double scale[] = {100.0 / 255.0, 1.0, 1.0};
        double offset[] = {0.0, -128.0, -128.0};
        VipsHandle lab;
        if (vips_linear(result.get(), lab.out(), scale, offset, 3, nullptr))
            return fail(error, takeVipsError());
        lab.get()->Type = VIPS_INTERPRETATION_LAB;
        if (vips_Lab2LabQ(lab.get(), result.out(), nullptr))
            return fail(error, takeVipsError());
        break;
    }
    case ColorModel::RGB: break;
    }
    return true;
}

}  // namespace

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

    ensureVips();
    VipsHandle vi;
    if (!samplesImage(image, format, vi, error))
        return false;
    const double dpiW = properties.value(QStringLiteral("DPIWidth")).toDouble();
    const double dpiH = properties.value(QStringLiteral("DPIHeight")).toDouble();
    vi.get()->Xres = (dpiW > 0 ? dpiW : 72.0) / 25.4;
    vi.get()->Yres = (dpiH > 0 ? dpiH : 72.0) / 25.4;
    setBlob(vi.get(), VIPS_META_ICC_NAME, image.profile().data());
    const QByteArray exif = MetadataCodec::exifForOutput(properties, image.width(), image.height());
    if (format == Format::Png) {
        // libvips writes a PNG's EXIF and XMP itself.
        if (!exif.isEmpty())
            setBlob(vi.get(), VIPS_META_EXIF_NAME, QByteArray("Exif\0\0", 6) + exif);
        setBlob(vi.get(), VIPS_META_XMP_NAME, properties.rawXmp());
        vips_image_set_int(vi.get(), VIPS_META_ORIENTATION, properties.orientation());
    }

    void* buffer = nullptr;
    size_t length = 0;
    int failed = -1;
    if (format == Format::Jpeg) {
        const int q = std::clamp(int(std::lround(quality * 100.0)), 1, 100);
        failed = vips_jpegsave_buffer(vi.get(), &buffer, &length, "Q", q, nullptr);
    } else if (format == Format::Png) {
        failed = vips_pngsave_buffer(vi.get(), &buffer, &length, "compression", 6, nullptr);
    } else {
        failed = vips_tiffsave_buffer(vi.get(), &buffer, &length, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW,
                                      "predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr);
    }
    if (failed || !buffer) {
        if (buffer)
            g_free(buffer);
        return fail(error, takeVipsError());
    }
    QByteArray encoded(static_cast<const char*>(buffer), qsizetype(length));
    g_free(buffer);
    if (format != Format::Png
        && (!exif.isEmpty() || !properties.rawIptc().isEmpty() || !properties.rawXmp().isEmpty())
        && !MetadataCodec::embed(encoded, exif, properties))
        return fail(error, QStringLiteral("Cannot write the metadata of %1").arg(path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (file.write(encoded) != encoded.size()) {
        file.cancelWriting();
        return fail(error, file.errorString());
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

}  // namespace korv::platform
