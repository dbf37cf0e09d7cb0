// Speed of the filter kernels on a real camera photo (18 megapixels): every per-pixel colour
// kernel on one core, in megapixels per second, and the Gaussian blur of radius 10 beside
// ImageMagick's separable `convert -blur 0x10` on the same photo in the same run.
// Run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo.
#include "bench/support/BenchSupport.h"
#include "platform/filters/BlurFilters.h"
#include "platform/filters/ColorFilters.h"
#include "platform/filters/FilterThreads.h"
#include "platform/filters/ScreenFilters.h"
#include "platform/imageio/ImageSource.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include <malloc.h>
#include <sys/mman.h>

using namespace korv::platform;
using korv::bench::benchPhoto;

namespace {

const Image& photo()
{
    static const Image picture = ImageSource(benchPhoto()).createImage(ImageSource::Orientation::Upright);
    return picture;
}

void run(benchmark::State& state, const std::function<Image(const Image&)>& kernel, int threads)
{
    const Image& picture = photo();
    if (picture.isNull()) {
        state.SkipWithError("photo missing: run bench/prepare-photos");
        return;
    }
    setFilterThreadLimit(threads);
    for (auto _ : state) {
        const Image out = kernel(picture);
        benchmark::DoNotOptimize(out.constBits());
    }
    setFilterThreadLimit(0);
    state.counters["Mpixel/s"] = benchmark::Counter(double(picture.width()) * picture.height() / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void registerColourKernels()
{
    const struct {
        const char* name;
        std::function<Image(const Image&)> kernel;
    } kernels[] = {
        {"noir", [](const Image& i) { return photoEffect(i, PhotoEffect::Noir); }},
        {"mono", [](const Image& i) { return photoEffect(i, PhotoEffect::Mono); }},
        {"chrome", [](const Image& i) { return photoEffect(i, PhotoEffect::Chrome); }},
        {"process", [](const Image& i) { return photoEffect(i, PhotoEffect::Process); }},
        {"fade", [](const Image& i) { return photoEffect(i, PhotoEffect::Fade); }},
        {"instant", [](const Image& i) { return photoEffect(i, PhotoEffect::Instant); }},
        {"transfer", [](const Image& i) { return photoEffect(i, PhotoEffect::Transfer); }},
        {"invert", [](const Image& i) { return colorInvert(i); }},
        {"blendWithMask", [](const Image& i) { return blendWithMask(i, i, i); }},
        {"monochrome", [](const Image& i) { return colorMonochrome(i, {0.6, 0.45, 0.3, 1}, 1.0); }},
        {"posterize", [](const Image& i) { return colorPosterize(i, 6); }},
        {"sepia", [](const Image& i) { return sepiaTone(i, 1.0); }},
        {"colorControls", [](const Image& i) { return colorControls(i, 1.2, 0.1, 1.1); }},
        {"exposure", [](const Image& i) { return exposureAdjust(i, 0.5); }},
        {"gamma", [](const Image& i) { return gammaAdjust(i, 0.75); }},
        {"hue", [](const Image& i) { return hueAdjust(i, 0.5); }},
        {"dotScreen", [](const Image& i) { return dotScreen(i, {}); }},
        {"lineScreen", [](const Image& i) { return lineScreen(i, {}); }},
        {"circularScreen", [](const Image& i) { return circularScreen(i, {}); }},
    };
    for (const auto& k : kernels)
        benchmark::RegisterBenchmark((std::string("oneCore/") + k.name).c_str(),
                                     [kernel = k.kernel](benchmark::State& state) { run(state, kernel, 1); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

// On one core, and on all of the machine's threads (threads:0).
void gaussianBlur10(benchmark::State& state)
{
    run(state, [](const Image& i) { return gaussianBlur(i, 10); }, int(state.range(0)));
}
BENCHMARK(gaussianBlur10)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same blur by ImageMagick, with all its threads: the whole process, decoding included,
// nothing written. -blur is its separable Gaussian (two one-dimensional passes), the way our
// blur works; -gaussian-blur convolves with the full two-dimensional kernel.
void imageMagickBlur10(benchmark::State& state)
{
    if (photo().isNull()) {
        state.SkipWithError("photo missing: run bench/prepare-photos");
        return;
    }
    for (auto _ : state) {
        const korv::bench::Run run = korv::bench::runTool(
            QStringLiteral("/usr/bin/convert"),
            {benchPhoto(), QStringLiteral("-blur"), QStringLiteral("0x10"), QStringLiteral("null:")});
        if (!run.succeeded) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["peak MB"] = double(run.peakKilobytes) / 1024;
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(photo().width()) * photo().height() / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(imageMagickBlur10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the first touch of a fresh 18-megapixel picture costs on this machine: the kernels
// figures leave it out (see main), this one is nothing else.
void freshPictureMemory(benchmark::State& state)
{
    const int width = photo().isNull() ? 5640 : photo().width();
    const int height = photo().isNull() ? 3172 : photo().height();
    for (auto _ : state) {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pixels == MAP_FAILED) {
            state.SkipWithError("no memory");
            return;
        }
        std::memset(pixels, 0, bytes);
        benchmark::DoNotOptimize(pixels);
        munmap(pixels, bytes);
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(width) * height / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv)
{
    // The kernels are measured on a warm heap: a freed picture's memory serves the next one
    // instead of fresh pages from the system for every call; what fresh pages cost is measured
    // apart by freshPictureMemory.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::RegisterBenchmark("freshPictureMemory", freshPictureMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
    registerColourKernels();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
