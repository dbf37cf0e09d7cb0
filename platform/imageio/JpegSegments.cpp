/*
 * Walks a JPEG's marker segments up to its first scan and builds the file operations on that walk.
 * walk is the parser: from SOI it skips stray and fill bytes, passes over standalone markers,
 * records each length-bearing segment as marker, offset and total size, and stops at the scan, at
 * the end of image or at a length running past the file. header, firstScan, frame, withMetadataOf
 * and makeUpright read its result, while pictureEnd goes on through the entropy-coded data to the
 * end of image. carryTrailer uses the MPF index that mpfIndexOf reads to move the bytes after one
 * picture onto another and rewrite the entries' offsets to match.
 */
#include "platform/imageio/JpegSegments.h"

#include <cstring>

namespace korv::platform {
namespace {

constexpr uchar kApp0 = 0xE0;
constexpr uchar kApp1 = 0xE1;
constexpr uchar kApp2 = 0xE2;
constexpr uchar kApp14 = 0xEE;
constexpr uchar kComment = 0xFE;

// False when fewer than prefix.size() bytes remain before end.
bool startsWith(const QByteArray& data, qsizetype at, qsizetype end, const QByteArray& prefix)
{
    return end - at >= prefix.size() && QByteArrayView(data.constData() + at, prefix.size()) == prefix;
}

// The numbers of a TIFF structure that starts at `base`, in its byte order.
struct TiffNumbers {
    const QByteArray& data;
    qsizetype base;
    bool little;

    // Reads `bytes` bytes at base+at as one unsigned number: bytes 01 02 give 0x0201 little-endian
    // and 0x0102 big-endian. Callers keep base+at+bytes inside data.
    quint32 get(qsizetype at, int bytes) const
    {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint32 byte = uchar(data.at(base + at + (little ? bytes - 1 - i : i)));
            v = (v << 8) | byte;
        }
        return v;
    }
    // A 4-byte number of that structure, written into `into` at the same place.
    void put(QByteArray& into, qsizetype at, quint32 value) const
    {
        // Byte i of value goes to position i little-endian and 3-i big-endian, so put mirrors
        // get(at, 4).
        for (int i = 0; i < 4; ++i)
            into[base + at + (little ? i : 3 - i)] = char((value >> (8 * i)) & 0xff);
    }
};

// The MP entries of an MPF index (APP2 "MPF\0"): where the TIFF structure starts in the file, and
// where the entries lie in it. False when there is none; `damaged` when there is one that cannot be
// read.
struct MpfIndex {
    // tiff is the file offset of the TIFF header, entries the entries' offset counted from tiff,
    // count the number of 16-byte entries.
    qsizetype tiff = -1;
    qsizetype entries = 0;
    quint32 count = 0;
    bool little = false;
};

// Only the first APP2 segment starting with "MPF\0" is examined; its result is returned whatever
// it holds.
bool mpfIndexOf(const QByteArray& jpeg, MpfIndex* index, bool* damaged)
{
    static const QByteArray kMpf("MPF\0", 4);
    *damaged = false;
    for (const JpegSegments::Segment& s : JpegSegments::header(jpeg)) {
        const qsizetype contents = s.at + 4;
        const qsizetype end = s.at + s.size;
        if (s.marker != kApp2 || !startsWith(jpeg, contents, end, kMpf))
            continue;
        *damaged = true;
        const qsizetype tiff = contents + 4;
        const qsizetype length = end - tiff;
        if (length < 8)
            return false;
        // Any first byte other than 'I' is read as big-endian.
        const bool little = jpeg[tiff] == 'I';
        const TiffNumbers n{jpeg, tiff, little};
        // The first IFD's offset counts from the TIFF header, as do all offsets read through n.
        const quint32 ifd = n.get(4, 4);
        if (qsizetype(ifd) + 2 > length)
            return false;
        const quint32 fields = n.get(ifd, 2);
        for (quint32 f = 0; f < fields; ++f) {
            const qsizetype field = qsizetype(ifd) + 2 + 12 * qsizetype(f);
            if (field + 12 > length)
                return false;
            // Only a field of tag 0xB002 is taken as the entries; an IFD without one yields false
            // with *damaged still set.
            if (n.get(field, 2) != 0xB002)
                continue;
            const quint32 bytes = n.get(field + 4, 4);
            const quint32 at = n.get(field + 8, 4);
            // The entries must be whole 16-byte records, at least one, lying inside the segment's
            // TIFF data; 32 bytes give a count of 2.
            if (bytes % 16 != 0 || bytes <= 4 || qsizetype(at) + qsizetype(bytes) > length)
                return false;
            *index = MpfIndex{tiff, qsizetype(at), bytes / 16, little};
            *damaged = false;
            return true;
        }
        return false;
    }
    // No MPF segment: false with *damaged false.
    return false;
}

qsizetype segmentLength(const uchar* p, qsizetype at, qsizetype n)
{
    // The two bytes after the marker, big-endian, or -1 when they lie past n. The value counts
    // itself, so a segment spans 2 + length bytes.
    return at + 4 <= n ? (qsizetype(p[at + 2]) << 8) | p[at + 3] : -1;
}

}  // namespace

std::vector<JpegSegments::Segment> JpegSegments::header(const QByteArray& jpeg)
{
    return walk(jpeg).segments;
}

qsizetype JpegSegments::firstScan(const QByteArray& jpeg)
{
    const Walk header = walk(jpeg);
    // endAt is the offset of the start-of-scan marker's 0xFF; -1 when the walk ended at the end of
    // image, on a broken length or at the file's end.
    return header.endMarker == 0xDA ? header.endAt : -1;
}

std::optional<uchar> JpegSegments::frame(const QByteArray& jpeg)
{
    // Start-of-frame markers lie in 0xC0 to 0xCF, leaving out 0xC4, 0xC8 and 0xCC; the first one
    // in the header is returned.
    for (const Segment& segment : header(jpeg))
        if (segment.marker >= 0xC0 && segment.marker <= 0xCF && segment.marker != 0xC4 && segment.marker != 0xC8
            && segment.marker != 0xCC)
            return segment.marker;
    return std::nullopt;
}

JpegSegments::Walk JpegSegments::walk(const QByteArray& jpeg)
{
    Walk header;
    const auto* p = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return header;
    qsizetype i = 2;
    while (i + 2 <= n) {
        // Other bytes between segments are passed over, as Exiv2 and libjpeg pass them.
        const void* next = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!next)
            break;
        qsizetype markerAt = static_cast<const uchar*>(next) - p;
        // markerAt stays on the last of a run of 0xFF bytes, so the byte after it is the marker.
        while (markerAt + 1 < n && p[markerAt + 1] == 0xFF)
            ++markerAt;  // fill bytes
        if (markerAt + 2 > n)
            break;
        const uchar marker = p[markerAt + 1];
        // Ends at the first scan or the end of image; no segment after them is listed.
        if (marker == 0xDA || marker == 0xD9) {
            header.endMarker = marker;
            header.endAt = markerAt;
            break;
        }
        // A marker that stands alone (a restart marker, TEM) has no length and carries nothing
        // here; libjpeg and Exiv2 pass it over.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i = markerAt + 2;
            continue;
        }
        const qsizetype length = segmentLength(p, markerAt, n);
        // A length under 2 or one running past the file ends the walk, keeping the segments found
        // so far.
        if (length < 2 || markerAt + 2 + length > n)
            break;
        // A comment of length 0x0010 at offset 20 is recorded as {0xFE, 20, 18}, and the walk
        // resumes at 38.
        header.segments.push_back(Segment{marker, markerAt, 2 + length});
        i = markerAt + 2 + length;
    }
    return header;
}

QByteArray JpegSegments::withMetadataOf(const QByteArray& encoded, const QByteArray& source)
{
    if (encoded.size() < 4 || uchar(encoded[0]) != 0xFF || uchar(encoded[1]) != 0xD8)
        return {};
    // The source's segments go after the encoded file's leading APP0 segments, or right after SOI
    // when there are none.
    qsizetype insertAt = 2;
    for (const Segment& s : header(encoded)) {
        if (s.marker != kApp0)
            break;
        insertAt = s.at + s.size;
    }
    // The source's APP0 is taken only when the encoded file has none, so the encoder's own is not
    // joined by another.
    const bool ownApp0 = insertAt > 2;
    QByteArray kept;
    for (const Segment& s : header(source)) {
        // APP1 to APP15 except APP14, and comments, are copied in the source's order.
        const bool application = s.marker >= kApp1 && s.marker <= 0xEF && s.marker != kApp14;
        if (application || s.marker == kComment || (s.marker == kApp0 && !ownApp0))
            kept.append(source.constData() + s.at, s.size);
    }
    QByteArray result;
    result.reserve(encoded.size() + kept.size());
    result.append(encoded.constData(), insertAt);
    result.append(kept);
    result.append(encoded.constData() + insertAt, encoded.size() - insertAt);
    return result;
}

qsizetype JpegSegments::pictureEnd(const QByteArray& jpeg)
{
    const auto* p = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return -1;
    qsizetype i = 2;
    bool inScan = false;
    // Unlike walk, this goes on through the scans: while inScan is set, FF 00 is a stuffed byte
    // rather than a marker.
    while (i + 1 < n) {
        if (p[i] != 0xFF) {
            // Entropy-coded data, or bytes between segments passed over as header() passes
            // them: the next 0xFF that starts a marker.
            const void* next = std::memchr(p + i, 0xFF, size_t(n - i));
            if (!next)
                return -1;
            i = static_cast<const uchar*>(next) - p;
            continue;
        }
        const uchar marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;  // fill byte
            continue;
        }
        // The offset just past the end-of-image marker; bytes after it form the trailer
        // carryTrailer moves.
        if (marker == 0xD9)
            return i + 2;
        if ((inScan && marker == 0x00) || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;  // a stuffed 0xFF, a restart marker
            continue;
        }
        const qsizetype length = segmentLength(p, i, n);
        // A broken length, or running out of bytes before the end of image, gives -1.
        if (length < 2 || i + 2 + length > n)
            return -1;
        inScan = marker == 0xDA;
        i += 2 + length;
    }
    return -1;
}

// sourceEnd is where the source's picture ends, as pictureEnd gives it; the source's bytes after
// it are appended to moved.
bool JpegSegments::carryTrailer(QByteArray& moved, const QByteArray& source, qsizetype sourceEnd)
{
    const QByteArrayView trailer = QByteArrayView(source).sliced(sourceEnd);
    if (trailer.isEmpty())
        return true;
    MpfIndex before;
    MpfIndex after;
    bool damagedBefore = false;
    bool damagedAfter = false;
    const bool hadIndex = mpfIndexOf(source, &before, &damagedBefore);
    // Refused when the source's MPF index is damaged, or when it has one and moved lacks one or
    // has another number of entries, since the offsets could not be carried.
    if (damagedBefore || (hadIndex && (!mpfIndexOf(moved, &after, &damagedAfter) || after.count != before.count)))
        return false;
    QByteArray result = moved;
    const qsizetype movedEnd = moved.size();
    if (hadIndex) {
        const TiffNumbers old{source, before.tiff, before.little};
        const TiffNumbers now{result, after.tiff, after.little};
        for (quint32 k = 0; k < before.count; ++k) {
            const qsizetype was = before.entries + 16 * qsizetype(k);
            const qsizetype is = after.entries + 16 * qsizetype(k);
            const quint32 offset = old.get(was + 8, 4);
            // Its size is rewritten only when it covered the whole source picture, sourceEnd
            // bytes; otherwise it stays as written.
            if (offset == 0) {
                // The first picture: offset 0, its size.
                if (old.get(was + 4, 4) == quint32(sourceEnd))
                    now.put(result, is + 4, quint32(movedEnd));
                continue;
            }
            // Offsets count from the TIFF header: source tiff 30, offset 5000, sourceEnd 4000 put
            // the picture 1030 bytes into the trailer; with moved 6000 bytes long and its tiff at
            // 40, the new offset is 6000 + 1030 - 40 = 6990.
            const qsizetype inTrailer = before.tiff + qsizetype(offset) - sourceEnd;
            // A picture outside the trailer cannot be carried, so the whole move is refused.
            if (inTrailer < 0 || inTrailer >= trailer.size())
                return false;
            const qsizetype newOffset = movedEnd + inTrailer - after.tiff;
            if (newOffset <= 0 || newOffset > qsizetype(0xFFFFFFFFu))
                return false;
            now.put(result, is + 8, quint32(newOffset));
        }
    }
    result.append(trailer);
    // moved is replaced only after every entry is rewritten, so a refusal leaves it untouched.
    moved = std::move(result);
    return true;
}

// Hands each Exif and XMP APP1 segment to UprightMetadata; true when any UprightMetadata::exif
// call returned true.
bool JpegSegments::makeUpright(QByteArray& jpeg, const UprightMetadata::Move& move)
{
    static const QByteArray kExif("Exif\0", 5);
    static const QByteArray kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
    static const QByteArray kJfif("JFIF\0", 5);
    bool statesOrientation = false;
    for (const Segment& s : header(jpeg)) {
        const qsizetype contents = s.at + 4;
        const qsizetype end = s.at + s.size;
        // The TIFF data starts 6 bytes in, one byte past the 5-byte "Exif\0", and must hold at
        // least one byte.
        if (s.marker == kApp1 && startsWith(jpeg, contents, end, kExif) && end - contents > 6) {
            statesOrientation |= UprightMetadata::exif(jpeg, contents + 6, end - contents - 6, move);
        } else if (s.marker == kApp1 && startsWith(jpeg, contents, end, kXmp)) {
            UprightMetadata::xmp(jpeg, contents + kXmp.size(), end - contents - kXmp.size());
        } else if (s.marker == kApp0 && move.turned && startsWith(jpeg, contents, end, kJfif) && end - contents >= 12) {
            // Version (2 bytes), unit, then the horizontal and the vertical density.
            char* density = jpeg.data() + contents + 8;
            // Swaps the two 2-byte densities at contents+8 to +11, so a 72 by 96 density becomes
            // 96 by 72 when move.turned is set.
            std::swap(density[0], density[2]);
            std::swap(density[1], density[3]);
        }
    }
    return statesOrientation;
}

}  // namespace korv::platform
