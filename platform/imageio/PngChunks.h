#pragma once

#include "platform/imageio/UprightMetadata.h"

#include <QByteArray>

#include <vector>

namespace korv::platform {

// The chunks of an encoded PNG: how its pixels are stored, and the metadata around them.
class PngChunks {
public:
    struct Chunk {
        QByteArray type;     // "IHDR", "tEXt", ...
        qsizetype at = 0;    // the length field
        qsizetype size = 0;  // length field, type, contents and CRC
        bool beforePixels = false;  // before the first IDAT
    };
    struct Header {
        int bitDepth = 0;
        int colourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
        bool interlaced = false;
    };

    // Every whole chunk from the signature on; empty when the data is no PNG.
    static std::vector<Chunk> chunks(const QByteArray& png);
    // IHDR's fields; nothing when there is no valid IHDR.
    static bool header(const QByteArray& png, Header* header);
    static bool hasChunk(const QByteArray& png, const char* type);
    // Makes the chunk's CRC fit its type and contents again.
    static void renewCrc(QByteArray& png, const Chunk& chunk);

    // The chunks a file rewritten with its pixels moved takes over, as they stand: text,
    // EXIF, colour (profile, gamma, chromaticities, sRGB, significant bits), time, suggested
    // palettes and any other chunk marked safe to copy, plus the colour key (tRNS) and the
    // background of a file without a palette. Chunks that describe how the pixels are stored
    // (IHDR, PLTE, IDAT, IEND) come from the encoder, and so does pHYs, which it writes.
    static std::vector<Chunk> metadataOf(const QByteArray& png);

    // A newly encoded file with the chunks of `source` added: those that came before the
    // pixels right after IHDR, the others before IEND. Empty when the encoded data is no PNG.
    static QByteArray withMetadata(const QByteArray& encoded, const QByteArray& source,
                                   const std::vector<Chunk>& chunks);

    // Removes, in place, every chunk of the given type after the first one; answers the new
    // size. libpng 1.6.39 writes eXIf both before and after the pixels, where the format allows
    // one and strict checkers reject the file.
    static qsizetype dropRepeated(char* png, qsizetype size, const char* type);

    // The eXIf chunk and the XMP text chunk made to fit pixels that were moved and are now
    // stored upright (see UprightMetadata), their CRCs renewed. True when the EXIF states an
    // orientation, now 1.
    static bool makeUpright(QByteArray& png, const UprightMetadata::Move& move);
};

}  // namespace korv::platform
