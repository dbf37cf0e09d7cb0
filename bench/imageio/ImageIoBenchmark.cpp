// Decode and encode speed of the image file layer on a real camera photo, and the full-size
// JPEG and PNG writes beside cjpeg, ImageMagick and GraphicsMagick writing the same pixels in
// the same run (their figures include starting the program and reading a PPM of the pixels).
// Run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo.
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/PixelConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace korv::platform;
using korv::bench::benchPhoto;
using korv::bench::runTool;

namespace {

struct Photo {
    Image image;
    ImageProperties properties;
};

// The bench photo decoded once at full size, upright.
const Photo& photo()
{
    static const Photo decoded = [] {
        ImageSource source(benchPhoto());
        return Photo{source.createImage(ImageSource::Orientation::Upright), source.properties().uprightCopy()};
    }();
    return decoded;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The photo's pixels as a binary PPM, the input of the command-line tools.
QString photoPpm()
{
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("photo.ppm"));
        const Image& image = photo().image;
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        out.write(QStringLiteral("P6\n%1 %2\n255\n").arg(image.width()).arg(image.height()).toLatin1());
        QByteArray row(qsizetype(image.width()) * 3, Qt::Uninitialized);
        for (int y = 0; y < image.height(); ++y) {
            convertRowFromARGB(image.constScanLine(y), reinterpret_cast<std::uint8_t*>(row.data()), image.width(), false);
            out.write(row);
        }
        return file;
    }();
    return path;
}

// The photo with a transparent margin and a soft edge, as a rounded-corner edit leaves it.
Image photoWithAlpha()
{
    const Image& source = photo().image;
    Image image = source;
    const int margin = 200;
    for (int y = 0; y < image.height(); ++y) {
        std::uint32_t* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int edge = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
            const int a = std::clamp((edge - margin / 2) * 255 / (margin / 2), 0, 255);
            const std::uint32_t p = row[x];
            row[x] = packARGB(a, redOf(p) * a / 255, greenOf(p) * a / 255, blueOf(p) * a / 255);
        }
    }
    return image;
}

bool missingPhoto(benchmark::State& state)
{
    if (!photo().image.isNull())
        return false;
    state.SkipWithError("photo missing: run bench/prepare-photos");
    return true;
}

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
    if (missingPhoto(state))
        return;
    // A 1600 × 900 picture cut from the photo.
    Image picture = Image::uninitialized(1600, 900);
    for (int y = 0; y < 900; ++y)
        std::copy_n(photo().image.constScanLine(y), 1600, picture.scanLine(y));
    for (auto _ : state) {
        ImageDestination destination(scratch().filePath(QStringLiteral("out.jpg")), ImageDestination::Format::Jpeg);
        destination.setQuality(0.8);
        destination.setProperties(photo().properties);
        if (!destination.write(picture))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(encodeJpeg1600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages of a full-size write before the encoder.
void opacityTest(benchmark::State& state)
{
    if (missingPhoto(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(isOpaque(photo().image));
}
BENCHMARK(opacityTest)->Unit(benchmark::kMillisecond)->UseRealTime();

void interleave(benchmark::State& state)
{
    if (missingPhoto(state))
        return;
    const bool alpha = state.range(0) != 0;
    const Image image = alpha ? photoWithAlpha() : photo().image;
    QByteArray row(qsizetype(image.width()) * 4, Qt::Uninitialized);
    auto* d = reinterpret_cast<std::uint8_t*>(row.data());
    for (auto _ : state) {
        for (int y = 0; y < image.height(); ++y)
            convertRowFromARGB(image.constScanLine(y), d, image.width(), alpha);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(interleave)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond)->UseRealTime();

void embedMetadata(benchmark::State& state)
{
    if (missingPhoto(state))
        return;
    const QString path = scratch().filePath(QStringLiteral("plain.jpg"));
    ImageDestination destination(path, ImageDestination::Format::Jpeg);
    QFile file(path);
    if (!destination.write(photo().image) || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("write failed");
        return;
    }
    const QByteArray plain = file.readAll();
    for (auto _ : state) {
        QByteArray encoded = plain;
        MetadataCodec::embed(encoded, photo().properties, photo().image.width(), photo().image.height(), path);
        benchmark::DoNotOptimize(encoded.constData());
    }
}
BENCHMARK(embedMetadata)->Unit(benchmark::kMillisecond)->UseRealTime();

void write(benchmark::State& state, ImageDestination::Format format, const QString& name, bool alpha)
{
    if (missingPhoto(state))
        return;
    const Image image = alpha ? photoWithAlpha() : photo().image;
    const QString path = scratch().filePath(name);
    for (auto _ : state) {
        ImageDestination destination(path, format);
        destination.setQuality(0.9);
        destination.setProperties(photo().properties);
        if (!destination.write(image))
            state.SkipWithError("write failed");
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// A command-line tool writing the photo's pixels; the time is the whole process.
void tool(benchmark::State& state, const QString& program, const QStringList& arguments, const QString& output)
{
    if (missingPhoto(state) || photoPpm().isEmpty())
        return;
    QStringList filled;
    for (const QString& a : arguments)
        filled << (a == QLatin1String("IN") ? photoPpm() : a == QLatin1String("OUT") ? scratch().filePath(output) : a);
    for (auto _ : state)
        state.SetIterationTime(runTool(program, filled).seconds);
    state.counters["MB"] = double(QFileInfo(scratch().filePath(output)).size()) / 1e6;
}

void registerFullSizeWrites()
{
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("fullJpeg/korvalume", write, ImageDestination::Format::Jpeg, QStringLiteral("k.jpg"), false)
        ->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("fullJpeg/cjpeg", tool, QStringLiteral("/usr/bin/cjpeg"),
                                 QStringList{QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"),
                                             QStringLiteral("OUT"), QStringLiteral("IN")},
                                 QStringLiteral("c.jpg"))
        ->Unit(ms)->UseManualTime();
    benchmark::RegisterBenchmark("fullJpeg/convert", tool, QStringLiteral("/usr/bin/convert"),
                                 QStringList{QStringLiteral("IN"), QStringLiteral("-quality"), QStringLiteral("90"),
                                             QStringLiteral("OUT")},
                                 QStringLiteral("im.jpg"))
        ->Unit(ms)->UseManualTime();
    benchmark::RegisterBenchmark("fullJpeg/gm", tool, QStringLiteral("/usr/bin/gm"),
                                 QStringList{QStringLiteral("convert"), QStringLiteral("IN"), QStringLiteral("-quality"),
                                             QStringLiteral("90"), QStringLiteral("OUT")},
                                 QStringLiteral("gm.jpg"))
        ->Unit(ms)->UseManualTime();
    benchmark::RegisterBenchmark("fullPng/korvalume", write, ImageDestination::Format::Png, QStringLiteral("k.png"), false)
        ->Unit(ms)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("fullPng/korvalume-alpha", write, ImageDestination::Format::Png,
                                 QStringLiteral("ka.png"), true)
        ->Unit(ms)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("fullTiff/korvalume", write, ImageDestination::Format::Tiff, QStringLiteral("k.tiff"), false)
        ->Unit(ms)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("fullHeic/korvalume", write, ImageDestination::Format::Heic, QStringLiteral("k.heic"), false)
        ->Unit(ms)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("fullPng/convert", tool, QStringLiteral("/usr/bin/convert"),
                                 QStringList{QStringLiteral("IN"), QStringLiteral("OUT")}, QStringLiteral("im.png"))
        ->Unit(ms)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("fullPng/gm", tool, QStringLiteral("/usr/bin/gm"),
                                 QStringList{QStringLiteral("convert"), QStringLiteral("IN"), QStringLiteral("OUT")},
                                 QStringLiteral("gm.png"))
        ->Unit(ms)->UseManualTime()->Iterations(3);
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program itself starts.
    reusePictureMemory();
    registerFullSizeWrites();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
