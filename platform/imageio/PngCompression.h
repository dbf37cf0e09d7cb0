#pragma once

#include <cstdint>
#include <span>

struct _VipsImage;

namespace korv::platform {

// One row of PNG samples filtered for compression: the filter of the five that leaves the
// smallest sum of absolute differences (taken as signed bytes), the PNG specification's own
// heuristic. `above` is the unfiltered row above (empty for the first row); `bytesPerPixel` is
// the distance to the left neighbour. `out` holds 1 + row.size() bytes: the filter type, then
// the filtered row.
void filterPngRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int bytesPerPixel,
                  std::uint8_t* out);

// The zlib level for writing this picture as a PNG with adaptive row filters. Photos leave
// noisy differences in which longer searches for repeats find next to nothing: libvips' default
// level takes three to four times as long as a quick one for files 1 to 2 % smaller. Graphics,
// text and flat areas leave long repeats that the default level finds cheaply and that make its
// files half the size. A few rows spread over the picture are filtered and compressed quickly
// to tell which it is; small pictures and pictures that can only be read once from top to
// bottom keep the default level.
int pngCompressionLevel(_VipsImage* image);

}  // namespace korv::platform
