/*
 * Finds, reassembles and writes a JPEG's extended XMP packet, working over the segment list that
 * JpegSegments::header yields. `of` takes each APP1 segment whose contents start with the
 * extension signature and keeps those carrying the requested GUID. It checks each part's full
 * length and offset against the others and kLimit, then sorts the parts by offset and joins them
 * only if they tile the packet from 0 to its length. withExtended does the reverse: it cuts a
 * packet into parts, each headed by the signature, the packet's MD5 GUID, its length and the
 * part's offset, and inserts them after the first main XMP segment.
 */
#include "platform/imageio/JpegExtendedXmp.h"

#include "platform/imageio/JpegSegments.h"

#include <QCryptographicHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace korv::platform {
namespace {

constexpr uchar kApp1 = 0xE1;
// After the signature: the GUID, the full length and the part's offset.
constexpr qsizetype kGuidSize = 32;
// 40 bytes: the two numbers are 4 bytes each, big-endian, as be32 reads them.
constexpr qsizetype kHeaderSize = kGuidSize + 8;

const QByteArray& signature()
{
    // The signature includes its terminating zero byte, 35 bytes in all; the explicit length keeps
    // that byte, which the one-argument constructor would stop before.
    static const QByteArray kSignature("http://ns.adobe.com/xmp/extension/\0", 35);
    return kSignature;
}

bool isExtended(const QByteArray& jpeg, const JpegSegments::Segment& segment)
{
    // segment.at points at the marker's 0xFF and segment.size counts the marker and the length
    // field, so contents begin 4 bytes in; the size test keeps the comparison inside the segment.
    return segment.marker == kApp1 && segment.size - 4 >= signature().size()
        && QByteArrayView(jpeg.constData() + segment.at + 4, signature().size()) == signature();
}

quint32 be32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// Writes the low `bytes` bytes of value, most significant first: be(0x0102, 2) gives 0x01 0x02.
QByteArray be(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// One part: its offset in the packet, where its bytes begin in the JPEG, and how many there are.
struct Part {
    quint32 offset = 0;
    qsizetype at = 0;
    qsizetype size = 0;
};

}  // namespace

bool JpegExtendedXmp::holdsAny(const QByteArray& jpeg)
{
    const std::vector<JpegSegments::Segment> segments = JpegSegments::header(jpeg);
    return std::any_of(segments.begin(), segments.end(),
                       [&](const JpegSegments::Segment& s) { return isExtended(jpeg, s); });
}

QByteArray JpegExtendedXmp::of(const QByteArray& jpeg, const QByteArray& guid, QString* why)
{
    std::vector<Part> parts;
    std::optional<quint32> full;
    for (const JpegSegments::Segment& s : JpegSegments::header(jpeg)) {
        if (!isExtended(jpeg, s))
            continue;
        // Where the GUID begins: 4 bytes of marker and length, then the 35-byte signature.
        const qsizetype header = s.at + 4 + signature().size();
        const qsizetype end = s.at + s.size;
        // A part too short for the GUID and the two numbers fails the whole packet, before its
        // GUID is even compared.
        if (end - header < kHeaderSize) {
            *why = QStringLiteral("a part of it is cut short");
            return {};
        }
        // Parts of other GUIDs are skipped, so another packet's extension segments do not disturb
        // this one.
        if (QByteArrayView(jpeg.constData() + header, kGuidSize) != guid)
            continue;
        const quint32 length = be32(jpeg, header + kGuidSize);
        const quint32 offset = be32(jpeg, header + kGuidSize + 4);
        const Part part{offset, header + kHeaderSize, end - header - kHeaderSize};
        // Every part of the GUID must state the same full length; the first part sets it.
        if (full && *full != length) {
            *why = QStringLiteral("its parts disagree on its length");
            return {};
        }
        full = length;
        if (qsizetype(length) > kLimit) {
            *why = QStringLiteral("it would take more than %1 MB").arg(kLimit / (1024 * 1024));
            return {};
        }
        // Comparing size with length minus offset keeps the sum from overflowing: with length 100
        // and offset 90, a 20-byte part would reach 110 and is refused.
        if (qsizetype(offset) > qsizetype(length) || part.size > qsizetype(length) - qsizetype(offset)) {
            *why = QStringLiteral("a part of it lies beyond its length");
            return {};
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        *why = QStringLiteral("it belongs to no XMP packet of the file");
        return {};
    }
    // Segments may come in any order; sorting lets the loop require each part to begin exactly
    // where the packet so far ends.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.offset < b.offset; });
    QByteArray packet;
    packet.reserve(qsizetype(*full));
    for (const Part& part : parts) {
        // Parts at 0 (60 bytes) and 70: at the second the packet holds 60 bytes, 70 > 60 gives
        // "missing"; a part at 50 would give "overlap".
        if (qsizetype(part.offset) != packet.size()) {
            *why = qsizetype(part.offset) > packet.size() ? QStringLiteral("a part of it is missing")
                                                          : QStringLiteral("its parts overlap");
            return {};
        }
        packet.append(jpeg.constData() + part.at, part.size);
    }
    // The parts may follow one another without a gap yet still end short of the stated length.
    if (packet.size() != qsizetype(*full)) {
        *why = QStringLiteral("a part of it is missing");
        return {};
    }
    return packet;
}

QByteArray JpegExtendedXmp::guidOf(const QByteArray& packet)
{
    // The 16-byte digest becomes 32 hex characters, filling kGuidSize.
    return QCryptographicHash::hash(packet, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray JpegExtendedXmp::withExtended(const QByteArray& jpeg, const QByteArray& packet)
{
    static const QByteArray kMainSignature("http://ns.adobe.com/xap/1.0/\0", 29);
    // A length field holds at most 65535 and counts itself (2), the signature (35) and the 40-byte
    // header, leaving 65458 bytes of packet per part.
    constexpr qsizetype kPartLimit = 65535 - 2 - 35 - kHeaderSize;
    for (const JpegSegments::Segment& s : JpegSegments::header(jpeg)) {
        // Only the first APP1 segment holding the main XMP signature is used; the loop returns on
        // it.
        if (s.marker != kApp1 || s.size - 4 < kMainSignature.size()
            || QByteArrayView(jpeg.constData() + s.at + 4, kMainSignature.size()) != kMainSignature)
            continue;
        const QByteArray guid = guidOf(packet);
        QByteArray segments;
        // A 100000-byte packet gives parts at 0 (65458 bytes) and 65458 (34542 bytes); an empty
        // packet gives none and the JPEG is returned as it was.
        for (qsizetype offset = 0; offset < packet.size(); offset += kPartLimit) {
            const qsizetype size = std::min(kPartLimit, packet.size() - offset);
            // The length field counts itself, the signature, the header and the part, but not the
            // two marker bytes.
            segments += QByteArray("\xFF\xE1", 2) + be(quint32(2 + signature().size() + kHeaderSize + size), 2)
                + signature() + guid + be(quint32(packet.size()), 4) + be(quint32(offset), 4)
                + packet.sliced(offset, size);
        }
        QByteArray out = jpeg;
        // Inserted before the scan, so header() still finds every part.
        out.insert(s.at + s.size, segments);
        return out;
    }
    return {};
}

}  // namespace korv::platform
