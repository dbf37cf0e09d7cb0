#include "platform/color/ColorConversion.h"

#include "platform/color/LcmsSupport.h"
#include "platform/filters/FilterThreads.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <vector>

namespace korv::platform {
namespace {

constexpr cmsUInt32Number kLabA8 = COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(1);

cmsUInt32Number lcmsIntent(RenderingIntent intent)
{
    switch (intent) {
    case RenderingIntent::Perceptual: return INTENT_PERCEPTUAL;
    case RenderingIntent::RelativeColorimetric: return INTENT_RELATIVE_COLORIMETRIC;
    case RenderingIntent::Saturation: return INTENT_SATURATION;
    case RenderingIntent::AbsoluteColorimetric: return INTENT_ABSOLUTE_COLORIMETRIC;
    }
    return INTENT_PERCEPTUAL;
}

cmsUInt32Number samplesFormat(ColorModel model, bool alpha)
{
    switch (model) {
    case ColorModel::Gray: return alpha ? TYPE_GRAYA_8 : TYPE_GRAY_8;
    case ColorModel::CMYK: return alpha ? TYPE_CMYKA_8 : TYPE_CMYK_8;
    case ColorModel::Lab: return alpha ? kLabA8 : TYPE_Lab_8;
    case ColorModel::RGB: break;
    }
    return TYPE_BGRA_8;
}

// The profile the pixels are in: their own when it is an RGB profile, else sRGB.
LcmsProfile sourceProfile(const Image& image)
{
    const QByteArray icc = image.iccProfile();
    if (!icc.isEmpty()) {
        LcmsProfile own(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
        if (own && cmsGetColorSpace(own.get()) == cmsSigRgbData)
            return own;
    }
    return LcmsProfile(cmsCreate_sRGBProfile());
}

// Native ARGB words are stored as B G R A bytes on little-endian machines.
constexpr bool kStraightIsNative = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

bool opaqueRow(const std::uint32_t* row, int width)
{
    std::uint32_t all = 0xff000000u;
    for (int x = 0; x < width; ++x)
        all &= row[x];
    return all == 0xff000000u;
}

bool hasTranslucentPixel(const Image& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (alphaOf(row[x]) != 255)
                return true;
    }
    return false;
}

// Premultiplied ARGB words to straight B G R A bytes, the order LittleCMS's TYPE_BGRA_8 reads.
void unpremultiplyRow(const std::uint32_t* from, std::uint8_t* to, int width)
{
    for (int x = 0; x < width; ++x, to += 4) {
        const std::uint32_t p = from[x];
        const int a = alphaOf(p);
        // Opaque colour is its own straight colour: spares the divisions of nearly every photo.
        if (a == 255) {
            to[0] = std::uint8_t(blueOf(p));
            to[1] = std::uint8_t(greenOf(p));
            to[2] = std::uint8_t(redOf(p));
            to[3] = 255;
            continue;
        }
        const auto straight = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
        to[0] = std::uint8_t(straight(blueOf(p)));
        to[1] = std::uint8_t(straight(greenOf(p)));
        to[2] = std::uint8_t(straight(redOf(p)));
        to[3] = std::uint8_t(a);
    }
}

void premultiplyRow(const std::uint8_t* from, std::uint32_t* to, int width)
{
    for (int x = 0; x < width; ++x, from += 4) {
        const int a = from[3];
        if (a == 255) {
            to[x] = packARGB(255, from[2], from[1], from[0]);
            continue;
        }
        const auto times = [a](int c) { return (c * a + 127) / 255; };
        to[x] = packARGB(a, times(from[2]), times(from[1]), times(from[0]));
    }
}

}  // namespace

RenderingIntent renderingIntentForName(const QString& name)
{
    if (name == QLatin1String("perceptual"))
        return RenderingIntent::Perceptual;
    if (name == QLatin1String("relative"))
        return RenderingIntent::RelativeColorimetric;
    if (name == QLatin1String("absolute"))
        return RenderingIntent::AbsoluteColorimetric;
    return RenderingIntent::Saturation;
}

ConvertedImage convertImage(Image source, const IccProfile& target, RenderingIntent intent)
{
    if (source.isNull() || target.isNull())
        return {};
    const LcmsProfile from = sourceProfile(source);
    const QByteArray targetData = target.data();
    const LcmsProfile to(cmsOpenProfileFromMem(targetData.constData(), cmsUInt32Number(targetData.size())));
    if (!from || !to)
        return {};

    const ColorModel model = target.model();
    // RGB keeps the alpha as it is whatever it holds; the other models store it only when a
    // pixel is not opaque.
    const bool alpha = model != ColorModel::RGB && hasTranslucentPixel(source);
    const cmsUInt32Number outFormat = samplesFormat(model, alpha);
    const cmsUInt32Number copyAlpha = (model == ColorModel::RGB || alpha) ? cmsFLAGS_COPY_ALPHA : 0;
    // Without the one-pixel cache: it only pays on runs of one colour, which photos lack, and
    // every pixel would be compared with it.
    const LcmsTransform transform(cmsCreateTransform(from.get(), TYPE_BGRA_8, to.get(), outFormat, lcmsIntent(intent),
                                                     copyAlpha | cmsFLAGS_NOCACHE));
    if (!transform)
        return {};

    const int width = source.width();
    const int height = source.height();
    // Rows are split over threads; a transform is only read while it converts.
    const qint64 rowCost = qint64(width) * 8;
    ConvertedImage result;
    if (model == ColorModel::RGB) {
        const double pointWidth = source.pointWidth();
        const double pointHeight = source.pointHeight();
        // Row by row into the source's own pixels when no one else holds them.
        const bool inPlace = source.soleOwner();
        Image converted = inPlace ? std::move(source) : Image::uninitialized(width, height);
        if (converted.isNull())
            return {};
        const Image& from = inPlace ? converted : source;
        // Resolves the copy-on-write once, before threads write their rows.
        std::uint8_t* const pixels = converted.bits();
        if (!pixels)
            return {};
        const std::uint8_t* const sourcePixels = from.constBits();
        const qsizetype stride = converted.stride();
        forEachRange(height, rowCost, [&](int first, int last) {
            std::vector<std::uint8_t> straight(size_t(width) * 4);
            std::vector<std::uint8_t> out(size_t(width) * 4);
            for (int y = first; y < last; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(sourcePixels + stride * y);
                auto* target = reinterpret_cast<std::uint32_t*>(pixels + stride * y);
                if (kStraightIsNative && opaqueRow(row, width)) {
                    // An opaque row already is straight B G R A bytes, and so is what comes out.
                    cmsDoTransform(transform.get(), row, out.data(), cmsUInt32Number(width));
                    std::memcpy(target, out.data(), size_t(width) * 4);
                    continue;
                }
                unpremultiplyRow(row, straight.data(), width);
                cmsDoTransform(transform.get(), straight.data(), out.data(), cmsUInt32Number(width));
                premultiplyRow(out.data(), target, width);
            }
        });
        result.m_image = converted.withPointSize(pointWidth, pointHeight).withIccProfile(targetData);
    } else {
        const int perPixel = target.channelCount() + (alpha ? 1 : 0);
        const qsizetype rowBytes = qsizetype(width) * perPixel;
        QByteArray samples(rowBytes * height, Qt::Uninitialized);
        char* const samplesData = samples.data();
        forEachRange(height, rowCost, [&](int first, int last) {
            std::vector<std::uint8_t> straight(size_t(width) * 4);
            for (int y = first; y < last; ++y) {
                unpremultiplyRow(source.constScanLine(y), straight.data(), width);
                cmsDoTransform(transform.get(), straight.data(), samplesData + rowBytes * y, cmsUInt32Number(width));
            }
        });
        // What the converted picture looks like, for showing it.
        const LcmsProfile sRGB(cmsCreate_sRGBProfile());
        const LcmsTransform back(cmsCreateTransform(to.get(), outFormat, sRGB.get(), TYPE_BGRA_8,
                                                    INTENT_RELATIVE_COLORIMETRIC,
                                                    (alpha ? cmsFLAGS_COPY_ALPHA : 0) | cmsFLAGS_NOCACHE));
        Image shown = Image::uninitialized(width, height);
        if (!back || shown.isNull())
            return {};
        std::uint8_t* const shownPixels = shown.bits();
        const qsizetype stride = shown.stride();
        forEachRange(height, rowCost, [&](int first, int last) {
            std::vector<std::uint8_t> out(size_t(width) * 4, 255);
            for (int y = first; y < last; ++y) {
                cmsDoTransform(back.get(), samplesData + rowBytes * y, out.data(), cmsUInt32Number(width));
                premultiplyRow(out.data(), reinterpret_cast<std::uint32_t*>(shownPixels + stride * y), width);
            }
        });
        result.m_image = shown.withPointSize(source.pointWidth(), source.pointHeight());
        result.m_samples = samples;
    }
    result.m_width = width;
    result.m_height = height;
    result.m_profile = target;
    result.m_hasAlpha = alpha && model != ColorModel::RGB;
    return result;
}

}  // namespace korv::platform
