#include "platform/imageio/VipsFormatCalls.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/VipsRuntime.h"
#include "platform/paths/InputFile.h"

#include <QFile>

#include <cstdarg>
#include <optional>

namespace korv::platform {
namespace {

// libvips maps a GIF or WebP file to decode it, and a mapping faults (SIGBUS, the end of the whole
// program) when another program cuts the file short meanwhile; libheif aborts when a HEIF file
// holds less than its index said as it reads a picture's bytes, and OpenJPEG when a JPEG 2000
// file gets shorter than it was as its reading began. Such a file is read into memory first, as
// it stands, and libvips decodes the copy.
bool decodedFromMemory(const ImageFormat& format)
{
    return format.format == FileFormat::Gif || format.format == FileFormat::WebP || format.format == FileFormat::Heic
        || format.format == FileFormat::Jpeg2000;
}

// More than the file of a picture at the default pixel limit could take, even uncompressed.
constexpr qint64 kMostReadBytes = qint64(1) << 30;

void deleteBytes(gpointer bytes) { delete static_cast<QByteArray*>(bytes); }

int missing(const ImageFormat& format, const char* what)
{
    vips_error("korvalume", "libvips has no %s for %s files", what, format.name.toUtf8().constData());
    return -1;
}

}  // namespace

void keepOnlyFormatLoaders()
{
    vips_operation_block_set("VipsForeignLoad", TRUE);
    for (const ImageFormat& format : ImageFormats::all()) {
        if (format.loader.isEmpty())
            continue;
        for (const QByteArray& loader : {format.loader + "_source", format.loader + "_buffer"})
            if (const GType type = vips_type_find("VipsOperation", loader.constData()))
                vips_operation_block_set(g_type_name(type), FALSE);
    }
}

VipsSource* vipsFileSource(const ImageFormat& format, const char* path)
{
    if (!decodedFromMemory(format))
        return vips_source_new_from_file(path);
    QString error;
    std::optional<QByteArray> bytes = InputFile::readWhole(QFile::decodeName(path), kMostReadBytes, &error);
    if (!bytes) {
        vips_error("korvalume", "%s: %s", path, error.toUtf8().constData());
        return nullptr;
    }
    auto* held = new QByteArray(std::move(*bytes));
    VipsSource* source = vips_source_new_from_memory(held->constData(), size_t(held->size()));
    if (!source) {
        delete held;
        return nullptr;
    }
    // The bytes go with the source, which every image read from it holds.
    g_object_set_data_full(G_OBJECT(source), "korv-bytes", held, deleteBytes);
    return source;
}

int vipsLoad(const ImageFormat& format, const char* path, VipsImage** out, ...)
{
    if (format.loader.isEmpty())
        return missing(format, "loader");
    const GObjectRef<VipsSource> source(vipsFileSource(format, path));
    if (!source)
        return -1;
    va_list options;
    va_start(options, out);
    const int result = vips_call_split((format.loader + "_source").constData(), options, source.get(), out);
    va_end(options);
    return result;
}

int vipsLoadSource(const ImageFormat& format, VipsSource* source, VipsImage** out, ...)
{
    if (format.loader.isEmpty())
        return missing(format, "loader");
    va_list options;
    va_start(options, out);
    const int result = vips_call_split((format.loader + "_source").constData(), options, source, out);
    va_end(options);
    return result;
}

int vipsLoadBuffer(const ImageFormat& format, const QByteArray& data, VipsImage** out, ...)
{
    if (format.loader.isEmpty())
        return missing(format, "loader");
    VipsBlob* blob = vips_blob_new(nullptr, data.constData(), size_t(data.size()));
    va_list options;
    va_start(options, out);
    const int result = vips_call_split((format.loader + "_buffer").constData(), options, blob, out);
    va_end(options);
    vips_area_unref(VIPS_AREA(blob));
    return result;
}

int vipsSaveBuffer(const ImageFormat& format, VipsImage* in, void** buffer, size_t* length, ...)
{
    *buffer = nullptr;
    *length = 0;
    if (format.saver.isEmpty())
        return missing(format, "saver");
    // The caller's image stays as it was; the encoder's threads are counted on a copy.
    GObjectRef<VipsImage> shared;
    if (vips_copy(in, shared.out(), nullptr))
        return -1;
    shareVipsCores(shared.get());
    VipsArea* area = nullptr;
    va_list options;
    va_start(options, length);
    const int result = vips_call_split((format.saver + "_buffer").constData(), options, shared.get(), &area);
    va_end(options);
    if (area) {
        if (!result) {
            // The bytes become the caller's.
            *buffer = area->data;
            *length = area->length;
            area->free_fn = nullptr;
        }
        vips_area_unref(area);
    }
    return result;
}

}  // namespace korv::platform
