#pragma once

#include <QByteArray>

#include <set>

namespace korv::platform {

// The chunks of a PNG that hold its EXIF, IPTC and XMP blocks, so that a metadata write changes
// those it must and carries every other chunk byte for byte: Exiv2 writes a PNG anew and would
// turn an eXIf chunk into a "Raw profile type exif" text, and a Latin-1 tEXt into UTF-8.
class PngMetadataChunks {
public:
    // EXIF: an eXIf chunk, or a text chunk "Raw profile type exif" or "Raw profile type APP1".
    // IPTC: a text chunk "Raw profile type iptc". XMP: a text chunk "XML:com.adobe.xmp" or
    // "Raw profile type xmp".
    enum class Block { Exif, Iptc, Xmp };

    // The original file with the chunks of the given blocks taken from `rewritten` (the file
    // Exiv2 wrote from it): they stand where the original's first chunk of that block stood, or
    // after IHDR when it had none, and the original's chunks of that block go. An EXIF block the
    // original kept in an eXIf chunk stays in one, holding `exif` (the EXIF as TIFF data). All
    // other chunks of the original are kept as they stand, in their order. Empty when either
    // file is no PNG.
    static QByteArray merged(const QByteArray& original, const QByteArray& rewritten, const std::set<Block>& blocks,
                             const QByteArray& exif);
};

}  // namespace korv::platform
