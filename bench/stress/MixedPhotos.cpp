#include "bench/stress/MixedPhotos.h"

#include "bench/support/BenchSupport.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstdio>

namespace korv::bench {
namespace {

struct Kind {
    const char* name;
    int width;
    int height;
    // The target libvips writes the noise to, "%1" the path without extension.
    const char* target;
};

const Kind kKinds[] = {
    {"baseline.jpg", 1600, 1200, "%1.jpg[Q=85]"},
    {"progressive.jpg", 1200, 900, "%1.jpg[Q=85,interlace]"},
    {"plain.png", 800, 600, "%1.png"},
    // vips 8.14 crashes writing 8-bit pixels as an interlaced 16-bit PNG.
    {"deep.png", 640, 480, "%1.png[bitdepth=16]"},
    {"interlaced.png", 640, 480, "%1.png[interlace]"},
    {"palette.png", 800, 600, "%1.png[palette]"},
    {"lzw.tif", 1000, 750, "%1.tif[compression=lzw]"},
    {"frame.gif", 640, 480, "%1.gif"},
    {"lossy.webp", 1200, 900, "%1.webp[Q=80]"},
    {"camera.heic", 1024, 768, "%1.heic[Q=60]"},
};

// The vips command runs its vector code without the serialised compiles the program has, and
// can crash on liborc's race as the program could: it runs without vector code here.
bool vips(const QStringList& arguments)
{
    return runTool(QStringLiteral("/usr/bin/vips"), arguments, nullptr, {QStringLiteral("VIPS_NOVECTOR=1")}).succeeded;
}

// Noise smoothed a little, so that encoders meet content rather than a flat field.
bool makeKind(const QString& folder, const Kind& kind, QString* made)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("source-") + QString::fromLatin1(kind.name).section('.', 0, 0));
    const QString noise = stem + QStringLiteral(".v");
    const QString smooth = stem + QStringLiteral("-smooth.v");
    const QString bytes = stem + QStringLiteral("-bytes.v");
    const bool ok = vips({QStringLiteral("gaussnoise"), noise, QString::number(kind.width), QString::number(kind.height),
                          QStringLiteral("--sigma"), QStringLiteral("60"), QStringLiteral("--mean"), QStringLiteral("128")})
        && vips({QStringLiteral("gaussblur"), noise, smooth, QStringLiteral("1.2")})
        && vips({QStringLiteral("cast"), smooth, bytes, QStringLiteral("uchar")})
        && vips({QStringLiteral("bandjoin"), QStringLiteral("%1 %1 %1").arg(bytes), noise})
        && vips({QStringLiteral("copy"), noise, QString::fromLatin1(kind.target).arg(stem)});
    QFile::remove(smooth);
    QFile::remove(bytes);
    QFile::remove(noise);
    *made = stem + QLatin1Char('.') + QString::fromLatin1(kind.name).section('.', 1);
    return ok;
}

}  // namespace

bool makeMixedPhotos(const QString& folder, int count)
{
    const QString sourceFolder = QDir(folder).filePath(QStringLiteral("sources"));
    QDir().mkpath(sourceFolder);
    QStringList sources;
    for (const Kind& kind : kKinds) {
        QString made;
        if (!makeKind(sourceFolder, kind, &made)) {
            std::fprintf(stderr, "vips could not make %s\n", kind.name);
            return false;
        }
        sources << made;
    }
    const QDir photos(folder);
    for (int i = 0; i < count; ++i) {
        const QString& source = sources.at(i % sources.size());
        const QString name = QStringLiteral("photo%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(source.section('.', -1));
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(photos.filePath(name)).constData()) != 0)
            return false;
    }
    return true;
}

}  // namespace korv::bench
