#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <memory>

namespace korv::platform {

// An immutable, shared picture: 8-bit premultiplied ARGB, one native-endian 32-bit word a pixel
// (Cairo's ARGB32, QImage's ARGB32_Premultiplied), rows from the top. Copies share the pixels;
// writing through scanLine()/bits() detaches first.
class Image {
public:
    Image() = default;
    // A transparent picture; null when a side is not positive or memory cannot be had.
    Image(int width, int height);
    // Like the above but the pixels are left for the caller to fill completely.
    static Image uninitialized(int width, int height);
    // Copies premultiplied ARGB32 rows of the given stride.
    static Image fromARGB32Premultiplied(int width, int height, const void* data, qsizetype stride);
    static Image fromQImage(const QImage& image);

    bool isNull() const { return !m_pixels; }
    // No other copy shares the pixels: writing to them changes this picture only, in place.
    bool soleOwner() const { return m_pixels && m_pixels.use_count() == 1; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    qsizetype stride() const { return qsizetype(width()) * 4; }

    // Point size: pixels × 72 ÷ dpi; equal to the pixel size unless set.
    double pointWidth() const { return m_pointWidth; }
    double pointHeight() const { return m_pointHeight; }
    Image withPointSize(double width, double height) const;

    // ICC profile the pixels are in; empty means sRGB.
    QByteArray iccProfile() const { return m_icc; }
    Image withIccProfile(const QByteArray& profile) const;

    const std::uint32_t* constScanLine(int y) const;
    std::uint32_t* scanLine(int y);
    const std::uint8_t* constBits() const;
    std::uint8_t* bits();

    // Pixel at (x, y) counted from the top left.
    std::uint32_t pixel(int x, int y) const { return constScanLine(y)[x]; }

    // A QImage over the same pixels (no copy); it keeps them alive as long as it lives.
    QImage toQImage() const;

    // The most pixels any one picture of this process was made with since the last reset:
    // shows whether work that should stay small ever held a photo at full size.
    static qint64 largestPixelCount();
    static void resetLargestPixelCount();

private:
    bool allocate(int width, int height);
    void detach();

    std::shared_ptr<std::uint32_t[]> m_pixels;
    int m_width = 0;
    int m_height = 0;
    double m_pointWidth = 0;
    double m_pointHeight = 0;
    QByteArray m_icc;
};

// Channel access on a premultiplied ARGB32 word.
inline int alphaOf(std::uint32_t p) { return int(p >> 24); }
inline int redOf(std::uint32_t p) { return int((p >> 16) & 0xff); }
inline int greenOf(std::uint32_t p) { return int((p >> 8) & 0xff); }
inline int blueOf(std::uint32_t p) { return int(p & 0xff); }
inline std::uint32_t packARGB(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

}  // namespace korv::platform
