#pragma once

#include <QByteArray>

namespace korv::platform {

// Brings metadata blocks copied as they stand into line with pixels that were moved on their
// grid (turned or mirrored) and are now stored upright. Values are changed where they stand,
// so a damaged or unknown part of a block never stops the rest and nothing else moves.
class UprightMetadata {
public:
    struct Move {
        bool turned = false;  // a quarter turn or a transpose: the sides were exchanged
        int width = 0;        // the picture's size after the move
        int height = 0;
    };

    // An EXIF block (TIFF structure) in data[start, start + length): orientation 1, the
    // resolutions exchanged when the sides were, the pixel dimensions of the Exif directory
    // set, and the thumbnail (which shows the picture as it was) unlinked. True when the
    // block states an orientation, now 1; false for a block without one or one too damaged
    // to read.
    static bool exif(QByteArray& data, qsizetype start, qsizetype length, const Move& move);

    // An XMP packet in data[start, start + length), in UTF-8, UTF-16 or UTF-32: a tiff:Orientation
    // it states becomes 1.
    static void xmp(QByteArray& data, qsizetype start, qsizetype length);
};

}  // namespace korv::platform
