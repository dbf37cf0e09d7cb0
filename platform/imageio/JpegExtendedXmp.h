#pragma once

#include <QByteArray>
#include <QString>

namespace korv::platform {

// A JPEG's extended XMP: the part of its XMP that does not fit the one APP1 segment of its main
// packet, which exiftool and Photoshop spread over APP1 segments "http://ns.adobe.com/xmp/extension/".
// Each holds the GUID the main packet names in xmpNote:HasExtendedXMP (the MD5 digest of the
// extended packet), the packet's full length, where its part begins, and the part. The parts are
// foreign input: only those of the main packet's GUID count, they must agree on the full length
// and cover it exactly, and the whole must stay within kLimit bytes.
class JpegExtendedXmp {
public:
    // The most bytes an extended packet is taken with.
    static constexpr qsizetype kLimit = 16 * 1024 * 1024;
    // The most bytes a main packet's APP1 segment holds: its length field counts itself and the
    // signature "http://ns.adobe.com/xap/1.0/\0".
    static constexpr qsizetype kMainPacketLimit = 65535 - 2 - 29;

    // True when the JPEG holds extended XMP segments.
    static bool holdsAny(const QByteArray& jpeg);

    // The extended packet of the given GUID put together from the JPEG's segments; empty, with
    // *why saying so, when its parts are missing, overlap, disagree or pass kLimit.
    static QByteArray of(const QByteArray& jpeg, const QByteArray& guid, QString* why);

    // The GUID of a packet as its main packet names it: its MD5 digest in upper-case hex.
    static QByteArray guidOf(const QByteArray& packet);

    // The JPEG with the APP1 segments that carry `packet` as extended XMP put right after its
    // first XMP segment, whose packet names the GUID. Empty when the JPEG has no XMP segment.
    static QByteArray withExtended(const QByteArray& jpeg, const QByteArray& packet);
};

}  // namespace korv::platform
