#include "platform/imageio/UprightMetadata.h"

#include "platform/imageio/TiffStructure.h"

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
    tiff.unlinkNextDirectory(first);
    return statesOrientation;
}

void UprightMetadata::xmp(QByteArray& data, qsizetype start, qsizetype length)
{
    static const QByteArray kName("tiff:Orientation");
    const qsizetype end = start + length;
    for (qsizetype at = data.indexOf(kName, start); at >= 0 && at < end; at = data.indexOf(kName, at + 1)) {
        // tiff:Orientation="6" or <tiff:Orientation>6</tiff:Orientation>: one digit either way,
        // so the packet keeps its length.
        qsizetype i = at + kName.size();
        auto skipSpace = [&] {
            while (i < end && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
                ++i;
        };
        skipSpace();
        if (i < end && data[i] == '=') {
            ++i;
            skipSpace();
            if (i < end && (data[i] == '"' || data[i] == '\''))
                ++i;
            else
                continue;
        } else if (i < end && data[i] == '>') {
            ++i;
        } else {
            continue;
        }
        if (i + 1 < end && data[i] >= '1' && data[i] <= '8' && !(data[i + 1] >= '0' && data[i + 1] <= '9'))
            data[i] = '1';
    }
}

}  // namespace korv::platform
