/*
 * Converts between six-digit hex colour text and QColor. Reading goes through scanHex, which takes
 * the hex number the text starts with and saturates instead of overflowing; only its low 24 bits
 * become the colour. Writing divides each 16-bit component back to 8 bits and prints uppercase
 * digits.
 */
#include "services/cNSColorHandling.h"

#include <cstdint>

namespace {

// Returns -1 for any other character, which is what ends the scan.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::uint32_t scanHex(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The "0x" is skipped only when a hex digit follows it: "0xZ" reads just the "0" and gives
    // black.
    if (i + 2 < text.size() && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')) && hexDigit(text.at(i + 2)) >= 0)
        i += 2;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        value = value * 16 + std::uint64_t(digit);
        // Clamping to 2^32 keeps later digits from overflowing 64 bits. For example, "1FFFFFFFF"
        // saturates to 0xFFFFFFFF, whose low 24 bits are white.
        if (value > 0xFFFFFFFFu)
            value = 0x100000000u;
    }
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(value);
}

}  // namespace

QColor cNSColorHandling::colorFromHexRGB(const QString& text) const
{
    const std::uint32_t value = scanHex(text);
    // Higher digits are dropped: "12345678" reads as 0x12345678, giving red 0x34, green 0x56 and
    // blue 0x78.
    const float red = float((value >> 16) & 0xFF) / 255.0f;
    const float green = float((value >> 8) & 0xFF) / 255.0f;
    const float blue = float(value & 0xFF) / 255.0f;
    return QColor::fromRgbF(red, green, blue, 1.0f);
}

QColor cNSColorHandling::colorFromHexToRGB(const QString& text) const { return colorFromHexRGB(text); }

QString cNSColorHandling::hGetHexFromRGB(const QColor& color) const
{
    // Components are kept in 16 bits (c / 65535); trunc(c / 65535 × 255) is c / 257 exactly,
    // without rounding noise.
    const QRgba64 rgb = color.isValid() ? color.toRgb().rgba64() : QRgba64::fromRgba64(0, 0, 0, 0xFFFF);
    return QStringLiteral("%1%2%3")
        .arg(rgb.red() / 257, 2, 16, QLatin1Char('0'))
        .arg(rgb.green() / 257, 2, 16, QLatin1Char('0'))
        .arg(rgb.blue() / 257, 2, 16, QLatin1Char('0'))
        .toUpper();
}
