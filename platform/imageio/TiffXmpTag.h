#pragma once

#include <QByteArray>

namespace korv::platform {

// The XMP tag (700) of a TIFF's first directory, whose bytes may be shared with other values of a
// damaged file, where XmpPackets does not count them as a packet.
class TiffXmpTag {
public:
    // The tag's bytes wherever they lie; empty when the data is no TIFF or holds no such tag.
    static QByteArray bytes(const QByteArray& tiff);
    // The tag taken out of its directory in the TIFF at `data` (size bytes): the entries after it
    // move up, and the count and the next directory's offset follow them. No value changes, so a
    // reader meets every other value as it was, and no XMP. False when there is no such tag.
    static bool takeOut(char* data, qsizetype size);
};

}  // namespace korv::platform
