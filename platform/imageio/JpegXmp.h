#pragma once

#include <QByteArray>

#include <optional>

namespace korv::platform {

class ImageProperties;

// A JPEG's XMP beyond the one packet a reader takes first: further standard XMP segments, and
// the extended XMP exiftool and Photoshop write for a packet over the 64 KB of a segment
// (JpegExtendedXmp). A new file holds one packet, so their properties are merged into it as
// exiftool reads them; what cannot be merged is named for the outputs' log lines.
class JpegXmp {
public:
    // Merges into the properties' packet (read by Exiv2 from the JPEG's first XMP segment) the
    // properties of the JPEG's further packets it lacks, and the properties of its extended XMP,
    // no longer named as extended. A property both hold with other values keeps the first
    // packet's; it, a packet that cannot be read and extended XMP that cannot be put together are
    // named in the properties' xmpLeftOut(). `jpeg` is the JPEG's header as the file holds it.
    static void gather(const QByteArray& jpeg, ImageProperties& properties);

    // A packet in UTF-8 too large for a JPEG's XMP segment split as exiftool splits it: the
    // largest properties move to an extended packet until the main packet, naming the extended
    // one's GUID, fits the segment. `hidden`: the packet's texts that begin with "type=" are
    // hidden (XmpTypeTexts); the extended packet gets them back, the main one keeps them hidden
    // as given. Nothing when it cannot be decoded or made to fit.
    struct Split {
        QByteArray main;
        QByteArray extended;
    };
    static std::optional<Split> split(const QByteArray& packet, bool hidden);
};

}  // namespace korv::platform
