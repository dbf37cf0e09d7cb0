#include "platform/imageio/Thumbnailer.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/FileStructure.h"
#include "platform/imageio/HorizontalLanczos.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/LineCaches.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/Resample.h"
#include "platform/imageio/ShrinkOnLoad.h"
#include "platform/imageio/SinkHandoff.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"

#include <QFile>

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korv::platform {
namespace {

// Above this many pixels a photo is large: its pipeline holds a band of its rows (a hundred
// megabytes for a 16-bit picture 16000 pixels wide), and a whole-picture decode of it hundreds.
constexpr qint64 kLargePixels = 32'000'000;
// The rows of a streaming decode that libvips' reducing pipeline holds at once, about.
constexpr qint64 kBandRows = 1024;

// The libvips loader that reads the photo's format from a source ("jpegload_source"); empty
// for BMP, which has none.
QByteArray sourceLoaderOf(const ImageSource& source)
{
    const ImageFormat* format = source.format();
    if (!format || format->loader.isEmpty())
        return {};
    return format->loader + "_source";
}

// A PNG decodes row by row unless it is interlaced (the interlace byte of its header).
bool pngStreams(QFile& file)
{
    constexpr qint64 kInterlaceByte = 28;
    char interlace = 1;
    return file.seek(kInterlaceByte) && file.getChar(&interlace) && interlace == 0;
}

// A baseline JPEG decodes row by row; a progressive or otherwise coded one keeps the
// coefficients of the whole picture. The frame header tells, found as every reader of a JPEG's
// header finds it, read in growing pieces until it shows or the first scan does.
bool jpegStreams(QFile& file)
{
    // Beyond this a header is no photo's; the decoder is left to say what it is.
    constexpr qint64 kMostHeader = 32 * 1024 * 1024;
    constexpr qint64 kRead = 64 * 1024;
    QByteArray head = file.read(kRead);
    for (;;) {
        if (const std::optional<uchar> frame = JpegSegments::frame(head))
            return *frame == 0xC0 || *frame == 0xC1;
        if (JpegSegments::firstScan(head) >= 0 || file.atEnd() || head.size() >= kMostHeader)
            return false;
        const QByteArray more = file.read(head.size());
        if (more.isEmpty())
            return false;
        head += more;
    }
}

bool decodesWhole(const ImageSource& source)
{
    QFile file(source.path());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    switch (source.format()->format) {
    case FileFormat::Png: return !pngStreams(file);
    case FileFormat::Jpeg: return !jpegStreams(file);
    default: return true;
    }
}

// A large photo whose decoder holds the whole picture waits for any other such decode to
// finish, so that however the callers count their memory no two whole pictures of hundreds of
// megabytes are held at once. Streaming decodes hold a band of rows (scaledPictureWorkingBytes)
// and run as many at once as the callers' memory budget lets them.
std::optional<std::unique_lock<std::mutex>> wholeDecodeTurn(const ImageSource& source)
{
    static std::mutex wholeDecodes;
    if (qint64(source.storedWidth()) * source.storedHeight() <= kLargePixels || !decodesWhole(source))
        return std::nullopt;
    return std::unique_lock<std::mutex>(wholeDecodes);
}

// 8-bit sRGB or grey, with alpha where the photo has it.
bool toEightBit(GObjectRef<VipsImage>& image)
{
    const int bands = vips_image_get_bands(image.get());
    const VipsInterpretation space = bands < 3 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
    if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR
        || vips_image_guess_interpretation(image.get()) != space) {
        GObjectRef<VipsImage> converted;
        if (vips_colourspace(image.get(), converted.out(), space, nullptr))
            return false;
        image.reset(converted.release());
    }
    if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        GObjectRef<VipsImage> narrow;
        if (vips_cast(image.get(), narrow.out(), VIPS_FORMAT_UCHAR, nullptr))
            return false;
        image.reset(narrow.release());
    }
    const int outBands = vips_image_get_bands(image.get());
    return outBands >= 1 && outBands <= 4;
}

// Where the small picture's rows go: premultiplied ARGB of exactly width × height, each row
// first reduced across where libvips reduced only down the columns.
struct ArgbRows {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bands = 0;
    const HorizontalLanczos* across = nullptr;
    // Orders the reducer's tables and the rows between the workers and the caller. Held here
    // rather than pointed to: a worker reaches it without reading anything the caller wrote.
    mutable SinkHandoff handoff;

    // Rows top to top + count - 1 of libvips' picture, inWidth pixels each, rowBytes apart.
    void put(const std::uint8_t* first, size_t rowBytes, int top, int count, int inWidth) const
    {
        const int rowWidth = across ? width : inWidth;
        std::vector<std::uint8_t> reduced(across ? size_t(width) * size_t(bands) : 0);
        std::vector<std::uint32_t> row(static_cast<size_t>(rowWidth));
        for (int y = top; y < std::min(top + count, height); ++y) {
            const std::uint8_t* from = first + size_t(y - top) * rowBytes;
            if (across) {
                across->reduce(from, reduced.data());
                from = reduced.data();
            }
            convertRowToARGB(from, row.data(), rowWidth, bands);
            auto* to = reinterpret_cast<std::uint32_t*>(pixels + size_t(y) * size_t(width) * 4);
            for (int x = 0; x < width; ++x)
                to[x] = row[size_t(std::min(x, rowWidth - 1))];
        }
    }
};

// One strip of whole rows, on the libvips thread that made it; each strip goes to rows of its
// own, so the threads never write the same memory.
int putStrip(VipsRegion* region, void*, void*, void* user, gboolean*)
{
    const VipsRect& area = region->valid;
    const auto* rows = static_cast<const ArgbRows*>(user);
    rows->handoff.enter();
    rows->put(reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region, 0, area.top)),
              size_t(VIPS_REGION_LSKIP(region)), area.top, area.height, area.width);
    rows->handoff.leave();
    return 0;
}

// The small picture libvips makes, as premultiplied ARGB of exactly width × height. Where
// libvips makes it in strips of whole rows, each is converted on the libvips thread that made
// it, so it is never held whole as libvips makes it (a JPEG's column-reduced rows are as wide
// as the photo). With across, libvips' rows are that reducer's input and it makes them width
// wide. The size libvips makes is rounded inside it; a row or column it came out short repeats
// the last one.
Image exactPicture(VipsImage* small, int width, int height, const HorizontalLanczos* across = nullptr)
{
    const int smallWidth = vips_image_get_width(small);
    const int smallHeight = vips_image_get_height(small);
    Image image = Image::uninitialized(width, height);
    if (image.isNull() || smallWidth < 1 || smallHeight < 1)
        return {};
    ArgbRows rows{image.bits(), width, height, vips_image_get_bands(small), across, {}};
    int tileWidth = 0;
    int tileHeight = 0;
    int lines = 0;
    vips_get_tile_size(small, &tileWidth, &tileHeight, &lines);
    if (tileWidth >= smallWidth) {
        rows.handoff.publish();
        const bool failed = vips_sink(small, nullptr, putStrip, nullptr, nullptr, &rows) != 0;
        rows.handoff.collect();
        if (failed)
            return {};
    } else {
        size_t bytes = 0;
        const std::unique_ptr<void, decltype(&g_free)> memory(vips_image_write_to_memory(small, &bytes), &g_free);
        if (!memory)
            return {};
        rows.put(static_cast<const std::uint8_t*>(memory.get()), size_t(smallWidth) * size_t(rows.bands), 0,
                 smallHeight, smallWidth);
    }
    for (int y = smallHeight; y < height; ++y)
        std::copy_n(image.constScanLine(smallHeight - 1), width, image.scanLine(y));
    return image;
}

// A JPEG of 8-bit grey or RGB reduced in both directions, the photo a batch sees most: decoded
// at shrink (ImageSource::shrinkFactorForResample()), then reduced down the columns by libvips
// (streaming) and across the rows by HorizontalLanczos, which does that part of libvips 8.14's
// work in a fraction of its time: what libvips' thumbnail makes. Nothing when the photo is
// another case; a null picture when it fails to decode.
std::optional<Image> reducedJpeg(const ImageSource& source, int shrink, int width, int height)
{
    const QByteArray path = QFile::encodeName(source.path());
    GObjectRef<VipsSource> file(vips_source_new_from_file(path.constData()));
    GObjectRef<VipsImage> decoded;
    // A damaged or truncated file fails rather than giving a picture with a grey part.
    if (!file
        || vips_jpegload_source(file.get(), decoded.out(), "shrink", shrink, "fail_on", VIPS_FAIL_ON_ERROR, "access",
                                VIPS_ACCESS_SEQUENTIAL, nullptr))
        return Image();
    VipsImage* in = decoded.get();
    const int bands = vips_image_get_bands(in);
    const VipsInterpretation space = vips_image_guess_interpretation(in);
    const int inWidth = vips_image_get_width(in);
    const int inHeight = vips_image_get_height(in);
    if (vips_image_get_format(in) != VIPS_FORMAT_UCHAR || !(bands == 1 || bands == 3)
        || space != (bands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB) || width > inWidth
        || height > inHeight)
        return std::nullopt;
    // Scaled by what the decode stands for, not by its size (a last partial pixel dropped), so
    // that the pixels line up with the photo's: exactly across; libvips centres its rows on the
    // decoded ones, so down the columns the drift is smaller, not gone (see resample()).
    const double extentWidth = double(source.storedWidth()) / shrink;
    const double extentHeight = double(source.storedHeight()) / shrink;
    GObjectRef<VipsImage> down;
    if (vips_resize(in, down.out(), 1.0, "vscale", height / extentHeight, "kernel", VIPS_KERNEL_LANCZOS3, nullptr))
        return Image();
    const int downWidth = vips_image_get_width(down.get());
    if (downWidth < width)
        return Image();
    const HorizontalLanczos across(downWidth, width, bands, extentWidth / width);
    return exactPicture(down.get(), width, height, &across);
}

// What libvips' thumbnail does to the picture it opened: into sRGB or grey, then resized to exactly
// width × height (premultiplied where it has alpha). Done here rather than by vips_thumbnail_image,
// whose extra row cache holds another band of a large photo's rows.
bool thumbnailed(GObjectRef<VipsImage>& image, int width, int height)
{
    GObjectRef<VipsImage> space;
    if (vips_colourspace(image.get(), space.out(),
                         vips_image_get_bands(image.get()) < 3 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB,
                         nullptr))
        return false;
    image.reset(space.release());
    const int inWidth = vips_image_get_width(image.get());
    const int inHeight = vips_image_get_height(image.get());
    const double across = std::min(double(inWidth) / width, double(inWidth));
    const double down = std::min(double(inHeight) / height, double(inHeight));
    const VipsBandFormat depth = vips_image_get_format(image.get());
    const bool premultiplied = vips_image_hasalpha(image.get()) && across != 1.0 && down != 1.0;
    // The premultiplied picture stays in floats through the resize: cast back to its depth
    // before, its edges would round twice.
    if (premultiplied) {
        GObjectRef<VipsImage> multiplied;
        if (vips_premultiply(image.get(), multiplied.out(), nullptr))
            return false;
        image.reset(multiplied.release());
    }
    GObjectRef<VipsImage> resized;
    if (vips_resize(image.get(), resized.out(), 1.0 / across, "vscale", 1.0 / down, nullptr))
        return false;
    image.reset(resized.release());
    if (premultiplied) {
        GObjectRef<VipsImage> divided;
        GObjectRef<VipsImage> cast;
        if (vips_unpremultiply(image.get(), divided.out(), nullptr)
            || vips_cast(divided.get(), cast.out(), depth, nullptr))
            return false;
        image.reset(cast.release());
    }
    return true;
}

// The photo as stored, reduced to width × height as libvips' thumbnail reduces it, from the
// picture its own loader decodes at a reduced size where it can (shrunkOnLoad). The loader is
// the one of the format the content showed as the source was opened, called by name: libvips'
// own thumbnail of a file would choose a loader again for the bytes it meets, and a file caught
// half rewritten would go to one that maps it.
Image reducedAsStored(const ImageSource& source, int width, int height)
{
    const QByteArray path = QFile::encodeName(source.path());
    GObjectRef<VipsSource> file(vipsFileSource(*source.format(), path.constData()));
    if (!file)
        return {};
    GObjectRef<VipsImage> image = shrunkOnLoad(*source.format(), file.get(), width, height);
    if (!image || !thumbnailed(image, width, height) || !toEightBit(image))
        return {};
    return exactPicture(image.get(), width, height);
}

}  // namespace

Image scaledPicture(const ImageSource& source, int width, int height)
{
    if (!source.isValid() || width <= 0 || height <= 0 || qint64(width) * qint64(height) > ImageSource::pixelLimit())
        return {};
    ensureVips();
    const auto turn = wholeDecodeTurn(source);
    const QByteArray loader = sourceLoaderOf(source);
    if (loader.isEmpty())
        return resample(source.createImage(ImageSource::Orientation::Upright), width, height);

    if (source.format()->format == FileFormat::Jpeg && FileStructure::jpegCutShort(source.path()))
        return {};
    const int orientation = source.orientation();
    const bool sideways = orientation >= 5;
    const int storedWidth = sideways ? height : width;
    const int storedHeight = sideways ? width : height;
    const std::optional<Image> jpeg = source.format()->format == FileFormat::Jpeg
        ? reducedJpeg(source, source.shrinkFactorForResample(width, height), storedWidth, storedHeight)
        : std::nullopt;
    Image picture = jpeg ? *jpeg : reducedAsStored(source, storedWidth, storedHeight);
    // A JPEG is decoded at its shrink; the others at most at their stored size.
    const int shrink = jpeg ? source.shrinkFactorForResample(width, height) : 1;
    giveBackLineCaches(source.storedWidth() / shrink, source.storedHeight() / shrink, 3);
    takeVipsError();
    if (picture.isNull())
        return {};
    if (source.properties().value(QStringLiteral("ColorModel")).toString() == QLatin1String("RGB"))
        picture = picture.withIccProfile(source.properties().iccProfile());
    return applyOrientation(std::move(picture), orientation);
}

QSize fittedSize(const QSize& upright, const QSize& box)
{
    const int w = upright.width();
    const int h = upright.height();
    if (w <= 0 || h <= 0)
        return {};
    const double scale = std::min({double(std::max(box.width(), 1)) / w, double(std::max(box.height(), 1)) / h, 1.0});
    return {std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale)))};
}

Image fittedPicture(const ImageSource& source, const QSize& box)
{
    const QSize size = fittedSize(QSize(source.uprightWidth(), source.uprightHeight()), box);
    return size.isEmpty() ? Image() : scaledPicture(source, size.width(), size.height());
}

bool decodesBothAlike(const ImageSource& source, const QSize& larger, const QSize& smaller)
{
    if (!source.isValid() || qint64(source.storedWidth()) * source.storedHeight() <= kLargePixels)
        return false;
    switch (source.format()->format) {
    case FileFormat::Png:
    case FileFormat::Gif:
    case FileFormat::Bmp: return true;
    case FileFormat::Jpeg:
        return source.shrinkFactorForResample(larger.width(), larger.height())
            == source.shrinkFactorForResample(smaller.width(), smaller.height());
    default: return false;
    }
}

qint64 scaledPictureWorkingBytes(const ImageSource& source, int width, int height)
{
    if (!source.isValid() || width <= 0 || height <= 0)
        return 0;
    const qint64 pixelBytes = source.properties().value(QStringLiteral("Depth")).toInt() > 8 ? 8 : 4;
    const qint64 storedWidth = source.storedWidth();
    const qint64 storedHeight = source.storedHeight();
    // The picture made, once as libvips' memory and once as ours.
    const qint64 made = qint64(width) * height * 4 * 2;
    if (sourceLoaderOf(source).isEmpty() || decodesWhole(source))
        return storedWidth * storedHeight * pixelBytes + made;
    const qint64 shrink = source.shrinkFactorForResample(width, height);
    const qint64 decodedWidth = (storedWidth + shrink - 1) / shrink;
    const qint64 decodedHeight = (storedHeight + shrink - 1) / shrink;
    return decodedWidth * std::min(decodedHeight, kBandRows) * pixelBytes + made;
}

}  // namespace korv::platform
