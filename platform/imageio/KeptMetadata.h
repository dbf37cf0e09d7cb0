#pragma once

#include "platform/imageio/IptcPlaces.h"

#include <QByteArray>
#include <QStringList>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include <set>
#include <string>
#include <vector>

namespace Exiv2 {
class Image;
}

namespace korv::platform {

// What a file's metadata must still hold after Exiv2 wrote it: every EXIF and XMP entry and the
// EXIF thumbnail (IFD1) as they stand in memory just before the write, that is the file's own
// entries with the changes made (IPTC too), and every IPTC dataset the write does not set, in
// each place of the file that held it (IptcPlaces), as read from the file on disk: a dataset
// Exiv2 never read is missed too. Exiv2 drops entries without failing (the large ones
// of an EXIF block over the 64 KB a JPEG segment holds, the thumbnail with them); comparing
// the written file with this tells. Entries that only say where other data lies (offsets to
// sub-directories, strips and the thumbnail) move with every write and are not compared, nor
// are the IFD0 entries a JPEG does not record (strip layout, photometric interpretation) and
// the TIFF tags that hold the IPTC and XMP blocks (their entries are compared instead). A
// makernote, which Exiv2 lays out anew, must be there after the write as a whole.
class KeptMetadata {
public:
    // `packet`: the XMP packet is written back as it was read and is compared byte for byte;
    // otherwise the decoded XMP properties are compared. `iptcPlaces`: the file's places of
    // IPTC as they were on disk; `setIptc`: the keys of the datasets the write sets; with
    // `iptcToUtf8` a place's texts not marked UTF-8 may come back carried over to UTF-8.
    KeptMetadata(const Exiv2::Image& image, bool packet, std::vector<IptcPlace> iptcPlaces,
                 std::set<std::string> setIptc, bool iptcToUtf8);

    // The names of what the written file (`writtenFile`, which Exiv2 read as `written`) lacks or
    // holds otherwise ("ImageDescription", "IPTC Caption", "IPTC Keywords in the Photoshop
    // block", "Xmp.dc.title", "the makernote", "the EXIF thumbnail", "the XMP packet"), in the
    // file's order; empty when everything is kept.
    QStringList lostIn(const Exiv2::Image& written, const QByteArray& writtenFile) const;

    // About how many bytes the EXIF block takes when it is encoded.
    qsizetype exifSize() const;

private:
    bool m_jpegLike;
    bool m_packet;
    Exiv2::ExifData m_exif;
    Exiv2::IptcData m_iptc;
    std::vector<IptcPlace> m_iptcPlaces;
    std::set<std::string> m_setIptc;
    bool m_iptcToUtf8;
    Exiv2::XmpData m_xmp;
    std::string m_xmpPacket;
    QByteArray m_thumbnail;
};

}  // namespace korv::platform
