#pragma once

#include <QByteArray>

#include <exiv2/iptc.hpp>

#include <optional>

namespace korv::platform {

// ImageMagick keeps a PNG's Photoshop block in a text "Raw profile type 8bim" (PngRawProfiles),
// and with it a second copy of the IPTC datasets, the one exiftool reads first. Exiv2 neither
// reads nor writes that text, so a write of the IPTC sets it here. Nothing here throws.
class PngPhotoshopText {
public:
    // The PNG with the IPTC resource of each Photoshop text that holds one made of `iptc`; the
    // other resources of the block and every other chunk stay as they stand. The PNG as it is
    // when no text holds IPTC; nothing when such a text cannot be read or made anew.
    static std::optional<QByteArray> withIptc(const QByteArray& png, const Exiv2::IptcData& iptc);
};

}  // namespace korv::platform
