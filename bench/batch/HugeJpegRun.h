#pragma once

namespace korv::bench {

struct BenchSetting;

// The camera photo enlarged to 100 megapixels (13310 × 7486, JPEG quality 92, 4:2:0, made with
// the vips tool) resized to 1600 px wide through the process button, the whole process, beside
// vipsthumbnail -s 1600x on the same file with its own threads; then how close each output is
// to the photo decoded whole and scaled with Lanczos 3 (PSNR, SSIM). False when a run failed.
bool printHugeJpegRun(const BenchSetting& setting);

}  // namespace korv::bench
