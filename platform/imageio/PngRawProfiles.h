#pragma once

#include "platform/imageio/PngChunks.h"

#include <QByteArray>

#include <optional>

namespace korv::platform {

// ImageMagick's raw profiles in a PNG: a tEXt, zTXt or iTXt chunk whose keyword is "Raw profile
// type NAME" and whose text is "\nNAME\n<length>\n" followed by the profile's bytes in
// hexadecimal. It keeps a photo's IPTC in "Raw profile type iptc" and its Photoshop block in
// "Raw profile type 8bim". Nothing here throws.
class PngRawProfiles {
public:
    // The text of the chunk when it is a text chunk with this keyword ("Raw profile type iptc");
    // nothing otherwise, or when its compressed text cannot be inflated.
    static std::optional<QByteArray> text(const QByteArray& png, const PngChunks::Chunk& chunk,
                                          const QByteArray& keyword);
    // The profile's bytes; nothing when its length line is no positive number or the text holds
    // fewer hexadecimal digits than it states, or other characters among them.
    static std::optional<QByteArray> profile(const QByteArray& text);
    // The chunk made anew, whole with its length and CRC, holding `profile` in the same type of
    // chunk with the same keyword (and, in an iTXt, the same language fields); nothing when the
    // chunk is no raw profile text.
    static std::optional<QByteArray> withProfile(const QByteArray& png, const PngChunks::Chunk& chunk,
                                                 const QByteArray& profile);
};

}  // namespace korv::platform
