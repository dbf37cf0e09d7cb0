#pragma once

#include <QString>

namespace korv::bench {

// For each target width, every libjpeg decode scale (1/1, 1/2, 1/4, 1/8) that leaves at least
// the target's size, the engine's Lanczos resample after it, beside vipsthumbnail -s WIDTHx and
// the scale ImageSource chooses: PSNR and SSIM against the photo decoded whole and scaled with
// Lanczos 3, and the CPU time of each decode and resample. Outputs are compared as made (no JPEG
// write), so the figures are the reduction's alone. False when something failed.
bool printDecodeScales(const QString& photo, const QString& folder);

}  // namespace korv::bench
