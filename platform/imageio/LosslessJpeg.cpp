#include "platform/imageio/LosslessJpeg.h"

#include "platform/imageio/JpegSegments.h"

#include <turbojpeg.h>

#include <memory>
#include <optional>

namespace korv::platform {
namespace {

struct TjHandle {
    tjhandle handle = tjInitTransform();
    ~TjHandle() { if (handle) tjDestroy(handle); }
    TjHandle() = default;
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

// True when the frame header before the first scan is a progressive one (SOF2, SOF6, SOF10, SOF14).
bool isProgressive(const QByteArray& jpeg)
{
    const std::optional<uchar> frame = JpegSegments::frame(jpeg);
    return frame && (*frame == 0xC2 || *frame == 0xC6 || *frame == 0xCA || *frame == 0xCE);
}

}  // namespace

std::optional<QByteArray> LosslessJpeg::transform(const QByteArray& jpeg, int orientation, QString* errorString)
{
    static constexpr int operations[] = {TJXOP_NONE,      TJXOP_HFLIP, TJXOP_ROT180, TJXOP_VFLIP,
                                         TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (errorString)
            *errorString = why;
        return std::nullopt;
    };
    if (orientation < 1 || orientation > 8)
        return fail(QStringLiteral("No transform for orientation %1").arg(orientation));
    if (jpeg.isEmpty())
        return fail(QStringLiteral("No JPEG data"));

    TjHandle tj;
    if (!tj.handle)
        return fail(QString::fromUtf8(tjGetErrorStr2(nullptr)));
    tjtransform xform{};
    xform.op = operations[orientation - 1];
    // Markers are copied (no TJXOPT_COPYNONE): the file keeps all of its metadata.
    xform.options = TJXOPT_PERFECT | (isProgressive(jpeg) ? TJXOPT_PROGRESSIVE : 0);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int failed = tjTransform(tj.handle, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                   static_cast<unsigned long>(jpeg.size()), 1, &out, &outSize, &xform, 0);
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
    if (!out || outSize == 0)
        return fail(QString::fromUtf8(tjGetErrorStr2(tj.handle)));
    QByteArray result(reinterpret_cast<const char*>(out), qsizetype(outSize));
    // A warning (bytes between the header's segments, data libjpeg passed over) leaves the blocks
    // a decoder of the file reads, moved; not so a file cut short, whose missing blocks libjpeg
    // makes up. The code says "warning" after an error too where a warning came first: the
    // output of such a run is cut short before its end marker.
    const bool warned = tjGetErrorCode(tj.handle) == TJERR_WARNING && JpegSegments::pictureEnd(jpeg) >= 0
        && JpegSegments::pictureEnd(result) == result.size();
    if (failed && !warned)
        return fail(QString::fromUtf8(tjGetErrorStr2(tj.handle)));
    return result;
}

}  // namespace korv::platform
