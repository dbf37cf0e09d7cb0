/*
 * Builds the two large PNGs with a chain of vips commands run through runTool, each step reading
 * the previous step's scratch .v file in folder. The chain is noise, then 8-bit, then three equal
 * bands, saved; then those bands scaled to the 16-bit range, cast, tagged rgb16, and saved. The &&
 * chain stops at the first failing command, and every scratch file is removed whether or not it
 * got through.
 */
#include "bench/support/LargePngs.h"

#include "bench/support/BenchSupport.h"

#include <QFile>

namespace korv::bench {

bool makeLargePngs(const QString& folder, const QString& eightBit, const QString& sixteenBit)
{
    const QString noise = folder + QStringLiteral("/noise.v");
    const QString grey = folder + QStringLiteral("/grey.v");
    const QString rgb = folder + QStringLiteral("/rgb.v");
    const QString wide = folder + QStringLiteral("/wide.v");
    const QString deep = folder + QStringLiteral("/deep.v");
    const QString tagged = folder + QStringLiteral("/tagged.v");
    const QString side = QString::number(kLargeSide);
    auto vips = [](const QStringList& arguments) {
        return runTool(QStringLiteral("/usr/bin/vips"), arguments).succeeded;
    };
    const QString compression = QStringLiteral("--compression");
    const bool made =
        vips({QStringLiteral("gaussnoise"), noise, side, side, QStringLiteral("--mean"), QStringLiteral("128"),
              QStringLiteral("--sigma"), QStringLiteral("40")})
        && vips({QStringLiteral("cast"), noise, grey, QStringLiteral("uchar")})
        && vips({QStringLiteral("bandjoin"), QStringList{grey, grey, grey}.join(QLatin1Char(' ')), rgb})
        && vips({QStringLiteral("pngsave"), rgb, eightBit, compression, QStringLiteral("1")})
        && vips({QStringLiteral("linear"), rgb, wide, QStringLiteral("257"), QStringLiteral("0")})
        && vips({QStringLiteral("cast"), wide, deep, QStringLiteral("ushort")})
        // Tagged as 16-bit RGB, or the saver would narrow it to 8 bits.
        && vips({QStringLiteral("copy"), deep, tagged, QStringLiteral("--interpretation"), QStringLiteral("rgb16")})
        && vips({QStringLiteral("pngsave"), tagged, sixteenBit, compression, QStringLiteral("1")});
    // Removed on failure too; removing a file that was never made just returns false.
    for (const QString& file : {noise, grey, rgb, wide, deep, tagged})
        QFile::remove(file);
    return made;
}

}  // namespace korv::bench
