// Every batch function through the main window's real process button (offscreen), each run in a
// process of its own, beside the nearest command of a well-known tool given every core, on the
// same copies of a camera photo; and how the run grows with the number of photos and bears a
// damaged one.
// Usage (run bench/prepare-photos first; KORV_BENCH_PHOTO names another photo):
//   bench_batch [--repeat R] [copies] [function...]   the table (20 copies, every function)
//   bench_batch [--repeat R] --growth N [function]    20 and N copies (resize unless named)
//   bench_batch --damaged [function]                  20 copies, the 11th damaged (resize unless named)
//   bench_batch --large [function]                    twenty 249-megapixel PNGs (resize unless named)
//   bench_batch [--repeat R] --huge-jpeg              one 100-megapixel JPEG resized, beside vipsthumbnail
//   bench_batch [--repeat R] --panoramas [N] [function]   N (3) 33,000 x 1,500 JPEGs (rotation10 unless named)
//   --budget MB before any of them gives the window that memory budget ("BatchMemoryBudget").
// Functions: tint frame frame-around corners corners-edge profile faces rotation rotation10 rotation10-png sepia
// resize crop png.
#include "bench/batch/BatchFunctions.h"
#include "bench/batch/BatchReports.h"
#include "bench/batch/ButtonRun.h"
#include "bench/batch/HugeJpegRun.h"
#include "bench/batch/LargeRun.h"
#include "bench/batch/PanoramaRun.h"
#include "bench/support/BenchSupport.h"
#include "platform/graphics/PictureMemory.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

using namespace korv::bench;

namespace {

enum class Mode { Table, Growth, Damaged, Large, HugeJpeg, Panoramas };

struct Options {
    Mode mode = Mode::Table;
    int copies = 20;
    // Whether a number of copies was given (the panoramas' default is three).
    bool copiesGiven = false;
    int repeat = 1;
    int budgetMegabytes = 0;
    std::vector<const BatchFunction*> functions;
};

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        bool number = false;
        const int value = a.toInt(&number);
        if (a == QLatin1String("--repeat") || a == QLatin1String("--growth") || a == QLatin1String("--budget")) {
            const int count = arguments.value(i + 1).toInt(&number);
            if (!number || count < 1)
                return std::nullopt;
            ++i;
            if (a == QLatin1String("--repeat")) {
                options.repeat = count;
            } else if (a == QLatin1String("--budget")) {
                options.budgetMegabytes = count;
            } else {
                options.mode = Mode::Growth;
                options.copies = count;
            }
        } else if (a == QLatin1String("--damaged")) {
            options.mode = Mode::Damaged;
        } else if (a == QLatin1String("--large")) {
            options.mode = Mode::Large;
        } else if (a == QLatin1String("--huge-jpeg")) {
            options.mode = Mode::HugeJpeg;
        } else if (a == QLatin1String("--panoramas")) {
            options.mode = Mode::Panoramas;
        } else if (number && value > 0) {
            options.copies = value;
            options.copiesGiven = true;
        } else if (const BatchFunction* function = batchFunction(a)) {
            options.functions.push_back(function);
        } else {
            return std::nullopt;
        }
    }
    if (options.mode != Mode::Table && options.functions.size() > 1)
        return std::nullopt;
    if (options.mode != Mode::Table && options.functions.empty())
        options.functions.push_back(
            batchFunction(options.mode == Mode::Panoramas ? QStringLiteral("rotation10") : QStringLiteral("resize")));
    if (options.functions.empty())
        for (const BatchFunction& function : batchFunctions())
            options.functions.push_back(&function);
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    // The measured step: the window, in a process of its own.
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0) {
        // As the program itself starts.
        korv::platform::reusePictureMemory();
        QApplication app(argc, argv);
        return runButtonStep(app.arguments().mid(1));
    }
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments().mid(1));
    if (!options) {
        std::fprintf(stderr, "Usage: bench_batch [--repeat R] [copies] [function...]\n"
                             "       bench_batch [--repeat R] --growth N [function]\n"
                             "       bench_batch --damaged [function]\n"
                             "       bench_batch [--repeat R] --large [function]\n"
                             "       bench_batch [--repeat R] --huge-jpeg\n"
                             "       bench_batch [--repeat R] --panoramas [N] [function]\n"
                             "       (--budget MB before any: the window's memory budget)\n");
        return 1;
    }
    BenchSetting setting{QCoreApplication::applicationFilePath(), benchPhoto(), {}, options->repeat,
                         options->budgetMegabytes};
    if (!QFile::exists(setting.photo)) {
        std::fprintf(stderr, "No photo at %s: run bench/prepare-photos first.\n", qPrintable(setting.photo));
        return 1;
    }
    QTemporaryDir work;
    setting.work = work.path();
    bool good = false;
    switch (options->mode) {
    case Mode::Table:
        good = printTable(setting, options->copies, options->functions);
        break;
    case Mode::Growth:
        good = printGrowth(setting, options->copies, *options->functions.front());
        break;
    case Mode::Damaged:
        good = printDamagedRun(setting, *options->functions.front());
        break;
    case Mode::Large:
        good = printLargeRun(setting, *options->functions.front());
        break;
    case Mode::HugeJpeg:
        good = printHugeJpegRun(setting);
        break;
    case Mode::Panoramas:
        good = printPanoramaRun(setting, *options->functions.front(), options->copiesGiven ? options->copies : 3);
        break;
    }
    return good ? 0 : 1;
}
