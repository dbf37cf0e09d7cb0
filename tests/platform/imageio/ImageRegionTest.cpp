#include "platform/imageio/ImageSource.h"
#include "platform/imageio/PixelConversion.h"
#include "platform/imageio/Resample.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using korv::platform::Image;
using korv::platform::ImageSource;

namespace {

bool samePicture(const Image& a, const Image& b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    if (a.width() != b.width() || a.height() != b.height() || a.pointWidth() != b.pointWidth()
        || a.pointHeight() != b.pointHeight() || a.iccProfile() != b.iccProfile())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// A part of the upright photo decoded alone is the part cut from the whole decode turned
// upright afterwards, for every orientation the photo can be stored with and for rectangles
// that reach past its edges.
TEST(ImageRegionTest, RegionIsThePartCutFromTheWholePicture)
{
    QTemporaryDir folder;
    const QRect areas[] = {{0, 0, 1, 1},     {37, 21, 120, 80}, {-30, -20, 100, 70}, {250, 150, 200, 200},
                           {0, 0, 400, 300}, {299, 5, 1, 290},  {-5, -5, 500, 500}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(orientation));
        korv::test::makeCameraJpeg(path, 400, 300, orientation);
        const ImageSource source(path);
        ASSERT_TRUE(source.isValid());
        const Image upright = korv::platform::applyOrientation(source.createImage(), orientation);
        for (const QRect& area : areas) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << " area " << area.x() << "," << area.y()
                                            << " " << area.width() << "x" << area.height());
            EXPECT_TRUE(samePicture(source.createRegion(area), korv::platform::cropped(upright, area)));
        }
    }
}

// Moving the pixels as they are decoded gives the picture decoded as stored and moved
// afterwards, for photos with and without alpha and every move.
TEST(ImageRegionTest, PicturesMovedWhileDecodedEqualThoseMovedAfterwards)
{
    QTemporaryDir folder;
    const QString jpeg = folder.filePath(QStringLiteral("photo.jpg"));
    korv::test::makeCameraJpeg(jpeg, 301, 200, 6);
    // Noise with every alpha, on odd sides and more rows than one decoded strip.
    QImage noise(97, 131, QImage::Format_ARGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgba((x * 37) % 256, (y * 91) % 256, (x * y) % 256, (x + 3 * y) % 256));
    const QString png = folder.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(noise.save(png));
    for (const QString& path : {jpeg, png}) {
        const ImageSource source(path);
        ASSERT_TRUE(source.isValid());
        const Image stored = source.createImage();
        EXPECT_TRUE(samePicture(source.createImage(ImageSource::Orientation::Upright),
                                korv::platform::applyOrientation(stored, source.orientation())));
        for (int move = 1; move <= 8; ++move) {
            SCOPED_TRACE(testing::Message() << qPrintable(path) << " move " << move);
            EXPECT_TRUE(samePicture(source.createMovedImage(move), korv::platform::applyOrientation(stored, move)));
        }
    }
}

TEST(ImageRegionTest, RegionOffThePictureOrOfADamagedFileIsNull)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    korv::test::makeCameraJpeg(path, 400, 300);
    EXPECT_TRUE(ImageSource(path).createRegion(QRect(400, 0, 10, 10)).isNull());
    // Cut short after its first rows: the rows of the region are there, the rest is not.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() * 2 / 3);
    file.close();
    const ImageSource damaged(path);
    EXPECT_TRUE(damaged.createImage().isNull());
    EXPECT_TRUE(damaged.createRegion(QRect(0, 0, 40, 20)).isNull());
}

}  // namespace
