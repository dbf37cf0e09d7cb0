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

// The same picture with its transparent margin as a binary PAM (straight RGBA), for the tools.
QString alphaPhotoPam()
{
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("alpha.pam"));
        const Image image = photoWithAlpha();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        out.write(QStringLiteral("P7\nWIDTH %1\nHEIGHT %2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
                      .arg(image.width())
                      .arg(image.height())
                      .toLatin1());
        QByteArray row(qsizetype(image.width()) * 4, Qt::Uninitialized);
        for (int y = 0; y < image.height(); ++y) {
            convertRowFromARGB(image.constScanLine(y), reinterpret_cast<std::uint8_t*>(row.data()), image.width(), true);
            out.write(row);
        }
        return file;
    }();
    return path;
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

// A command-line tool writing the photo's pixels; the time is the whole process. In its
// arguments IN stands for the PPM of the photo, INA for the PAM of the photo with a transparent
// margin, and OUT for the output file.
void tool(benchmark::State& state, const QString& program, const QString& arguments, const QString& output)
{
    if (missingPhoto(state) || photoPpm().isEmpty() || alphaPhotoPam().isEmpty())
        return;
    QStringList filled;
    for (const QString& a : arguments.split(QLatin1Char(' ')))
        filled << (a == QLatin1String("IN")    ? photoPpm()
                   : a == QLatin1String("INA") ? alphaPhotoPam()
                   : a == QLatin1String("OUT") ? scratch().filePath(output)
                                               : a);
    for (auto _ : state)
        state.SetIterationTime(runTool(program, filled).seconds);
    state.counters["MB"] = double(QFileInfo(scratch().filePath(output)).size()) / 1e6;
}

// JPEG at quality 90, where libvips and ImageMagick keep full colour resolution (as cjpeg-444
// does) and cjpeg halves it; PNG with each program's default settings (libvips' without row
// filters), also of the photo with a transparent margin.
void registerFullSizeWrites()
{
    const struct {
        const char* name;
        ImageDestination::Format format;
        const char* output;
        bool alpha;
    } ours[] = {
        {"fullJpeg/korvalume", ImageDestination::Format::Jpeg, "k.jpg", false},
        {"fullPng/korvalume", ImageDestination::Format::Png, "k.png", false},
        {"fullPng/korvalume-alpha", ImageDestination::Format::Png, "ka.png", true},
        {"fullTiff/korvalume", ImageDestination::Format::Tiff, "k.tiff", false},
    };
    const struct {
        const char* name;
        const char* program;
        const char* arguments;
        const char* output;
    } tools[] = {
        {"fullJpeg/cjpeg", "/usr/bin/cjpeg", "-quality 90 -outfile OUT IN", "c.jpg"},
        {"fullJpeg/cjpeg-444", "/usr/bin/cjpeg", "-quality 90 -sample 1x1 -outfile OUT IN", "c444.jpg"},
        {"fullJpeg/convert", "/usr/bin/convert", "IN -quality 90 OUT", "im.jpg"},
        {"fullJpeg/gm", "/usr/bin/gm", "convert IN -quality 90 OUT", "gm.jpg"},
        {"fullPng/convert", "/usr/bin/convert", "IN OUT", "im.png"},
        {"fullPng/gm", "/usr/bin/gm", "convert IN OUT", "gm.png"},
        {"fullPng/vips", "/usr/bin/vips", "copy IN OUT", "v.png"},
        {"fullPng/convert-alpha", "/usr/bin/convert", "INA OUT", "ima.png"},
    };
    // JPEG writes are short: the median of five runs; the slow encoders three times each.
    const auto repeat = [](benchmark::internal::Benchmark* b, const char* name) {
        b->Unit(benchmark::kMillisecond);
        if (QByteArray(name).startsWith("fullJpeg"))
            b->Repetitions(5)->ReportAggregatesOnly(true);
        else
            b->Iterations(3);
    };
    for (const auto& w : ours)
        repeat(benchmark::RegisterBenchmark(w.name, write, w.format, QString::fromLatin1(w.output), w.alpha)
                   ->UseRealTime(),
               w.name);
    for (const auto& t : tools)
        repeat(benchmark::RegisterBenchmark(t.name, tool, QString::fromLatin1(t.program),
                                            QString::fromLatin1(t.arguments), QString::fromLatin1(t.output))
                   ->UseManualTime(),
               t.name);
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
