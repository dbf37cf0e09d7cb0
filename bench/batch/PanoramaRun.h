#pragma once

namespace korv::bench {

struct BatchFunction;
struct BenchSetting;

// The function on `count` 33,000 × 1,500 panoramas (the camera photo stretched with the vips
// tool, JPEG quality 92) through the process button with the window's photo workers, beside its
// peer given every core: files written, failures, and the run's peak memory beside the memory
// budget it was given. False when a photo failed.
bool printPanoramaRun(const BenchSetting& setting, const BatchFunction& function, int count);

}  // namespace korv::bench
