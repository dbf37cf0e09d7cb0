#pragma once

#include <QString>

namespace korv::platform {

class SparseFileCopy;

// What Exiv2 reads of a classic TIFF, copied at its own offsets: the header, the directories of
// its chain, their sub-images and the EXIF, GPS and interoperability directories, and the values
// of their entries. Pixels are never read; neither are the values of other large entries (a
// layered file's layers, lists of thousands of strips): those entries are taken out of their
// directory in the copy, so that Exiv2 meets neither them nor zeros standing for them. Metadata
// values (XMP, IPTC, Photoshop blocks, the ICC profile, the makernote, texts) are copied whatever
// their size, and so are the values (each up to kLargestPlainValue) of a makernote's entries that
// lie outside its own bytes. The EXIF, GPS and interoperability directories are walked before the
// next page or reduced level. Damaged offsets are passed over, a directory cut short by the end of
// the file keeps its whole entries, a loop of directories ends at kMostDirectories, and each byte
// of the file is read at most once, so a crafted file costs at most its own size.
class TiffMetadataCopy {
public:
    static constexpr int kMostDirectories = 256;
    // The largest value of an entry other than metadata that Exiv2 is given.
    static constexpr qint64 kLargestPlainValue = 64 * 1024;

    // Copies into `copy` (of a file that starts "II*\0" or "MM\0*"). False with `why` set when the
    // file cannot be read, and with `tooLarge` set too when what Exiv2 would be given, a value as
    // often as entries name it (a maker note's value outside it once), passes `mostBytes`.
    static bool make(SparseFileCopy& copy, qint64 mostBytes, QString* why, bool* tooLarge);
};

}  // namespace korv::platform
