#pragma once

#include <QString>

namespace korv::bench {

// The side of the large test pictures: 15780 × 15780 is 249 megapixels, just under the pixel limit.
constexpr int kLargeSide = 15780;

// Noisy RGB PNGs of kLargeSide × kLargeSide made with the vips tool, 8-bit at eightBit and
// 16-bit at sixteenBit (the same noise over the full range): noise neither compresses nor
// decodes quickly, so they are a hard case. The scratch files go in folder and are removed.
// False when the tool failed.
bool makeLargePngs(const QString& folder, const QString& eightBit, const QString& sixteenBit);

}  // namespace korv::bench
