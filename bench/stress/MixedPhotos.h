#pragma once

#include <QString>

namespace korv::bench {

// Fills folder with `count` photos of the kinds the list reads, made with `vips` from noise:
// baseline and progressive JPEG, 8-bit, 16-bit, interlaced and palette PNG, TIFF, GIF, WebP and
// HEIC, 0.3 to 2 megapixels, taken in turn. The photos of one kind are hard links of one file in
// the subfolder "sources". False when a tool failed.
bool makeMixedPhotos(const QString& folder, int count);

}  // namespace korv::bench
