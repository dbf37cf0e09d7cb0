#pragma once

#include "platform/imageio/ImageProperties.h"

#include <QByteArray>
#include <QString>

namespace korv::platform {

struct ImageFormat;

// A picture file rewritten with its stored pixels moved on their grid (turned by quarters or
// mirrored) and stored upright from then on (orientation 1), as what it was: the format its
// content shows, whatever its name says; its bit depth, channels, colour model and ICC
// profile; its metadata blocks as they stand (EXIF, XMP, IPTC, comments, text chunks), with
// only the orientation, the resolutions and the stated pixel size brought in line.
//
//  - JPEG: the compressed blocks are moved without decoding where the picture's size allows
//    it (every marker copied, whatever state the metadata is in); otherwise decoded and
//    encoded again at quality 95 in its own colour model (CMYK stays CMYK), with its chroma
//    subsampling and progressive scans.
//  - PNG: bit depth, colour type (palette, grey, colour key, alpha) and interlacing.
//  - TIFF: compression, predictor, tiles, bit depth, sample format, photometric and ink set;
//    its EXIF, IPTC and XMP are written by MetadataCodec from `properties`.
//  - GIF with one frame, with its palette; 24-bit BMP.
//  - HEIF and WebP: encoded again with their codec, depth and lossless mode, at quality 95.
//
// Anything that cannot be rewritten so (several frames, an unusual TIFF layout, a format not
// turned in place, such as JPEG 2000) is NotSupported, with the reason in plain words. Nothing
// here writes a file: the caller writes `file`.
class FormatKeepingRewrite {
public:
    enum class Outcome { Done, NotSupported, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QByteArray file;  // the new content, when Done
        QString reason;   // why not, when not Done ("it has several pages")
        QString dropped;  // metadata that could not be written back, and why; empty as a rule
    };

    // `file`: the whole file; `typeIdentifier`: its type by content ("public.png"); `code`:
    // the move as an EXIF orientation, 1 to 8 (see LosslessJpeg); `properties`: the file's
    // properties as read, whose orientation the move has taken into account; `name`: the file's
    // name for the log line when a damaged metadata block has to be left out.
    static Result moved(const QByteArray& file, const QString& typeIdentifier, int code,
                        const ImageProperties& properties, const QString& name);

private:
    static Result movedJpeg(const QByteArray& file, int code, int storedOrientation);
    static Result movedPng(const QByteArray& file, int code, int storedOrientation);
    static Result movedTiff(const QByteArray& file, int code, const ImageProperties& properties,
                            const QString& name);
    static Result movedGif(const QByteArray& file, int code);
    static Result movedBmp(const QByteArray& file, int code);
    static Result movedWithVipsMetadata(const QByteArray& file, const ImageFormat& format, int code);
};

}  // namespace korv::platform
