#pragma once

namespace korv::bench {

struct BatchFunction;
struct BenchSetting;

// The function on twenty 249-megapixel PNGs (hard links of one 8-bit and one 16-bit picture
// made with the vips tool) through the process button, beside its peer given every core: files
// written, failures, and the run's peak memory beside the memory budget it was given. False
// when a photo failed or the peak went over the budget.
bool printLargeRun(const BenchSetting& setting, const BatchFunction& function);

}  // namespace korv::bench
