#include "platform/imageio/LosslessJpeg.h"

#include <turbojpeg.h>

#include <memory>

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
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return false;
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE)
            return true;
        i += 2 + ((qsizetype(p[i + 2]) << 8) | p[i + 3]);
    }
    return false;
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
                                   static_cast<unsigned long>(jpeg.size()), 1, &out, &outSize, &xform,
                                   TJFLAG_STOPONWARNING);
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
    if (failed || !out || outSize == 0)
        return fail(QString::fromUtf8(tjGetErrorStr2(tj.handle)));
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
}

}  // namespace korv::platform
