#pragma once

#include <QByteArray>
#include <QString>

namespace korv::platform {

class SparseFileCopy;

// What Exiv2 reads of a JPEG 2000, HEIC/AVIF or Photoshop file, copied at its own offsets: the
// boxes (sections) that hold its metadata, and the heads of the others, which Exiv2 passes over.
// The codestream, the pictures' data and the layers are never read, and only the metadata counts.
// Each function is false with `why` set when the file cannot be read, and with `tooLarge` set too
// when the metadata passes `mostBytes`.
class BoxMetadataCopy {
public:
    // The header box (with its ICC profile), the EXIF, IPTC and XMP boxes, and every box's head
    // (a UUID box's with its UUID).
    static bool jpeg2000(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge);
    // The type and metadata boxes and the EXIF and XMP items, set into `compact` as a file of their
    // own that holds nothing else: Exiv2 reads each box of a file whole, the pictures' data and
    // free space included.
    static bool bmff(SparseFileCopy& copy, qint64 mostBytes, QByteArray* compact, QString* why, bool* tooLarge);
    // The header and of the image resources the IPTC, EXIF, XMP and ICC profile, and the heads of
    // the others.
    static bool photoshop(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge);
};

}  // namespace korv::platform
