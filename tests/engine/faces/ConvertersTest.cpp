/*
 * Checks QVColorConversions on a photo read from a path. convertColorTo applies one of effects 0
 * to 11, and enhanceColorTo applies one of adjustments 0 to 10 with a value. Each writes its
 * result to the output folder text joined with the source's file name, in the type the extension's
 * spelling picks, answers OK or Failed, and leaves the picture it built in outputImage. The
 * fixture makes a red-to-blue PNG in one temporary folder and writes into another, so sources and
 * outputs never mix. hApplyGaussianBlur only builds the picture and records its filter name.
 */
#include "engine/QVColorConversions.h"
#include "support/Fixtures.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

class ConvertersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The out folder must exist before any write. Its path ends in a slash because the engine
        // joins folder and name exactly as they stand.
        ASSERT_TRUE(QDir().mkpath(out()));
        // Opaque colour steps, so every effect changes something.
        convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:red-blue"),
                 src(QStringLiteral("photo.png"))});
    }

    QString src(const QString& name) const { return sources.filePath(name); }
    QString out() const { return destination.path() + QStringLiteral("/out/"); }
    QStringList written(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The bytes stay PNG under whatever name is given, so the output type can only come from the
    // name.
    QString copyAs(const QString& name)
    {
        QFile::copy(src(QStringLiteral("photo.png")), src(name));
        return src(name);
    }

    QTemporaryDir sources;
    QTemporaryDir destination;
    QVColorConversions engine;
};

TEST_F(ConvertersTest, EveryEffectAndAdjustmentWritesTheSourcesNameAndType)
{
    // Effects 0 to 11 must each write photo.png and change its bytes.
    for (int choice = 0; choice <= 11; ++choice) {
        const QString folder = out() + QStringLiteral("effect%1/").arg(choice);
        QDir().mkpath(folder);
        EXPECT_EQ(engine.convertColorTo(src(QStringLiteral("photo.png")), folder, QString::number(choice)),
                  QStringLiteral("OK"))
            << choice;
        EXPECT_EQ(written(folder), QStringList{QStringLiteral("photo.png")}) << choice;
        EXPECT_NE(sha256(folder + QStringLiteral("photo.png")), sha256(src(QStringLiteral("photo.png")))) << choice;
    }
    // Indexed by adjustment number: 0.2 for adjustment 0, and 8 for each of the three
    // pixellations, 4, 5 and 6.
    const float values[] = {0.2f, 1.0f, 0.5f, 1.5f, 8, 8, 8, 0, 0, 0, 0};
    for (int choice = 0; choice <= 10; ++choice) {
        const QString folder = out() + QStringLiteral("adjust%1/").arg(choice);
        QDir().mkpath(folder);
        EXPECT_EQ(engine.enhanceColorTo(src(QStringLiteral("photo.png")), folder, QString::number(choice),
                                        values[choice]),
                  QStringLiteral("OK"))
            << choice;
        EXPECT_EQ(written(folder), QStringList{QStringLiteral("photo.png")}) << choice;
    }
    // The two inversions are one effect, and the three pixellations one adjustment.
    EXPECT_EQ(sha256(out() + QStringLiteral("effect6/photo.png")),
              sha256(out() + QStringLiteral("effect11/photo.png")));
    EXPECT_EQ(sha256(out() + QStringLiteral("adjust4/photo.png")), sha256(out() + QStringLiteral("adjust5/photo.png")));
    EXPECT_EQ(sha256(out() + QStringLiteral("adjust4/photo.png")), sha256(out() + QStringLiteral("adjust6/photo.png")));
    // Noir is grey; brightness 0.2 lightens.
    const QStringList noir = pixelAt(out() + QStringLiteral("effect0/photo.png"), 10, 10).split(',');
    EXPECT_EQ(noir.value(0), noir.value(1));
    EXPECT_EQ(noir.value(1), noir.value(2));
    // Brightness 0.2 must lift the second channel by more than 30.
    EXPECT_GT(pixelAt(out() + QStringLiteral("adjust0/photo.png"), 10, 10).split(',').value(1).toInt(),
              pixelAt(src(QStringLiteral("photo.png")), 10, 10).split(',').value(1).toInt() + 30);
}

// Five spellings are accepted, each in all lower or all upper case. gif, bmp and the mixed-case
// Jpg fail, whatever PNG bytes lie inside.
TEST_F(ConvertersTest, TypeFollowsTheExtensionsSpelling)
{
    struct Case {
        const char* name;
        const char* result;
        const char* format;
    };
    const Case cases[] = {
        {"a.jpeg", "OK", "JPEG"}, {"b.JPG", "OK", "JPEG"}, {"c.tif", "OK", "TIFF"},  {"d.TIFF", "OK", "TIFF"},
        {"e.PNG", "OK", "PNG"},   {"f.gif", "Failed", ""}, {"g.Jpg", "Failed", ""}, {"h.bmp", "Failed", ""},
    };
    for (const Case& c : cases) {
        const QString source = copyAs(QString::fromLatin1(c.name));
        EXPECT_EQ(engine.convertColorTo(source, out(), QStringLiteral("1")), QString::fromLatin1(c.result)) << c.name;
        // Both converters write the same name, so the second call overwrites the first.
        EXPECT_EQ(engine.enhanceColorTo(source, out(), QStringLiteral("1"), 0.5f), QString::fromLatin1(c.result))
            << c.name;
        const QString written = out() + QLatin1String(c.name);
        EXPECT_EQ(QFile::exists(written), *c.format != '\0') << c.name;
        if (*c.format) {
            EXPECT_EQ(identify(written, QStringLiteral("%m")), QString::fromLatin1(c.format)) << c.name;
        }
    }
    // JPEG output is written at full quality.
    EXPECT_EQ(identify(out() + QStringLiteral("a.jpeg"), QStringLiteral("%Q")), QStringLiteral("100"));
}

TEST_F(ConvertersTest, NothingWrittenIsNeverOK)
{
    const QString photo = src(QStringLiteral("photo.png"));
    EXPECT_EQ(engine.convertColorTo(photo, out(), QStringLiteral("0")), QStringLiteral("OK"));
    QFile::remove(out() + QStringLiteral("photo.png"));
    // An unknown choice builds nothing, and the last call's effect does not stand in for it.
    for (const char* choice : {"12", "-1", "", " 1", "01"}) {
        EXPECT_EQ(engine.convertColorTo(photo, out(), QString::fromLatin1(choice)), QStringLiteral("Failed")) << choice;
        // Each failed call clears outputImage, so the picture from the choice 0 call above cannot
        // be written in its place.
        EXPECT_TRUE(engine.outputImage.isNull()) << choice;
    }
    // 11 is past the last adjustment, which is 10.
    for (const char* choice : {"11", "-1", "", " 1", "01"})
        EXPECT_EQ(engine.enhanceColorTo(photo, out(), QString::fromLatin1(choice), 1.0f), QStringLiteral("Failed"))
            << choice;
    QFile junk(src(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a photo");
    junk.close();
    EXPECT_EQ(engine.convertColorTo(src(QStringLiteral("junk.png")), out(), QStringLiteral("0")),
              QStringLiteral("Failed"));
    EXPECT_EQ(engine.enhanceColorTo(src(QStringLiteral("missing.png")), out(), QStringLiteral("0"), 0.1f),
              QStringLiteral("Failed"));
    // The unreadable and missing sources fail before anything is written.
    EXPECT_TRUE(written(out()).isEmpty());

    // Only a failed write logs, and just once, naming the file URL.
    LogCapture log;
    EXPECT_EQ(engine.convertColorTo(photo, out() + QStringLiteral("missing/"), QStringLiteral("0")),
              QStringLiteral("Failed"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Failed to write image to file://")));
}

TEST_F(ConvertersTest, FolderTextAndNameAreJoinedAsTheyStand)
{
    // With no slash after plain, the output is plainphoto.png beside the folder, not inside it.
    const QString folder = destination.path() + QStringLiteral("/plain");
    EXPECT_EQ(engine.convertColorTo(src(QStringLiteral("photo.png")), folder, QStringLiteral("6")),
              QStringLiteral("OK"));
    EXPECT_TRUE(QFile::exists(destination.path() + QStringLiteral("/plainphoto.png")));
}

TEST_F(ConvertersTest, TurnedPhotoIsWrittenUpright)
{
    makeCameraJpeg(src(QStringLiteral("turned.jpg")), 400, 300, 6);
    EXPECT_EQ(engine.convertColorTo(src(QStringLiteral("turned.jpg")), out(), QStringLiteral("5")),
              QStringLiteral("OK"));
    const QString file = out() + QStringLiteral("turned.jpg");
    // 400 × 300 stored at orientation 6 comes out as 300 × 400.
    EXPECT_EQ(identify(file, QStringLiteral("%wx%h")), QStringLiteral("300x400"));
    // No camera metadata travels, and nothing says the picture is turned.
    const QJsonObject tags = exiftoolRead(file);
    // toInt(1) treats a missing tag as 1, so both a dropped and a reset orientation pass.
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(1), 1);
    EXPECT_TRUE(tags.value(QStringLiteral("EXIF:Make")).isUndefined());
}

TEST_F(ConvertersTest, GaussianBlurBuildsThePictureAndWritesNothing)
{
    // The folder argument is not used: nothing is written, and only outputImage and filter are
    // set.
    EXPECT_EQ(engine.hApplyGaussianBlur(src(QStringLiteral("photo.png")), QStringLiteral("ignored"), 4.0f),
              QStringLiteral("OK"));
    EXPECT_FALSE(engine.outputImage.isNull());
    EXPECT_EQ(engine.filter, QStringLiteral("CIGaussianBlur"));
    EXPECT_EQ(engine.hApplyGaussianBlur(src(QStringLiteral("missing.png")), QString(), 4.0f),
              QStringLiteral("Failed"));
    // A missing source leaves outputImage null instead of keeping the previous blur.
    EXPECT_TRUE(engine.outputImage.isNull());
    EXPECT_EQ(written(sources.path()), QStringList{QStringLiteral("photo.png")});
    EXPECT_TRUE(written(out()).isEmpty());
}

}  // namespace
