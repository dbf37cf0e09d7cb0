/*
 * Checks how the engine writes colour-overlay variants and borders. addOverlayColor takes a source
 * path, an output folder ending in a slash and a type number, reads its fill from the ColorWell
 * set on the engine, and answers OK, Failed or Not Supported. The cases cover the type each number
 * picks, the refusal to replace the source, a source type with no writer, and sources that cannot
 * be read. addBorderToImage works on an Image in memory and is checked pixel by pixel at the edges
 * of its border.
 */
#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/ui/ColorWell.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;
using korv::platform::Image;

TEST(VariantsTest, OverlayColourWritesTheChosenTypeAndNeverTheSource)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("photo.jpg"));
    // The photo is stored on its side at 40 × 30, so every output is expected upright at 30 × 40.
    makeCameraJpeg(source, 40, 30, 6);
    const QString out = dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    QDir().mkpath(out);
    korv::platform::ColorWell well;
    well.setColor(Qt::red);
    QVImageHandling engine;
    // The engine reads the overlay colour through this raw pointer, so the well must outlive every
    // call made below.
    engine.cwImageBackgroundColor = &well;

    // Number 2 writes a GIF named after the source.
    EXPECT_EQ(engine.addOverlayColor(source, out, 0, {}, QStringLiteral("2")), QStringLiteral("OK"));
    EXPECT_EQ(identify(out + QStringLiteral("photo.gif"), QStringLiteral("%m %w %h")), QStringLiteral("GIF 30 40"));
    EXPECT_EQ(engine.addOverlayColor(source, out, 0, {}, QStringLiteral("0")), QStringLiteral("OK"));
    // Number 7 keeps the source's own type, so the result lands in out as photo.jpg.
    EXPECT_EQ(engine.addOverlayColor(source, out, 0, {}, QStringLiteral("7")), QStringLiteral("OK"));
    EXPECT_EQ(identify(out + QStringLiteral("photo.jpg"), QStringLiteral("%w %h")), QStringLiteral("30 40"));

    // Its own type into its own folder would replace the photo: refused, photo untouched.
    const QString before = sha256(source);
    EXPECT_EQ(engine.addOverlayColor(source, dir.path() + QLatin1Char('/'), 0, {}, QStringLiteral("7")),
              QStringLiteral("Failed"));
    EXPECT_EQ(sha256(source), before);

    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QFile(pdf).open(QIODevice::WriteOnly);
    // A PDF is answered Not Supported even though the file is empty, while the missing PNG below
    // only Fails.
    EXPECT_EQ(engine.addOverlayColor(pdf, out, 0, {}, QStringLiteral("9")), QStringLiteral("Not Supported"));
    EXPECT_EQ(engine.addOverlayColor(dir.filePath(QStringLiteral("none.png")), out, 0, {}, QStringLiteral("0")),
              QStringLiteral("Failed"));
}

TEST(VariantsTest, OverlayColourInAnOwnTypeOutsideItsTableFailsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    QDir().mkpath(out);
    korv::platform::ColorWell well;
    well.setColor(Qt::red);
    QVImageHandling engine;
    engine.cwImageBackgroundColor = &well;
    // A 40 × 30 picture of one opaque colour, written below in two types the program can read.
    Image picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.scanLine(y)[x] = korv::platform::packARGB(255, 0, 128, 255);
    using Format = korv::platform::ImageDestination::Format;
    // A photo the program reads, in a type the underlay has no writer for.
    const QString heic = dir.filePath(QStringLiteral("photo.heic"));
    ASSERT_TRUE(korv::platform::ImageDestination(heic, Format::Heic).write(picture));
    EXPECT_EQ(engine.addOverlayColor(heic, out, 0, {}, QStringLiteral("7")), QStringLiteral("Failed"));
    // Listing all entries, hidden ones included, means no stray file, folder or temporary entry
    // may be left by the failed write.
    EXPECT_TRUE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The same photo in a type of the table is written.
    EXPECT_EQ(engine.addOverlayColor(heic, out, 0, {}, QStringLiteral("1")), QStringLiteral("OK"));
    EXPECT_EQ(identify(out + QStringLiteral("photo.tiff"), QStringLiteral("%m %w %h")), QStringLiteral("TIFF 40 30"));
    // A JPEG 2000 photo kept in its own type is written as JPEG 2000.
    const QString jp2 = dir.filePath(QStringLiteral("photo.jp2"));
    ASSERT_TRUE(korv::platform::ImageDestination(jp2, Format::Jpeg2000).write(picture));
    EXPECT_EQ(engine.addOverlayColor(jp2, out, 0, {}, QStringLiteral("7")), QStringLiteral("OK"));
    EXPECT_EQ(identify(out + QStringLiteral("photo.jp2"), QStringLiteral("%m %w %h")), QStringLiteral("JP2 40 30"));
}

// A 400 × 300 picture of one opaque colour, framed by 10 pixels on each side.
TEST(VariantsTest, BorderAddsTenWhitePixelsAllRound)
{
    Image picture(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture.scanLine(y)[x] = korv::platform::packARGB(255, 0, 0, 255);
    QVImageHandling engine;
    const Image framed = engine.addBorderToImage(picture);
    ASSERT_EQ(framed.width(), 420);
    ASSERT_EQ(framed.height(), 320);
    // (5,5) lies in the white band. (10,10) and (409,309) are the picture's first and last pixels,
    // at 10 + 0 and 10 + 399 across, 10 + 299 down. (410,310) is white again.
    EXPECT_EQ(framed.pixel(5, 5), korv::platform::packARGB(255, 255, 255, 255));
    EXPECT_EQ(framed.pixel(10, 10), korv::platform::packARGB(255, 0, 0, 255));
    EXPECT_EQ(framed.pixel(409, 309), korv::platform::packARGB(255, 0, 0, 255));
    EXPECT_EQ(framed.pixel(410, 310), korv::platform::packARGB(255, 255, 255, 255));
    // A null Image gives back a null Image, not a 20 × 20 frame.
    EXPECT_TRUE(engine.addBorderToImage(Image()).isNull());
}
