#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

namespace korv::platform {

// Where a file holds its XMP packets, as its container defines them: a JPEG's XMP APP1 segments
// before its first scan, the XMP tag (700) of a TIFF's first directory where its bytes are its
// own (not the header's, a directory's, another tag's or the pictures'), a PNG's uncompressed
// "XML:com.adobe.xmp" text chunks, a WebP's "XMP " chunk and a JPEG 2000's XMP box. Text
// elsewhere (a comment that mentions "<x:xmpmeta", an EXIF text) is never taken for a packet.
// Every read is bounds-checked: a damaged container gives the packets found before the damage.
class XmpPackets {
public:
    struct Packet {
        qsizetype at = 0;  // the packet's first byte in the file
        qsizetype size = 0;
        // The PNG chunk that holds it, whose CRC covers its bytes; -1 in other containers.
        qsizetype chunkAt = -1;
        qsizetype chunkSize = 0;
    };

    // The packets in the order the file holds them; none for a file of another kind.
    static std::vector<Packet> of(const QByteArray& file);
    // The bytes of the first packet, the one Exiv2 reads; empty when there is none.
    static QByteArray first(const QByteArray& file);
    // The bytes of every packet, in order.
    static QList<QByteArray> all(const QByteArray& file);

    // A packet's encoding, told by its first bytes as XML tells it: UTF-8, or UTF-16 or UTF-32
    // in either byte order.
    struct Encoding {
        int width = 1;  // bytes a character takes, 1, 2 or 4
        bool bigEndian = false;
    };
    static Encoding encodingOf(const char* packet, qsizetype size);
    // The packet in UTF-8: as it is when it is UTF-8 already.
    static QByteArray inUtf8(const QByteArray& packet);
    // True when a packet in UTF-8 names a property: an element or attribute with a prefix other
    // than the packet's own ("x", "rdf", "xml", "xmlns"). Read as plain text, as a lenient reader
    // reads a packet an XML parser refuses.
    static bool namesProperties(const QByteArray& packet);

    // Makes the container's checksum of the packet (a PNG chunk's CRC) fit its bytes again,
    // after they were changed in place in `data`.
    static void seal(char* data, const Packet& packet);
    // Every packet of the file at `data` (size bytes, which must not move) made blank: as long as
    // it was, all spaces, so that a reader finds no XMP in it and reads the rest of the file. A
    // PNG's compressed XMP text is no longer marked as XMP.
    static void blank(char* data, qsizetype size);
};

}  // namespace korv::platform
