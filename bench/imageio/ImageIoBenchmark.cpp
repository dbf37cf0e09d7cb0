// Decode and encode speed of the image file layer on a real camera photo.
// Run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo.
#include "bench/support/BenchSupport.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace korv::platform;
using korv::bench::benchPhoto;

namespace {

void decode(benchmark::State& state)
{
    const int shrink = int(state.range(0));
    for (auto _ : state) {
        ImageSource source(benchPhoto());
        const Image image = source.createImage(ImageSource::Orientation::Upright, shrink);
        if (image.isNull()) {
            state.SkipWithError("photo missing: run bench/prepare-photos");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
        state.counters["megapixels"] = double(source.storedWidth()) * source.storedHeight() / 1e6;
    }
}
BENCHMARK(decode)->Arg(1)->Arg(4)->ArgName("shrink")->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeJpeg1600(benchmark::State& state)
{
    ImageSource source(benchPhoto());
    const Image image = source.createImage(ImageSource::Orientation::Upright, 2);
    if (image.isNull()) {
        state.SkipWithError("photo missing: run bench/prepare-photos");
        return;
    }
    // A 1600 × 900 picture cut from the photo.
    Image picture = Image::uninitialized(1600, 900);
    for (int y = 0; y < 900; ++y)
        std::copy_n(image.constScanLine(y), 1600, picture.scanLine(y));
    QTemporaryDir dir;
    const ImageProperties properties = source.properties().uprightCopy();
    for (auto _ : state) {
        ImageDestination destination(dir.filePath(QStringLiteral("out.jpg")), ImageDestination::Format::Jpeg);
        destination.setQuality(0.8);
        destination.setProperties(properties);
        if (!destination.write(picture))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(encodeJpeg1600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
