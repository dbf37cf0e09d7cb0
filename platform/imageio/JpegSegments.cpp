#include "platform/imageio/JpegSegments.h"

namespace korv::platform {
namespace {

constexpr uchar kApp0 = 0xE0;
constexpr uchar kApp1 = 0xE1;
constexpr uchar kApp14 = 0xEE;
constexpr uchar kComment = 0xFE;

bool startsWith(const QByteArray& data, qsizetype at, qsizetype end, const QByteArray& prefix)
{
    return end - at >= prefix.size() && QByteArrayView(data.constData() + at, prefix.size()) == prefix;
}

}  // namespace

std::vector<JpegSegments::Segment> JpegSegments::header(const QByteArray& jpeg)
{
    std::vector<Segment> segments;
    const auto* p = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return segments;
    qsizetype i = 2;
    while (i + 4 <= n && p[i] == 0xFF) {
        qsizetype markerAt = i;
        while (markerAt + 1 < n && p[markerAt + 1] == 0xFF)
            ++markerAt;  // fill bytes
        if (markerAt + 4 > n)
            break;
        const uchar marker = p[markerAt + 1];
        if (marker == 0xDA || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            break;
        const qsizetype length = (qsizetype(p[markerAt + 2]) << 8) | p[markerAt + 3];
        if (length < 2 || markerAt + 2 + length > n)
            break;
        segments.push_back(Segment{marker, markerAt, 2 + length});
        i = markerAt + 2 + length;
    }
    return segments;
}

QByteArray JpegSegments::withMetadataOf(const QByteArray& encoded, const QByteArray& source)
{
    if (encoded.size() < 4 || uchar(encoded[0]) != 0xFF || uchar(encoded[1]) != 0xD8)
        return {};
    qsizetype insertAt = 2;
    for (const Segment& s : header(encoded)) {
        if (s.marker != kApp0)
            break;
        insertAt = s.at + s.size;
    }
    const bool ownApp0 = insertAt > 2;
    QByteArray kept;
    for (const Segment& s : header(source)) {
        const bool application = s.marker >= kApp1 && s.marker <= 0xEF && s.marker != kApp14;
        if (application || s.marker == kComment || (s.marker == kApp0 && !ownApp0))
            kept.append(source.constData() + s.at, s.size);
    }
    QByteArray result;
    result.reserve(encoded.size() + kept.size());
    result.append(encoded.constData(), insertAt);
    result.append(kept);
    result.append(encoded.constData() + insertAt, encoded.size() - insertAt);
    return result;
}

bool JpegSegments::makeUpright(QByteArray& jpeg, const UprightMetadata::Move& move)
{
    static const QByteArray kExif("Exif\0", 5);
    static const QByteArray kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
    static const QByteArray kJfif("JFIF\0", 5);
    bool statesOrientation = false;
    for (const Segment& s : header(jpeg)) {
        const qsizetype contents = s.at + 4;
        const qsizetype end = s.at + s.size;
        if (s.marker == kApp1 && startsWith(jpeg, contents, end, kExif) && end - contents > 6) {
            statesOrientation |= UprightMetadata::exif(jpeg, contents + 6, end - contents - 6, move);
        } else if (s.marker == kApp1 && startsWith(jpeg, contents, end, kXmp)) {
            UprightMetadata::xmp(jpeg, contents + kXmp.size(), end - contents - kXmp.size());
        } else if (s.marker == kApp0 && move.turned && startsWith(jpeg, contents, end, kJfif) && end - contents >= 12) {
            // Version (2 bytes), unit, then the horizontal and the vertical density.
            char* density = jpeg.data() + contents + 8;
            std::swap(density[0], density[2]);
            std::swap(density[1], density[3]);
        }
    }
    return statesOrientation;
}

}  // namespace korv::platform
