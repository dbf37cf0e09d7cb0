/*
 * Replaces the IPTC resource inside each "Raw profile type 8bim" text of a PNG. Changed chunks are
 * spliced into a copy, and the bytes between them are copied through. PngRawProfiles decodes a
 * text into its Photoshop block and encodes the new block back into a chunk of the same type.
 */
#include "platform/imageio/PngPhotoshopText.h"

#include "platform/imageio/PngChunks.h"
#include "platform/imageio/PngRawProfiles.h"

#include <exiv2/exiv2.hpp>

namespace korv::platform {

std::optional<QByteArray> PngPhotoshopText::withIptc(const QByteArray& png, const Exiv2::IptcData& iptc)
{
    static const QByteArray kKeyword("Raw profile type 8bim");
    QByteArray result;
    qsizetype copied = 0;
    for (const PngChunks::Chunk& chunk : PngChunks::chunks(png)) {
        const std::optional<QByteArray> text = PngRawProfiles::text(png, chunk, kKeyword);
        if (!text)
            continue;
        const std::optional<QByteArray> block = PngRawProfiles::profile(*text);
        if (!block)
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const Exiv2::byte*>(block->constData());
        const Exiv2::byte* record = nullptr;
        uint32_t header = 0;
        uint32_t size = 0;
        try {
            // A negative answer means the block cannot be read; a positive one means it holds no
            // IPTC resource, and that text stays as it is.
            const int found = Exiv2::Photoshop::locateIptcIrb(bytes, long(block->size()), &record, &header, &size);
            if (found < 0)
                return std::nullopt;
            if (found > 0)
                continue;
            const Exiv2::DataBuf made = Exiv2::Photoshop::setIptcIrb(bytes, long(block->size()), iptc);
            const std::optional<QByteArray> remade = PngRawProfiles::withProfile(
                png, chunk, QByteArray(reinterpret_cast<const char*>(made.pData_), qsizetype(made.size_)));
            if (!remade)
                return std::nullopt;
            // Appends everything since the last replaced chunk, then the new chunk; `copied` then
            // moves past the old one.
            result.append(png.mid(copied, chunk.at - copied)).append(*remade);
            copied = chunk.at + chunk.size;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // Still 0 only when nothing was replaced, since every chunk lies past the signature.
    if (copied == 0)
        return png;
    return result.append(png.mid(copied));
}

}  // namespace korv::platform
