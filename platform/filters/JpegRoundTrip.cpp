#include "platform/filters/JpegRoundTrip.h"

#include "platform/filters/FilterThreads.h"
#include "platform/filters/FullQualityJpeg.h"

#include <QtEndian>

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace korv::platform {
namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFreer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The byte order of our native-endian ARGB words; the premultiplied colour without its alpha is
// the picture over black.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kPixelFormatIn = TJPF_BGRX;
constexpr int kPixelFormatOut = TJPF_BGRA;
#else
constexpr int kPixelFormatIn = TJPF_XRGB;
constexpr int kPixelFormatOut = TJPF_ARGB;
#endif

// Codes rows [top, top + rows) of the picture and decodes them into the same rows of `into`.
bool roundTripRows(const Image& image, int top, int rows, int subsampling, int q, Image& into)
{
    const Handle encoder(tjInitCompress());
    if (!encoder)
        return false;
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const qsizetype stride = image.stride();
    if (tjCompress2(encoder.get(), image.constBits() + stride * top, image.width(), int(stride), rows, kPixelFormatIn,
                    &raw, &size, subsampling, q, TJFLAG_ACCURATEDCT) != 0) {
        tjFree(raw);
        return false;
    }
    const std::unique_ptr<unsigned char, BufferFreer> encoded(raw);
    const Handle decoder(tjInitDecompress());
    return decoder
        && tjDecompress2(decoder.get(), encoded.get(), size, into.bits() + stride * top, image.width(), int(stride),
                         rows, kPixelFormatOut, TJFLAG_ACCURATEDCT)
        == 0;
}

// Rows of 8 × 8 blocks per band; a band's coded data is a few megabytes at most.
constexpr int kBandRows = 256;

}  // namespace

Image jpegRoundTrip(Image picture, double quality)
{
    if (picture.isNull())
        return {};
    const int q = std::isfinite(quality) ? std::clamp(int(std::lround(quality * 100.0)), 1, 100) : 100;
    const int subsampling = q >= 90 ? TJSAMP_444 : TJSAMP_420;

    const QByteArray profile = picture.iccProfile();
    // Rows are coded before they are decoded, so the picture's own pixels can receive them.
    const bool inPlace = picture.soleOwner();
    Image decoded = inPlace ? std::move(picture) : Image::uninitialized(picture.width(), picture.height());
    if (decoded.isNull())
        return {};
    const Image& image = inPlace ? decoded : picture;
    // Resolves the copy-on-write once, before threads write their rows.
    if (!decoded.bits())
        return {};
    const int height = image.height();
    if (subsampling != TJSAMP_444) {
        // Colour at half resolution is smoothed across block rows: only the whole picture at once
        // decodes as it should.
        if (!roundTripRows(image, 0, height, subsampling, q, decoded))
            return {};
    } else {
        // At full colour resolution every 8 × 8 block is coded for itself and nothing crosses
        // block edges while decoding; the last band's bottom edge is filled out as the whole
        // picture's would be. So bands of whole block rows come out as the whole picture does,
        // with a little coded data at a time, on several threads when there are spare cores.
        // At quality 100 the coding is done here without its lossless Huffman stage, which
        // took most of the time and changes no pixel.
        std::atomic<bool> failed{false};
        const int bands = (height + kBandRows - 1) / kBandRows;
        const auto* source = reinterpret_cast<const std::uint32_t*>(image.constBits());
        auto* target = reinterpret_cast<std::uint32_t*>(decoded.bits());
        forEachRange(bands, qint64(image.width()) * kBandRows, [&](int first, int last) {
            for (int band = first; band < last && !failed; ++band) {
                const int top = band * kBandRows;
                const int rows = std::min(kBandRows, height - top);
                if (q == 100)
                    detail::fullQualityJpegRows(source, target, image.width(), height, top, rows);
                else if (!roundTripRows(image, top, rows, subsampling, q, decoded))
                    failed = true;
            }
        });
        if (failed)
            return {};
    }
    return decoded.withPointSize(decoded.width(), decoded.height()).withIccProfile(profile);
}

}  // namespace korv::platform
