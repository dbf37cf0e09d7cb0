/*
 * Writes a picture as an uncompressed BMP in memory, and reads BMP files or just their headers
 * through Qt's reader with the format forced to bmp. Opaque pictures get 24-bit rows and a 40-byte
 * header. Others get 32-bit rows and a 108-byte header that carries channel masks. Rows are padded
 * to four bytes and written bottom-up, each converted from the picture's scanline with its first
 * and third bytes swapped.
 */
#include "platform/imageio/BmpCodec.h"

#include "platform/imageio/PixelConversion.h"

#include <QImageReader>

#include <cstdint>
#include <utility>

namespace korv::platform {
namespace {

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

}  // namespace

QByteArray encodeBmp(const Image& image)
{
    if (image.isNull())
        return {};
    const bool alpha = !isOpaque(image);
    const int w = image.width();
    const int h = image.height();
    const int bytesPerPixel = alpha ? 4 : 3;
    // Rounds each row up to a multiple of four bytes: 5 pixels at 3 bytes give 15 + 3 = 18, masked
    // down to 16.
    const quint32 rowBytes = (quint32(w) * bytesPerPixel + 3u) & ~3u;
    const quint32 headerSize = alpha ? 108 : 40;
    const quint32 dataOffset = 14 + headerSize;
    const quint64 fileSize = quint64(dataOffset) + quint64(rowBytes) * quint64(h);
    // The header states the file size in 32 bits, so a larger file cannot be described and nothing
    // is written.
    if (fileSize > 0xffffffffull)
        return {};

    QByteArray out;
    out.reserve(qsizetype(fileSize));
    out.append("BM", 2);
    put32(out, quint32(fileSize));
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, headerSize);
    put32(out, quint32(w));
    put32(out, quint32(h));  // positive height: rows bottom-up
    put16(out, 1);
    put16(out, quint16(bytesPerPixel * 8));
    put32(out, alpha ? 3 : 0);  // BI_BITFIELDS or BI_RGB
    put32(out, rowBytes * quint32(h));
    put32(out, 2835);  // 72 dpi in pixels per metre
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    if (alpha) {
        put32(out, 0x00ff0000);
        put32(out, 0x0000ff00);
        put32(out, 0x000000ff);
        put32(out, 0xff000000);
        put32(out, 0x73524742);  // 'sRGB'
        // The 36 bytes of colour endpoints and 12 of gamma that complete the 108-byte header, left
        // zero.
        out.append(QByteArray(36 + 12, '\0'));
    }
    // Row by row, so the picture needs no converted copy of its own.
    QByteArray row(qsizetype(rowBytes), '\0');
    auto* d = reinterpret_cast<std::uint8_t*>(row.data());
    // A positive height means the first row stored is the picture's bottom one, so the loop starts
    // at the last scanline.
    for (int y = h - 1; y >= 0; --y) {
        convertRowFromARGB(image.constScanLine(y), d, w, alpha);
        for (int x = 0; x < w; ++x)
            std::swap(d[x * bytesPerPixel], d[x * bytesPerPixel + 2]);
        out.append(row);
    }
    return out;
}

Image decodeBmp(const QString& path)
{
    QImageReader reader(path, "bmp");
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    return Image::fromQImage(image);
}

bool readBmpSize(const QString& path, int& width, int& height)
{
    QImageReader reader(path, "bmp");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    width = size.width();
    height = size.height();
    return true;
}

}  // namespace korv::platform
