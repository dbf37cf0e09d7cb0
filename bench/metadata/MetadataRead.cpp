// The metadata read of one photo (MetadataCodec::read, as the list, the preview and the panel read
// it) in a process of its own, beside `exiftool -j` on the same file in the same run: wall time and
// the process's peak memory. The photos are made in a temporary folder: a layered TIFF of about
// 100 MB (Photoshop's layers in tag 37724, orientation 6, IPTC and XMP), and crafted TIFFs whose
// 256 directories share one list of strips (of 291 KB and of 4 MB), a HEIC on its side with a free
// box of 200 MB, and a JPEG 2000 on its side with another program's box of 70 MB (both boxes holes
// in the file). Each --reader is the same program built against another version of the sources,
// run on the same files.
// Usage: bench_metadata_read [--reader NAME=PROGRAM]...
//        bench_metadata_read --read FILE   (reads one file and prints what it found)
#include "bench/support/BenchSupport.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/MetadataCodec.h"
#include "tests/support/CraftedFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using korv::bench::Run;
using korv::bench::runTool;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The crafted TIFF whose 256 directories share one list of `strips` strips.
bool makeSharedStrips(const QString& path, quint32 strips)
{
    return writeFile(path, korv::test::sharedStripsTiff(strips));
}

// A 1000 × 800 photo on its side with a title, keywords and an XMP title, and 100 MB of layers.
bool makeLayered(const QString& folder, const QString& path)
{
    const QString layers = folder + QStringLiteral("/layers.bin");
    QByteArray bytes = korv::test::incompressibleBytes(100 * 1000 * 1000);
    if (!writeFile(layers, bytes))
        return false;
    bytes.clear();
    const bool made =
        runTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("1000x800"),
                                            QStringLiteral("plasma:fractal"), path}).succeeded
        && runTool(QStringLiteral("exiftool"),
                   {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-EXIF:Orientation#=6"),
                    QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                    QStringLiteral("-XMP-dc:Title=Quay"), QStringLiteral("-ImageSourceData<=") + layers, path})
               .succeeded;
    QFile::remove(layers);
    return made;
}

// A 1000 × 800 photo on its side with an XMP title, as a HEIC or a JPEG 2000, and after the
// picture a box of `type` of `size` bytes.
bool makeWithBox(const QString& folder, const QString& path, const QByteArray& type, qint64 size)
{
    const QString source = folder + QStringLiteral("/source.png");
    const bool heic = path.endsWith(QLatin1String(".heic"));
    return runTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("1000x800"),
                                              QStringLiteral("plasma:fractal"), heic ? source : path}).succeeded
        && (!heic || runTool(QStringLiteral("heif-enc"), {source, QStringLiteral("-o"), path}).succeeded)
        && runTool(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                QStringLiteral("-EXIF:Orientation#=6"),
                                                QStringLiteral("-XMP-dc:Title=Quay"), path}).succeeded
        && korv::test::appendHoleBox(path, type, size);
}

int readOne(const QString& path)
{
    korv::platform::ImageProperties properties;
    korv::platform::MetadataCodec::read(path, properties);
    std::printf("orientation %d, IPTC title \"%s\", XMP %lld bytes\n", properties.orientation(),
                qPrintable(properties.groupValue(korv::platform::ImageProperties::kIPTC, QStringLiteral("ObjectName"))
                               .toString()),
                static_cast<long long>(properties.rawXmp().size()));
    return 0;
}

void row(const QString& reader, const Run& run, const QByteArray& output)
{
    std::printf("  %-10s %7.2f s %9.1f MB  %s%s\n", qPrintable(reader), run.seconds, run.peakKilobytes / 1024.0,
                run.succeeded ? "" : "(failed) ", output.trimmed().left(120).constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--read"))
        return readOne(arguments.at(1));

    std::vector<std::pair<QString, QString>> readers{{QStringLiteral("this"), app.applicationFilePath()}};
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) != QLatin1String("--reader") || !arguments.at(i + 1).contains(QLatin1Char('='))) {
            std::fprintf(stderr, "usage: bench_metadata_read [--reader NAME=PROGRAM]...\n");
            return 2;
        }
        const QString reader = arguments.at(i + 1);
        readers.emplace_back(reader.section(QLatin1Char('='), 0, 0), reader.section(QLatin1Char('='), 1));
    }

    QTemporaryDir folder;
    const QString layered = folder.filePath(QStringLiteral("layered.tif"));
    const QString crafted = folder.filePath(QStringLiteral("shared-strips.tif"));
    const QString craftedLarge = folder.filePath(QStringLiteral("shared-strips-4mb.tif"));
    const QString heic = folder.filePath(QStringLiteral("free-space.heic"));
    const QString jpeg2000 = folder.filePath(QStringLiteral("other-box.jp2"));
    if (!makeLayered(folder.path(), layered) || !makeSharedStrips(crafted, 36000)
        || !makeSharedStrips(craftedLarge, 500000) || !makeWithBox(folder.path(), heic, "free", 200 * 1000 * 1000)
        || !makeWithBox(folder.path(), jpeg2000, "uuid", 70 * 1000 * 1000)) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    for (const QString& path : {layered, crafted, craftedLarge, heic, jpeg2000}) {
        std::printf("%s, %.1f MB:\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1e6);
        for (const auto& [name, program] : readers) {
            QByteArray output;
            const Run run = runTool(program, {QStringLiteral("--read"), path}, &output);
            row(name, run, output);
        }
        QByteArray output;
        const Run run = runTool(QStringLiteral("exiftool"),
                                {QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Orientation"),
                                 QStringLiteral("-IPTC:ObjectName"), path},
                                &output);
        row(QStringLiteral("exiftool"), run, output.replace('\n', ' '));
    }
    return 0;
}
