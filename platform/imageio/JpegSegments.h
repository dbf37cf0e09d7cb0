#pragma once

#include "platform/imageio/UprightMetadata.h"

#include <QByteArray>

#include <vector>

namespace korv::platform {

// The marker segments of an encoded JPEG before its first scan: where its metadata lives.
class JpegSegments {
public:
    struct Segment {
        uchar marker = 0;    // 0xE1 for APP1, 0xFE for a comment, ...
        qsizetype at = 0;    // the segment's first byte (0xFF)
        qsizetype size = 0;  // marker, length field and contents
    };

    // The segments between SOI and the first scan; empty when the data is no JPEG. A damaged
    // length ends the list at the last whole segment.
    static std::vector<Segment> header(const QByteArray& jpeg);

    // The metadata segments of a file, as they stand and in their order: APP1 to APP13, APP15
    // (EXIF, XMP, ICC profile, IPTC, ...) and comments. APP0 (JFIF) and APP14 (Adobe) describe
    // the encoding and are left to the encoder of a new file.
    static QByteArray metadataOf(const QByteArray& jpeg);

    // A newly encoded file with those segments after its SOI and leading APP0; empty when the
    // encoded data is no JPEG.
    static QByteArray withMetadata(const QByteArray& encoded, const QByteArray& segments);

    // Every EXIF, XMP and JFIF segment made to fit pixels that were moved and are now stored
    // upright (see UprightMetadata). True when an EXIF segment states an orientation, now 1.
    static bool makeUpright(QByteArray& jpeg, const UprightMetadata::Move& move);
};

}  // namespace korv::platform
