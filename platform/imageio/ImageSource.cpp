#include "platform/imageio/ImageSource.h"

#include "platform/graphics/GObjectRef.h"
#include "platform/imageio/BmpCodec.h"
#include "platform/imageio/FileStructure.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/LineCaches.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/Resample.h"
#include "platform/imageio/VipsFormatCalls.h"
#include "platform/imageio/VipsRuntime.h"
#include "platform/imageio/XmpPackets.h"
#include "platform/log/Log.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/InputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRect>

#include <vips/vips.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cmath>
#include <cstring>
#include <vector>

namespace korv::platform {
namespace {

std::atomic<qint64> g_pixelLimit{250'000'000};

// Opens the file with the loader of its format (never by name parsing: a path may hold "[").
GObjectRef<VipsImage> load(const ImageFormat& format, const QByteArray& path, int shrink)
{
    GObjectRef<VipsImage> out;
    const char* p = path.constData();
    const int failed = format.shrinkOnLoad
        ? vipsLoad(format, p, out.out(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR, "shrink",
                   shrink, nullptr)
        : vipsLoad(format, p, out.out(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
    if (failed)
        out.reset();
    return out;
}

// BMP is read by our own codec, every other picture format by its libvips loader.
bool readable(const ImageFormat* format)
{
    return format && (format->format == FileFormat::Bmp || !format->loader.isEmpty());
}

QByteArray blob(VipsImage* image, const char* name)
{
    if (vips_image_get_typeof(image, name) == 0)
        return {};
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(image, name, &data, &length) || !data)
        return {};
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

// libpng leaves out a colour profile it cannot read; said once a file, as the file is opened
// for its entry, its preview and each run.
void logDroppedProfile(const QString& path)
{
    static std::mutex lock;
    static QSet<QString> told;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (told.contains(path))
            return;
        told.insert(path);
    }
    Log::line(QStringLiteral("%1: its colour profile (iCCP chunk) cannot be read and is left out")
                  .arg(QFileInfo(path).fileName()));
}

QString colorModelOf(VipsInterpretation interpretation)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16: return QStringLiteral("Gray");
    case VIPS_INTERPRETATION_CMYK: return QStringLiteral("CMYK");
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABS: return QStringLiteral("Lab");
    default: return QStringLiteral("RGB");
    }
}

// Where stored pixel (sx, sy) of a w × h area lands in a picture moved by an EXIF-numbered
// transform: at origin + sx·dx + sy·dy, counted in pixels from the picture's first.
struct MoveSteps {
    qsizetype origin;
    qsizetype dx;
    qsizetype dy;
};

MoveSteps moveSteps(int move, qsizetype w, qsizetype h)
{
    switch (move) {
    case 2: return {w - 1, -1, w};
    case 3: return {(h - 1) * w + w - 1, -1, -w};
    case 4: return {(h - 1) * w, 1, -w};
    case 5: return {0, h, 1};
    case 6: return {h - 1, h, -1};
    case 7: return {(w - 1) * h + h - 1, -h, -1};
    case 8: return {(w - 1) * h, -h, 1};
    default: return {0, 1, w};
    }
}

// Rows of stored pixels, `width` a row, from area row `firstRow` on, put where they land.
void placeRows(const std::uint32_t* rows, int width, int firstRow, int count, const MoveSteps& steps,
               std::uint32_t* picture)
{
    // Columns of 32 keep the scattered writes of a quarter turn within a few cache lines a row.
    constexpr int kColumns = 32;
    for (int left = 0; left < width; left += kColumns) {
        const int right = std::min(width, left + kColumns);
        for (int r = 0; r < count; ++r) {
            const std::uint32_t* in = rows + qsizetype(r) * width;
            std::uint32_t* out = picture + steps.origin + qsizetype(firstRow + r) * steps.dy;
            for (int x = left; x < right; ++x)
                out[qsizetype(x) * steps.dx] = in[x];
        }
    }
}

// Converts the decoded rows strip by strip straight into the picture, moved there by the
// EXIF-numbered transform `move` as they come, so that no second full-size buffer is needed for
// a turned photo either. Only the pixels in `area` are kept, but every row is decoded, so that a
// file damaged beyond the area fails as a whole decode does.
Image readPixels(VipsImage* decoded, int bands, const QRect& area, int move)
{
    const int width = vips_image_get_width(decoded);
    const int height = vips_image_get_height(decoded);
    const bool swap = move >= 5;
    Image image = Image::uninitialized(swap ? area.height() : area.width(), swap ? area.width() : area.height());
    if (image.isNull())
        return {};
    const GObjectRef<VipsRegion> region(vips_region_new(decoded));
    constexpr int kStrip = 64;
    const MoveSteps steps = moveSteps(move, area.width(), area.height());
    std::vector<std::uint32_t> strip(move == 1 ? 0 : size_t(area.width()) * kStrip);
    for (int top = 0; top < height; top += kStrip) {
        VipsRect rect{0, top, width, std::min(kStrip, height - top)};
        if (vips_region_prepare(region.get(), &rect)) {
            takeVipsError();
            return {};
        }
        const int first = std::max(rect.top, area.top());
        const int last = std::min(rect.top + rect.height - 1, area.bottom());
        for (int y = first; y <= last; ++y)
            convertRowToARGB(reinterpret_cast<const std::uint8_t*>(VIPS_REGION_ADDR(region.get(), area.x(), y)),
                             move == 1 ? image.scanLine(y - area.top())
                                       : strip.data() + qsizetype(y - first) * area.width(),
                             area.width(), bands);
        if (move != 1 && first <= last)
            placeRows(strip.data(), area.width(), first - area.top(), last - first + 1, steps, image.scanLine(0));
    }
    return image;
}

// The stored pixels that the upright rectangle of a picture stored w × h with the orientation
// shows.
QRect storedArea(const QRect& upright, int orientation, int w, int h)
{
    const auto stored = [&](int x, int y) {
        switch (orientation) {
        case 2: return QPoint(w - 1 - x, y);
        case 3: return QPoint(w - 1 - x, h - 1 - y);
        case 4: return QPoint(x, h - 1 - y);
        case 5: return QPoint(y, x);
        case 6: return QPoint(y, h - 1 - x);
        case 7: return QPoint(w - 1 - y, h - 1 - x);
        case 8: return QPoint(w - 1 - y, x);
        default: return QPoint(x, y);
        }
    };
    const QPoint a = stored(upright.left(), upright.top());
    const QPoint b = stored(upright.right(), upright.bottom());
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

}  // namespace

struct ImageSource::Private {
    QString path;
    QByteArray nativePath;
    const ImageFormat* format = nullptr;
    bool valid = false;
    QString error;
    Problem problem = Problem::None;
    int refusal = 0;
    int pages = 0;
    int width = 0;
    int height = 0;
    double dpiWidth = 72;
    double dpiHeight = 72;
    ImageProperties properties;

    void fail(Problem kind, const QString& why)
    {
        valid = false;
        problem = kind;
        error = why;
        properties = ImageProperties();
    }
    void refuse(int refused)
    {
        fail(Problem::SystemRefused,
             QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(refused))));
        refusal = refused;
    }
    // A file that read as far as its format does not read further: the system's reason where it
    // now refuses the file (its handles or memory ran out meanwhile), else the kind given.
    void failFurther(Problem kind, const QString& why)
    {
        int refused = 0;
        const FileDescriptor file(InputFile::open(path, &refused));
        if (refused != 0)
            refuse(refused);
        else
            fail(kind, why);
    }
};

ImageSource::ImageSource(const QString& path)
    : d(std::make_unique<Private>())
{
    ensureVips();
    d->path = path;
    d->nativePath = QFile::encodeName(path);
    // A fifo or device at the name would hold up every reader: the format is not even looked at.
    if (QFileInfo::exists(path) && !InputFile::isRegularFile(path)) {
        d->fail(Problem::NotAnImage, QStringLiteral("%1: %2").arg(path, InputFile::kNotRegular));
        return;
    }
    int refused = 0;
    const QByteArray head = InputFile::readHead(path, ImageFormats::kHeadBytes, &refused);
    if (refused != 0) {
        d->refuse(refused);
        return;
    }
    d->format = ImageFormats::ofContent(head);
    if (!readable(d->format)) {
        d->fail(Problem::NotAnImage, QStringLiteral("Not an image file we can read: %1").arg(path));
        return;
    }

    // Checked before a decoder follows the file's own lengths and counts.
    QList<QByteArray> pngChunks;
    QByteArray pngWithoutPixels;
    const QString structure = d->format->format == FileFormat::Png
        ? FileStructure::pngProblem(path, &pngChunks, &pngWithoutPixels)
        : d->format->format == FileFormat::Jpeg ? FileStructure::jpegProblem(path)
                                                : QString();
    if (!structure.isEmpty()) {
        d->failFurther(Problem::Damaged, QStringLiteral("Damaged file %1: %2").arg(path, structure));
        return;
    }

    QVariantMap& values = d->properties.values();
    if (d->format->format == FileFormat::Bmp) {
        if (!readBmpSize(path, d->width, d->height)) {
            d->failFurther(Problem::Damaged, QStringLiteral("Damaged BMP file: %1").arg(path));
            return;
        }
        d->pages = 1;
        values.insert(QStringLiteral("Depth"), 8);
        values.insert(QStringLiteral("ColorModel"), QStringLiteral("RGB"));
    } else {
        const GObjectRef<VipsImage> header = load(*d->format, d->nativePath, 1);
        if (!header) {
            d->failFurther(Problem::Damaged, QStringLiteral("Cannot read %1: %2").arg(path, takeVipsError()));
            return;
        }
        VipsImage* im = header.get();
        d->width = vips_image_get_width(im);
        d->height = vips_image_get_height(im);
        d->pages = std::max(1, vips_image_get_n_pages(im));
        const double xres = vips_image_get_xres(im) * 25.4;
        const double yres = vips_image_get_yres(im) * 25.4;
        // libvips reports 1 pixel per millimetre when a file states no resolution.
        if (std::abs(xres - 25.4) > 1e-6 && xres > 0)
            d->dpiWidth = xres;
        if (std::abs(yres - 25.4) > 1e-6 && yres > 0)
            d->dpiHeight = yres;
        const VipsBandFormat format = vips_image_get_format(im);
        values.insert(QStringLiteral("Depth"), format == VIPS_FORMAT_USHORT ? 16 : 8);
        values.insert(QStringLiteral("ColorModel"), colorModelOf(vips_image_guess_interpretation(im)));
        const int bands = vips_image_get_bands(im);
        values.insert(QStringLiteral("HasAlpha"), vips_image_hasalpha(im) != 0 || bands == 2 || bands == 4);
        const QByteArray icc = blob(im, VIPS_META_ICC_NAME);
        if (!icc.isEmpty()) {
            d->properties.setIccProfile(icc);
            const QString name = MetadataCodec::iccDescription(icc);
            if (!name.isEmpty())
                values.insert(QStringLiteral("ProfileName"), name);
        } else if (pngChunks.contains("iCCP")) {
            logDroppedProfile(path);
        }
    }
    if (qint64(d->width) * qint64(d->height) > pixelLimit()) {
        d->fail(Problem::TooLarge, QStringLiteral("%1 has %2 × %3 pixels, more than the limit of %4")
                    .arg(path).arg(d->width).arg(d->height).arg(pixelLimit()));
        return;
    }
    values.insert(QStringLiteral("PixelWidth"), d->width);
    values.insert(QStringLiteral("PixelHeight"), d->height);
    values.insert(QStringLiteral("DPIWidth"), d->dpiWidth);
    values.insert(QStringLiteral("DPIHeight"), d->dpiHeight);
    MetadataCodec::read(path, d->properties, pngWithoutPixels);
    // Readers take one of a PNG's XMP texts; an output is told of the others it cannot carry.
    if (const qsizetype packets = qsizetype(XmpPackets::of(pngWithoutPixels).size());
        packets > 1 && !d->properties.rawXmp().isEmpty())
        d->properties.setXmpLeftOut({QStringLiteral("%1 of its source's %2 XMP packets (a new file holds one)")
                                         .arg(packets - 1)
                                         .arg(packets)});
    d->valid = true;
}

ImageSource::~ImageSource() = default;

bool ImageSource::isValid() const { return d->valid; }
QString ImageSource::errorString() const { return d->error; }
ImageSource::Problem ImageSource::problem() const { return d->problem; }
int ImageSource::refusal() const { return d->refusal; }
QString ImageSource::path() const { return d->path; }
QString ImageSource::typeIdentifier() const { return d->valid ? d->format->identifier() : QString(); }
const ImageFormat* ImageSource::format() const { return d->valid ? d->format : nullptr; }
int ImageSource::imageCount() const { return d->valid ? d->pages : 0; }
int ImageSource::storedWidth() const { return d->valid ? d->width : 0; }
int ImageSource::storedHeight() const { return d->valid ? d->height : 0; }
int ImageSource::orientation() const { return d->properties.orientation(); }
int ImageSource::uprightWidth() const { return orientation() >= 5 ? storedHeight() : storedWidth(); }
int ImageSource::uprightHeight() const { return orientation() >= 5 ? storedWidth() : storedHeight(); }
const ImageProperties& ImageSource::properties() const { return d->properties; }

namespace {

// The shrinks a decode takes: libjpeg's 1/2, 1/4 and 1/8 where the format decodes so.
bool decodesAt(const ImageFormat& format, int shrink)
{
    return shrink == 1 || (format.shrinkOnLoad && (shrink == 2 || shrink == 4 || shrink == 8));
}

}  // namespace

int ImageSource::shrinkFactorFor(int minWidth, int minHeight) const
{
    if (!d->valid)
        return 1;
    int shrink = 1;
    for (int candidate : {2, 4, 8}) {
        // libvips drops the last column and row of a reduced decode where the size does not divide.
        if (decodesAt(*d->format, candidate) && uprightWidth() / candidate >= minWidth
            && uprightHeight() / candidate >= minHeight)
            shrink = candidate;
    }
    return shrink;
}

int ImageSource::shrinkFactorForResample(int width, int height) const
{
    if (!d->valid || width <= 0 || height <= 0)
        return 1;
    int shrink = 1;
    for (int candidate : {2, 4, 8}) {
        const QSizeF extent = reducedExtent(candidate);
        if (decodesAt(*d->format, candidate) && extent.width() >= 2.0 * width && extent.height() >= 2.0 * height)
            shrink = candidate;
    }
    return shrink;
}

QSizeF ImageSource::reducedExtent(int shrink) const
{
    const double by = d->valid && decodesAt(*d->format, shrink) ? shrink : 1;
    return {uprightWidth() / by, uprightHeight() / by};
}

Image ImageSource::createImage(Orientation orientation, int shrink) const
{
    return decoded(orientation == Orientation::Upright ? uprightMove() : 1, shrink, {});
}

Image ImageSource::createMovedImage(int move) const
{
    return decoded(move >= 1 && move <= 8 ? move : 1, 1, {});
}

int ImageSource::uprightMove() const
{
    return orientation() >= 1 && orientation() <= 8 ? orientation() : 1;
}

Image ImageSource::createRegion(const QRect& uprightArea) const
{
    if (!d->valid)
        return {};
    const QRect area = uprightArea.intersected(QRect(0, 0, uprightWidth(), uprightHeight()));
    if (area.isEmpty())
        return {};
    return decoded(uprightMove(), 1, storedArea(area, uprightMove(), d->width, d->height));
}

Image ImageSource::decoded(int move, int shrink, const QRect& storedArea) const
{
    if (!d->valid)
        return {};
    Image image;
    if (d->format->format == FileFormat::Bmp) {
        image = decodeBmp(d->path);
        if (!storedArea.isNull() && !image.isNull())
            image = cropped(image, storedArea);
        image = applyOrientation(std::move(image), move);
    } else {
        if (!decodesAt(*d->format, shrink))
            shrink = 1;
        GObjectRef<VipsImage> im = load(*d->format, d->nativePath, shrink);
        if (!im) {
            takeVipsError();
            return {};
        }
        bool keepProfile = true;
        if (vips_image_get_format(im.get()) == VIPS_FORMAT_USHORT) {
            GObjectRef<VipsImage> shifted;
            GObjectRef<VipsImage> narrow;
            const VipsInterpretation was = vips_image_guess_interpretation(im.get());
            if (vips_rshift_const1(im.get(), shifted.out(), 8, nullptr)
                || vips_cast(shifted.get(), narrow.out(), VIPS_FORMAT_UCHAR, nullptr)) {
                takeVipsError();
                return {};
            }
            narrow.get()->Type = was == VIPS_INTERPRETATION_GREY16 ? VIPS_INTERPRETATION_B_W
                               : was == VIPS_INTERPRETATION_RGB16  ? VIPS_INTERPRETATION_sRGB
                                                                   : was;
            im = std::move(narrow);
        }
        const VipsInterpretation interpretation = vips_image_guess_interpretation(im.get());
        if (interpretation != VIPS_INTERPRETATION_sRGB && interpretation != VIPS_INTERPRETATION_RGB
            && interpretation != VIPS_INTERPRETATION_B_W) {
            // CMYK, Lab and the like become sRGB through their embedded profile.
            GObjectRef<VipsImage> rgb;
            if (vips_colourspace(im.get(), rgb.out(), VIPS_INTERPRETATION_sRGB, nullptr)) {
                takeVipsError();
                return {};
            }
            im = std::move(rgb);
            keepProfile = false;
        }
        if (interpretation == VIPS_INTERPRETATION_B_W)
            keepProfile = false;
        if (vips_image_get_format(im.get()) != VIPS_FORMAT_UCHAR) {
            GObjectRef<VipsImage> narrow;
            if (vips_cast(im.get(), narrow.out(), VIPS_FORMAT_UCHAR, nullptr)) {
                takeVipsError();
                return {};
            }
            im = std::move(narrow);
        }
        const int bands = vips_image_get_bands(im.get());
        if (bands < 1 || bands > 4)
            return {};
        const QRect whole(0, 0, vips_image_get_width(im.get()), vips_image_get_height(im.get()));
        image = readPixels(im.get(), bands, storedArea.isNull() ? whole : storedArea.intersected(whole), move);
        im.reset();
        giveBackLineCaches(whole.width(), whole.height(), bands);
        if (keepProfile && !image.isNull())
            image = image.withIccProfile(d->properties.iccProfile());
    }
    if (image.isNull())
        return {};
    // A part of the picture is measured in pixels, as a picture cut from the whole one is.
    if (storedArea.isNull()) {
        const double pointWidth = d->width * 72.0 / d->dpiWidth;
        const double pointHeight = d->height * 72.0 / d->dpiHeight;
        image = move >= 5 ? image.withPointSize(pointHeight, pointWidth) : image.withPointSize(pointWidth, pointHeight);
    }
    return image;
}

qint64 ImageSource::pixelLimit() { return g_pixelLimit.load(); }
void ImageSource::setPixelLimit(qint64 pixels) { g_pixelLimit.store(pixels); }

}  // namespace korv::platform
