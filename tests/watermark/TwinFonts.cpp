#include "TwinFonts.h"

#include "app/PhotoWorkers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korv::test {
namespace {

const QString kSource = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QStringList kFoundries{QStringLiteral("alpha"), QStringLiteral("beta")};

QString configurationFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/fontconfig/fonts.conf");
}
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
    ASSERT_TRUE(QDir().mkpath(QFileInfo(configurationFile()).path()));
    QFile conf(configurationFile());
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>%1"
                              "</fontconfig>")
                   .arg(matches)
                   .toUtf8());
}

void forgetFonts() { pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default())); }

// Pango keeps a font map a thread, and the batch's worker threads outlive a test: each of them
// is handed one task that makes its map read the fonts again. A task holds its thread until all
// have run, and the next is handed over only once the last has started, so that every task
// finds a thread of its own.
void reloadOnWorkers()
{
    PhotoWorkers& workers = PhotoWorkers::shared();
    workers.prepare();
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    bool release = false;
    PhotoWorkers::Tasks tasks;
    for (int i = 0; i < PhotoWorkers::workerCount(); ++i) {
        tasks.start([&] {
            forgetFonts();
            std::unique_lock<std::mutex> held(lock);
            ++started;
            changed.notify_all();
            changed.wait(held, [&] { return release; });
        });
        std::unique_lock<std::mutex> held(lock);
        if (!changed.wait_for(held, std::chrono::seconds(10), [&] { return started == i + 1; }))
            break;
    }
    {
        const std::lock_guard<std::mutex> held(lock);
        release = true;
    }
    changed.notify_all();
    tasks.wait();
}

void reload()
{
    ASSERT_TRUE(FcInitReinitialize());
    forgetFonts();
    reloadOnWorkers();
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

void TwinFonts::uninstall()
{
    for (const QString& foundry : kFoundries)
        QFile::remove(fontFile(foundry));
    QFile::remove(configurationFile());
    reload();
}

}  // namespace korv::test
