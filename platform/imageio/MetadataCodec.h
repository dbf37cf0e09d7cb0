#pragma once

#include "platform/imageio/ImageProperties.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace korv::platform {

// Exiv2 at the boundary: reads a file's metadata into ImageProperties, and prepares the
// metadata blocks an output file receives.
class MetadataCodec {
public:
    // Fills the groups, the orientation and the raw EXIF/IPTC/XMP blocks from the file, of any
    // size. Blocks libvips found (for formats Exiv2 cannot read) fill the gaps. A PNG's metadata is
    // read from pngWithoutPixels where given (FileStructure::pngProblem()). XMP texts that begin
    // with "type=" are read as they stand (XmpTypeTexts), and an XMP packet Exiv2 cannot read even
    // so never costs the EXIF, orientation or IPTC beside it; the packet travels as the file holds it.
    // Exiv2 reads a copy in memory of what it needs of the file (MetadataBytes), so that another
    // program cutting the file short or rewriting it meanwhile costs at most this photo's metadata;
    // a file that cannot be read so is left as libvips described it, with a log line saying why,
    // once for the photo as it stands. Any failure, memory running out included, ends there.
    // Each photo is read with its own XMP namespaces only (XmpNamespaceScope). A JPEG's further
    // XMP packets and its extended XMP are merged into its packet, and what cannot be merged is
    // named in xmpLeftOut() (JpegXmp). IPTC a TIFF or PNG holds in several places, of which Exiv2
    // reads one, is taken as the places merge (IptcPlaces), a cut copy giving way to the whole
    // record; places that differ otherwise, and the datasets a damaged one ends that no other
    // place holds, are named in iptcLeftOut().
    static void read(const QString& path, ImageProperties& properties, const QByteArray& pngWithoutPixels = {});
    // Called with the path once the bytes of the file are read, right before Exiv2 is handed
    // them, so that a test can cut the file short just then. An empty function removes it.
    static void setBeforeExiv2ReadsForTesting(std::function<void(const QString& path)> hook);

    // The EXIF block (TIFF structure) for an output of the given pixel size: the source's
    // EXIF with the orientation of the properties, the new pixel dimensions and no thumbnail
    // (it would show the picture before the edit). Empty when the source had no EXIF and the
    // orientation is 1. When the source's EXIF cannot be decoded, one log line says so naming
    // the file `name`, and the block holds the orientation alone (empty for orientation 1).
    static QByteArray exifForOutput(const ImageProperties& properties, int width, int height, const QString& name);

    // The XMP packet for an output: the source's in UTF-8, with its orientation (where it states
    // one) set to the orientation of the properties, so that XMP and EXIF agree, its texts as they
    // stand.
    static QByteArray xmpForOutput(const ImageProperties& properties);

    // Writes EXIF (with its makernote), IPTC and XMP into an encoded JPEG or TIFF held in memory,
    // for an output of width × height pixels; the file keeps the tags that describe its own
    // pixels. A JPEG's packet over the 64 KB of its XMP segment goes on in extended XMP segments. Metadata never costs the photo: a block that cannot be written is left out and
    // the rest written (see MetadataBlockWriter), and one log line names the file `name` and
    // says what was left out and why. When Exiv2 cannot write the file at all, it stays as
    // encoded, without the source's metadata.
    static void embed(QByteArray& encoded, const ImageProperties& properties, int width, int height,
                      const QString& name);

    // The description of an ICC profile ("sRGB IEC61966-2.1"), empty when it has none.
    static QString iccDescription(const QByteArray& profile);
};

}  // namespace korv::platform
