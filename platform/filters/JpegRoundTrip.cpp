#include "platform/filters/JpegRoundTrip.h"

#include <QtEndian>

#include <turbojpeg.h>

#include <algorithm>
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

}  // namespace

Image jpegRoundTrip(const Image& image, double quality, Image spare)
{
    if (image.isNull())
        return {};
    const int q = std::isfinite(quality) ? std::clamp(int(std::lround(quality * 100.0)), 1, 100) : 100;
    const int subsampling = q >= 90 ? TJSAMP_444 : TJSAMP_420;

    const Handle encoder(tjInitCompress());
    if (!encoder)
        return {};
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    if (tjCompress2(encoder.get(), image.constBits(), image.width(), int(image.stride()), image.height(),
                    kPixelFormatIn, &raw, &size, subsampling, q, TJFLAG_ACCURATEDCT) != 0) {
        tjFree(raw);
        return {};
    }
    const std::unique_ptr<unsigned char, BufferFreer> encoded(raw);

    const Handle decoder(tjInitDecompress());
    if (!decoder)
        return {};
    const bool spareFits = spare.width() == image.width() && spare.height() == image.height() && spare.soleOwner();
    Image decoded = spareFits ? std::move(spare) : Image::uninitialized(image.width(), image.height());
    if (decoded.isNull())
        return {};
    if (tjDecompress2(decoder.get(), encoded.get(), size, decoded.bits(), decoded.width(), int(decoded.stride()),
                      decoded.height(), kPixelFormatOut, TJFLAG_ACCURATEDCT) != 0)
        return {};
    return decoded.withPointSize(decoded.width(), decoded.height()).withIccProfile(image.iccProfile());
}

}  // namespace korv::platform
