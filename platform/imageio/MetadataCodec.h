#pragma once

#include "platform/imageio/ImageProperties.h"

#include <QByteArray>
#include <QString>

namespace korv::platform {

// Exiv2 at the boundary: reads a file's metadata into ImageProperties, and prepares the
// metadata blocks an output file receives.
class MetadataCodec {
public:
    // Fills the groups, the orientation and the raw EXIF/IPTC/XMP blocks from the file.
    // Blocks libvips found (for formats Exiv2 cannot read) fill the gaps.
    static void read(const QString& path, ImageProperties& properties);

    // The EXIF block (TIFF structure) for an output of the given pixel size: the source's
    // EXIF with the orientation of the properties, the new pixel dimensions and no thumbnail
    // (it would show the picture before the edit). Empty when the source had no EXIF and the
    // orientation is 1.
    static QByteArray exifForOutput(const ImageProperties& properties, int width, int height);

    // The XMP packet for an output: the source's, with its orientation (where it states one)
    // set to the orientation of the properties, so that XMP and EXIF agree.
    static QByteArray xmpForOutput(const ImageProperties& properties);

    // Writes EXIF, IPTC and XMP into an encoded JPEG or TIFF held in memory; the file keeps
    // the tags that describe its own pixels. False when Exiv2 fails.
    static bool embed(QByteArray& encoded, const QByteArray& exif, const ImageProperties& properties);

    // Sets the orientation of an encoded JPEG or TIFF held in memory, with the pixel dimensions
    // its EXIF states and the orientation its XMP states, and drops the EXIF thumbnail (it would
    // show the picture as it was). Every other part of the file stays as it is. False when
    // Exiv2 fails.
    static bool setOrientation(QByteArray& encoded, int orientation, int width, int height);

    // The description of an ICC profile ("sRGB IEC61966-2.1"), empty when it has none.
    static QString iccDescription(const QByteArray& profile);
};

}  // namespace korv::platform
