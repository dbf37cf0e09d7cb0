#include "TwinFonts.h"

#include <QDir>
#include <QFile>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <gtest/gtest.h>

namespace korv::test {
namespace {

const QString kSource = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QStringList kFoundries{QStringLiteral("alpha"), QStringLiteral("beta")};

QString fontsFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/fonts"); }
QString fontFile(const QString& foundry) { return fontsFolder() + QStringLiteral("/twin-%1.ttf").arg(foundry); }

// The private configuration names each copy's family and foundry as fontconfig scans it.
void writeConfiguration()
{
    QString matches;
    for (const QString& foundry : kFoundries)
        matches += QStringLiteral("<match target=\"scan\"><test name=\"file\"><string>%1</string></test>"
                                  "<edit name=\"family\" mode=\"assign_replace\"><string>%2</string></edit>"
                                  "<edit name=\"foundry\" mode=\"assign_replace\"><string>%3</string></edit></match>")
                       .arg(fontFile(foundry), TwinFonts::kFamily, foundry);
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/fontconfig");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile conf(folder + QStringLiteral("/fonts.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>%1"
                              "</fontconfig>")
                   .arg(matches)
                   .toUtf8());
}

void reload()
{
    ASSERT_TRUE(FcInitReinitialize());
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
}

}  // namespace

void TwinFonts::install()
{
    writeConfiguration();
    ASSERT_TRUE(QDir().mkpath(fontsFolder()));
    for (const QString& foundry : kFoundries)
        ASSERT_TRUE(QFile::copy(kSource, fontFile(foundry)));
    reload();
}

void TwinFonts::remove()
{
    for (const QString& foundry : kFoundries)
        ASSERT_TRUE(QFile::remove(fontFile(foundry)));
    reload();
}

}  // namespace korv::test
