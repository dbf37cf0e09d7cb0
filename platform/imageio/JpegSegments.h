#pragma once

#include "platform/imageio/UprightMetadata.h"

#include <QByteArray>

#include <optional>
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

    // The segments between SOI and the first scan; empty when the data is no JPEG. Bytes other
    // than 0xFF between two segments are passed over, as Exiv2 and libjpeg pass them, and so are
    // fill bytes (FF) before a marker and markers that stand alone (RST0 to RST7, TEM), which
    // have no length and are no segment. A damaged length ends the list at the last whole segment.
    static std::vector<Segment> header(const QByteArray& jpeg);
    // Where the first scan's marker (FF DA) starts, past the bytes header() passes over; -1 when
    // the data is no JPEG or does not reach it. Every reader and writer of a JPEG's header finds
    // its first scan here.
    static qsizetype firstScan(const QByteArray& jpeg);
    // The marker of the frame header among the header() segments: 0xC0 for a baseline picture,
    // 0xC2 for a progressive one, any of SOF0 to SOF15 (not DHT, JPG or DAC). Nothing when the
    // segments hold none (the bytes end before it, or the data is no JPEG).
    static std::optional<uchar> frame(const QByteArray& jpeg);

    // A newly encoded file with the metadata segments of `source` after its SOI and leading
    // APP0, as they stand and in their order: APP1 to APP13, APP15 (EXIF, XMP, ICC profile, IPTC,
    // ...) and comments, and the source's APP0 (JFIF) where the encoder wrote none. APP14
    // (Adobe) describes the encoding and is the encoder's. Empty when the encoded data is no JPEG.
    static QByteArray withMetadataOf(const QByteArray& encoded, const QByteArray& source);

    // Where the first picture ends: the offset after the end-of-image marker that closes its last
    // scan. Whatever follows belongs to no scan of it (an MPF second picture, a phone's appended
    // video). -1 when the data is no JPEG or ends before that marker (a file cut short).
    static qsizetype pictureEnd(const QByteArray& jpeg);

    // `moved` with the bytes that followed the first picture of `source` (from sourceEnd on)
    // appended as they stand, and the picture offsets and the first picture's size in the MPF
    // index of `moved` brought in line with where they now lie. False, `moved` unchanged, when an
    // MPF index is there but cannot be read or points inside the first picture.
    static bool carryTrailer(QByteArray& moved, const QByteArray& source, qsizetype sourceEnd);

    // Every EXIF, XMP and JFIF segment made to fit pixels that were moved and are now stored
    // upright (see UprightMetadata). True when an EXIF segment states an orientation, now 1.
    static bool makeUpright(QByteArray& jpeg, const UprightMetadata::Move& move);

private:
    // The header's segments, and the marker that ends them (0 where the data ends or a length
    // is damaged first) with where it starts.
    struct Walk {
        std::vector<Segment> segments;
        uchar endMarker = 0;
        qsizetype endAt = -1;
    };
    static Walk walk(const QByteArray& jpeg);
};

}  // namespace korv::platform
