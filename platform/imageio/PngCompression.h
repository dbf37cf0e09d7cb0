#pragma once

#include <cstdint>
#include <span>

struct _VipsImage;

namespace korv::platform {

// One row of PNG samples filtered for compression: the filter of the five that leaves the
// smallest sum of absolute differences (taken as signed bytes), the heuristic the PNG format
// recommends and libpng uses. `above` is the unfiltered row above (empty for the first row); `bytesPerPixel` is
// the distance to the left neighbour. `out` holds 1 + row.size() bytes: the filter type, then
// the filtered row.
void filterPngRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int bytesPerPixel,
                  std::uint8_t* out);

// How libvips is to compress a picture as a PNG with adaptive row filters.
struct PngCompression {
    int level;    // zlib's, 0 to 9
    int filters;  // the filters tried on each row, VipsForeignPngFilter flags
};

// The quickest settings that write a picture no larger than libvips' default level with all
// five filters would, or barely larger. Photos leave noisy differences in which longer searches
// for repeats find next to nothing: at the default level (with the strategy libpng takes for
// filtered rows) an opaque photo takes three to four times as long as at level 2 and comes out
// 1 to 3 % larger, where level 2 also stays under ImageMagick's size; a photo with alpha takes
// level 3, within 0.2 % of the default level's size. Graphics, text and flat areas leave long
// repeats that the default level finds cheaply and that make its files half the size. A few
// rows spread over the picture are filtered and compressed quickly to tell which it is. A photo's
// rows then choose among the filters its sampled rows took, and Paeth, which nearly every row
// of a photo takes: libpng spends half as long on the choice as with all five, for files within
// 0.01 %. Small pictures and pictures that can only be read once from top to bottom keep the
// default level and all five filters.
PngCompression pngCompressionFor(_VipsImage* image);

}  // namespace korv::platform
