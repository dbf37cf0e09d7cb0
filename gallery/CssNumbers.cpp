/*
 * Formats numbers with std::to_chars into a fixed buffer, so the text never depends on the
 * locale's decimal separator.
 */
#include "gallery/CssNumbers.h"

#include <array>
#include <charconv>

namespace korv::gallery {
namespace {

// std::to_chars never reads the locale.
template <class T>
QString formatted(T value, std::chars_format format, int precision)
{
    // The widest six-decimal double needs about 317 characters (sign, 309 digits, point, six
    // decimals), which fits in 400.
    std::array<char, 400> text{};
    const std::to_chars_result end = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    // to_chars writes no terminating NUL; end.ptr marks where the text stops.
    return QString::fromLatin1(text.data(), end.ptr - text.data());
}

}  // namespace

QString sixDecimals(double value) { return formatted(value, std::chars_format::fixed, 6); }

QString sevenDigits(float value) { return formatted(value, std::chars_format::general, 7); }

}  // namespace korv::gallery
