// A title written in place (MetadataWriter::write, as the metadata function writes it) into one
// photo in a process of its own, beside `exiftool -overwrite_original` writing the same title into
// a copy of the same file: wall time and the process's peak memory. The photos are made in a
// temporary folder: a layered TIFF of about 100 MB (Photoshop's layers in tag 37724, orientation 6,
// IPTC and XMP), and a damaged TIFF of 48 KB whose strip byte counts name gigabytes, which is
// refused. Each writer is given a copy of its own. Each --writer is the same program built
// against another version of the sources, run on the same files.
// Usage: bench_metadata_write [--writer NAME=PROGRAM]...
//        bench_metadata_write --write FILE   (writes the title into one file and says how it went)
#include "bench/support/BenchSupport.h"
#include "platform/imageio/MetadataWriter.h"
#include "tests/support/CraftedFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using korv::bench::Run;
using korv::bench::runTool;

namespace {

const QString kTitle = QStringLiteral("Elephants");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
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

int writeOne(const QString& path)
{
    korv::platform::MetadataChanges changes;
    changes.iptc = {{QStringLiteral("ObjectName"), {kTitle}}};
    QString error;
    if (korv::platform::MetadataWriter::write(path, changes, &error)) {
        std::printf("written\n");
        return 0;
    }
    std::printf("refused: %s\n", qPrintable(error));
    return 1;
}

void row(const QString& writer, const Run& run, const QByteArray& output)
{
    std::printf("  %-10s %7.2f s %9.1f MB  %s\n", qPrintable(writer), run.seconds, run.peakKilobytes / 1024.0,
                output.trimmed().left(140).constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--write"))
        return writeOne(arguments.at(1));

    std::vector<std::pair<QString, QString>> writers{{QStringLiteral("this"), app.applicationFilePath()}};
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) != QLatin1String("--writer") || !arguments.at(i + 1).contains(QLatin1Char('='))) {
            std::fprintf(stderr, "usage: bench_metadata_write [--writer NAME=PROGRAM]...\n");
            return 2;
        }
        const QString writer = arguments.at(i + 1);
        writers.emplace_back(writer.section(QLatin1Char('='), 0, 0), writer.section(QLatin1Char('='), 1));
    }

    QTemporaryDir folder;
    const QString layered = folder.filePath(QStringLiteral("layered.tif"));
    const QString damaged = folder.filePath(QStringLiteral("damaged-strips.tif"));
    if (!makeLayered(folder.path(), layered) || !writeFile(damaged, korv::test::stripsPastItsEndTiff(3000000000u))) {
        std::fprintf(stderr, "the photos could not be made\n");
        return 1;
    }
    const QString copy = folder.filePath(QStringLiteral("copy.tif"));
    for (const QString& path : {layered, damaged}) {
        std::printf("%s, %.1f MB:\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1e6);
        for (const auto& [name, program] : writers) {
            QFile::remove(copy);
            QFile::copy(path, copy);
            QByteArray output;
            const Run run = runTool(program, {QStringLiteral("--write"), copy}, &output);
            row(name, run, output);
        }
        QFile::remove(copy);
        QFile::copy(path, copy);
        QByteArray output;
        const Run run = runTool(QStringLiteral("exiftool"),
                                {QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:ObjectName=") + kTitle, copy},
                                &output);
        row(QStringLiteral("exiftool"), run, output.replace('\n', ' '));
    }
    return 0;
}
