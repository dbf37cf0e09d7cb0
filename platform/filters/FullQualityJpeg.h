#pragma once

// The JPEG round trip at quality 100 with full-resolution colour, without the entropy coding
// (not part of the library's interface).

#include <QtGlobal>

#include <cstdint>

namespace korv::platform::detail {

// Rows [top, top + rows) of the width × height ARGB words at source, as libjpeg-turbo codes them
// as a picture of their own (quality 100, 4:4:4, the accurate integer DCT) and decodes them
// again: the same colour conversions, DCT and rounding, so the same bytes, opaque. The
// Huffman coding in between changes no value, so it is left out. Target may be source.
void fullQualityJpegRows(const std::uint32_t* source, std::uint32_t* target, int width, int height, int top,
                         int rows);

}  // namespace korv::platform::detail
