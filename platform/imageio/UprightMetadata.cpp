/*
 * Rewrites an EXIF block and an XMP packet in place so that they describe upright pixels. exif()
 * walks the TIFF structure through TiffStructure and only overwrites values. xmp() scans the
 * packet one unit at a time and replaces just an orientation digit, so no byte moves in either
 * block.
 */
#include "platform/imageio/UprightMetadata.h"

#include "platform/imageio/TiffStructure.h"
#include "platform/imageio/XmpPackets.h"

namespace korv::platform {

bool UprightMetadata::exif(QByteArray& data, qsizetype start, qsizetype length, const Move& move)
{
    TiffStructure tiff(data, start, length);
    const quint32 first = tiff.firstDirectory();
    if (!first)
        return false;
    bool statesOrientation = false;
    if (const auto orientation = tiff.find(first, TiffStructure::Orientation))
        statesOrientation = tiff.setNumber(*orientation, 1);
    if (move.turned) {
        const auto x = tiff.find(first, TiffStructure::XResolution);
        const auto y = tiff.find(first, TiffStructure::YResolution);
        if (x && y)
            tiff.swapValues(*x, *y);
    }
    if (const auto exifDirectory = tiff.find(first, TiffStructure::ExifIFD)) {
        if (const auto offset = tiff.number(*exifDirectory)) {
            if (const auto w = tiff.find(*offset, TiffStructure::PixelXDimension))
                tiff.setNumber(*w, quint32(move.width));
            if (const auto h = tiff.find(*offset, TiffStructure::PixelYDimension))
                tiff.setNumber(*h, quint32(move.height));
        }
    }
    // Unlinking the first directory's successor drops the thumbnail directory from the chain.
    tiff.unlinkNextDirectory(first);
    return statesOrientation;
}

void UprightMetadata::xmp(QByteArray& data, qsizetype start, qsizetype length)
{
    // Read one character a unit in the packet's own encoding (UTF-16 and UTF-32 too), so that the
    // digit changes where it stands and the packet keeps its length.
    const XmpPackets::Encoding encoding = XmpPackets::encodingOf(data.constData() + start, length);
    const qsizetype width = encoding.width;
    // The position of the low byte in a unit: for big-endian UTF-16, 1, and for big-endian UTF-32,
    // 3.
    const qsizetype low = encoding.bigEndian ? width - 1 : 0;
    QByteArray text(length / width, '\0');
    for (qsizetype c = 0; c < text.size(); ++c) {
        const char* unit = data.constData() + start + c * width;
        // A unit counts as ASCII only when its low byte is below 0x80 and every other byte is
        // zero. Any other unit becomes 0x80, which no searched character matches.
        bool ascii = uchar(unit[low]) < 0x80;
        for (qsizetype k = 0; k < width && ascii; ++k)
            ascii = k == low || unit[k] == 0;
        text[c] = ascii ? unit[low] : '\x80';
    }
    static const QByteArray kName("tiff:Orientation");
    const qsizetype end = text.size();
    for (qsizetype at = text.indexOf(kName); at >= 0; at = text.indexOf(kName, at + 1)) {
        // tiff:Orientation="6" or <tiff:Orientation>6</tiff:Orientation>: one digit either way.
        qsizetype i = at + kName.size();
        auto skipSpace = [&] {
            while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
                ++i;
        };
        skipSpace();
        if (i < end && text[i] == '=') {
            ++i;
            skipSpace();
            if (i < end && (text[i] == '"' || text[i] == '\''))
                ++i;
            else
                continue;
        } else if (i < end && text[i] == '>') {
            ++i;
        } else {
            continue;
        }
        // One digit from 1 to 8 not followed by another digit, so "10" is left alone. The other
        // bytes of the unit are already zero, so writing '1' into the low byte is enough.
        if (i + 1 < end && text[i] >= '1' && text[i] <= '8' && !(text[i + 1] >= '0' && text[i + 1] <= '9'))
            data[start + i * width + low] = '1';
    }
}

}  // namespace korv::platform
