#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Thumbnailer.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace korv::platform;
using namespace korv::test;

namespace {

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult colourNear(const Image& image, int x, int y, const Rgb& expected, int tolerance = 12)
{
    const auto p = image.pixel(x, y);
    if (std::abs(redOf(p) - expected.r) <= tolerance && std::abs(greenOf(p) - expected.g) <= tolerance
        && std::abs(blueOf(p) - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << "," << y << ") got (" << redOf(p) << "," << greenOf(p)
                                         << "," << blueOf(p) << ") expected (" << expected.r << "," << expected.g
                                         << "," << expected.b << ")";
}

// Where the bar of AReducedDecodeLinesUpWithTheWholePhoto is in row y: the darkness-weighted mean
// column around it.
double barCentre(const Image& image, int y)
{
    double sum = 0;
    double weighted = 0;
    // The bar from column 1100 to 1160 of 1331, and a few pixels either side.
    const int from = image.width() * 1080 / 1331;
    const int to = image.width() * 1180 / 1331;
    for (int x = from; x <= to; ++x) {
        const double dark = 255 - greenOf(image.pixel(x, y));
        sum += dark;
        weighted += dark * x;
    }
    return sum > 0 ? weighted / sum : -1;
}

// The picture made is what libvips makes, within rounding: a small mean and no large difference.
::testing::AssertionResult madeAsLibvipsMakesIt(const Image& made, const Image& expected)
{
    if (made.width() != expected.width() || made.height() != expected.height())
        return ::testing::AssertionFailure() << "made " << made.width() << " x " << made.height() << ", libvips "
                                             << expected.width() << " x " << expected.height();
    long total = 0;
    int largest = 0;
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x) {
            const auto a = made.pixel(x, y);
            const auto b = expected.pixel(x, y);
            for (const int d : {redOf(a) - redOf(b), greenOf(a) - greenOf(b), blueOf(a) - blueOf(b)}) {
                total += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    const double mean = double(total) / (3.0 * made.width() * made.height());
    if (mean <= 0.5 && largest <= 4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "mean difference " << mean << ", largest " << largest;
}

// What `vips thumbnail` makes of a file at exactly width × height, as it is stored.
Image libvipsThumbnail(const QString& path, int width, int height, const QString& into)
{
    const ToolResult made = runTool(QStringLiteral("vips"),
                                    {QStringLiteral("thumbnail"), path, into, QString::number(width),
                                     QStringLiteral("--height"), QString::number(height), QStringLiteral("--size"),
                                     QStringLiteral("force"), QStringLiteral("--no-rotate")});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return ImageSource(into).createImage();
}

class ThumbnailerTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    // Red top left, lime top right, blue bottom left, yellow bottom right.
    QString quadrants(const QString& name, int width, int height)
    {
        const QString path = file(name);
        const QString half = QStringLiteral("%1x%2").arg(width / 2).arg(height / 2);
        convert({QStringLiteral("-size"), half, QStringLiteral("("), QStringLiteral("xc:red"), QStringLiteral("xc:lime"),
                 QStringLiteral("+append"), QStringLiteral(")"), QStringLiteral("("), QStringLiteral("xc:blue"),
                 QStringLiteral("xc:yellow"), QStringLiteral("+append"), QStringLiteral(")"), QStringLiteral("-append"),
                 path});
        return path;
    }
    QTemporaryDir dir;
};

// A 27-megapixel PNG stored on its side: the picture comes out upright at exactly the asked
// size, and no picture anywhere near the photo's size is ever made on the way.
TEST_F(ThumbnailerTest, ALargePhotoIsReducedUprightWithoutAFullSizePicture)
{
    const QString path = quadrants(QStringLiteral("large.png"), 6000, 4500);
    exiftoolWrite(path, {QStringLiteral("-Orientation#=6")});
    const ImageSource source(path);
    ASSERT_TRUE(source.isValid());
    ASSERT_EQ(source.orientation(), 6);

    Image::resetLargestPixelCount();
    const Image small = scaledPicture(source, 70, 94);
    EXPECT_LE(Image::largestPixelCount(), 70 * 94);
    ASSERT_EQ(small.width(), 70);
    ASSERT_EQ(small.height(), 94);
    // Turned upright, the stored bottom-left quadrant (blue) is at the top left.
    EXPECT_TRUE(colourNear(small, 5, 5, {0, 0, 255}));
    EXPECT_TRUE(colourNear(small, 64, 5, {255, 0, 0}));
    EXPECT_TRUE(colourNear(small, 5, 88, {255, 255, 0}));
    EXPECT_TRUE(colourNear(small, 64, 88, {0, 255, 0}));

    Image::resetLargestPixelCount();
    const Image fitted = fittedPicture(source, QSize(300, 300));
    EXPECT_LE(Image::largestPixelCount(), 225 * 300);
    EXPECT_EQ(fitted.width(), 225);
    EXPECT_EQ(fitted.height(), 300);
}

TEST_F(ThumbnailerTest, EveryFormatReducesToTheAskedSize)
{
    const QString base = file(QStringLiteral("base.png"));
    convert({QStringLiteral("-size"), QStringLiteral("480x320"), QStringLiteral("xc:#C86432"),
             QStringLiteral("PNG24:") + base});
    ASSERT_EQ(runTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95"), base, QStringLiteral("-o"),
                                                    file(QStringLiteral("photo.heic"))})
                  .exitCode,
              0);
    const struct {
        const char* name;
        QStringList options;
        Rgb colour;
    } cases[] = {
        {"rgb.jpg", {}, {200, 100, 50}},
        {"progressive.jpg", {QStringLiteral("-interlace"), QStringLiteral("JPEG")}, {200, 100, 50}},
        {"grey.jpg", {QStringLiteral("-colorspace"), QStringLiteral("Gray")}, {118, 118, 118}},
        {"palette.png", {QStringLiteral("-type"), QStringLiteral("Palette")}, {200, 100, 50}},
        {"interlaced.png", {QStringLiteral("-interlace"), QStringLiteral("PNG")}, {200, 100, 50}},
        {"greyalpha.png", {QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-alpha"),
                           QStringLiteral("on"), QStringLiteral("-type"), QStringLiteral("GrayscaleAlpha")},
         {118, 118, 118}},
        {"rgba.png", {QStringLiteral("-alpha"), QStringLiteral("on")}, {200, 100, 50}},
        {"deep.png", {QStringLiteral("-depth"), QStringLiteral("16")}, {200, 100, 50}},
        {"deep.tiff", {QStringLiteral("-depth"), QStringLiteral("16")}, {200, 100, 50}},
        {"photo.gif", {}, {200, 100, 50}},
        {"photo.bmp", {}, {200, 100, 50}},
        {"photo.webp", {QStringLiteral("-quality"), QStringLiteral("95")}, {200, 100, 50}},
        {"photo.jp2", {}, {200, 100, 50}},
    };
    for (const auto& c : cases)
        convert(QStringList{base} + c.options + QStringList{file(QString::fromLatin1(c.name))});
    convert({base, QStringLiteral("-colorspace"), QStringLiteral("CMYK"), file(QStringLiteral("cmyk.jpg"))});

    auto check = [&](const QString& name, const Rgb& colour, int tolerance) {
        SCOPED_TRACE(name.toStdString());
        const ImageSource source(file(name));
        ASSERT_TRUE(source.isValid()) << source.errorString().toStdString();
        const Image small = scaledPicture(source, 48, 32);
        ASSERT_EQ(small.width(), 48);
        ASSERT_EQ(small.height(), 32);
        EXPECT_TRUE(colourNear(small, 24, 16, colour, tolerance));
        EXPECT_EQ(alphaOf(small.pixel(24, 16)), 255);
    };
    for (const auto& c : cases)
        check(QString::fromLatin1(c.name), c.colour, 12);
    check(QStringLiteral("photo.heic"), {200, 100, 50}, 12);
    // CMYK without a profile of its own goes through a generic press profile: only the hue
    // is comparable.
    check(QStringLiteral("cmyk.jpg"), {200, 110, 60}, 25);
}

// JPEG photos take a path of their own; what comes out is what vipsthumbnail makes of them,
// whatever the reduced decode, the ratio, the colour model or the orientation.
TEST_F(ThumbnailerTest, AJpegComesOutAsLibvipsThumbnailMakesIt)
{
    const QString rgb = file(QStringLiteral("detail.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("1200x800"), QStringLiteral("-seed"), QStringLiteral("7"),
             QStringLiteral("plasma:fractal"), QStringLiteral("-quality"), QStringLiteral("92"), rgb});
    const QString grey = file(QStringLiteral("grey.jpg"));
    convert({rgb, QStringLiteral("-colorspace"), QStringLiteral("Gray"), grey});
    const QString turned = file(QStringLiteral("turned.jpg"));
    QFile::copy(rgb, turned);
    exiftoolWrite(turned, {QStringLiteral("-Orientation#=6")});
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"detail.jpg", 600, 400}, {"detail.jpg", 300, 200}, {"detail.jpg", 150, 100},
                 {"detail.jpg", 75, 50},   {"detail.jpg", 1000, 500}, {"detail.jpg", 1200, 800},
                 {"detail.jpg", 599, 401}, {"grey.jpg", 300, 200},    {"turned.jpg", 200, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " to " << c.width << " x " << c.height);
        const QString name = QString::fromLatin1(c.name);
        const QString expectedFile = file(QStringLiteral("expected-%1x%2-%3.png").arg(c.width).arg(c.height).arg(name));
        ASSERT_EQ(runTool(QStringLiteral("vips"), {QStringLiteral("thumbnail"), file(name), expectedFile,
                                                   QString::number(c.width), QStringLiteral("--height"),
                                                   QString::number(c.height), QStringLiteral("--size"),
                                                   QStringLiteral("force")})
                      .exitCode,
                  0);
        const Image expected = ImageSource(expectedFile).createImage();
        const Image made = scaledPicture(ImageSource(file(name)), c.width, c.height);
        ASSERT_EQ(made.width(), c.width);
        ASSERT_EQ(made.height(), c.height);
        EXPECT_TRUE(madeAsLibvipsMakesIt(made, expected));
    }
}

// Every other format is decoded by its own loader, called by name, at the reduced size libvips'
// thumbnail would start from (a WebP at the size asked, a HEIF's stored thumbnail, a level of a
// pyramid, a CMYK JPEG at a fraction), and comes out as libvips' thumbnail of the file makes it.
TEST_F(ThumbnailerTest, EveryOtherFormatComesOutAsLibvipsThumbnailMakesIt)
{
    const QString base = file(QStringLiteral("detail.png"));
    convert({QStringLiteral("-size"), QStringLiteral("1200x800"), QStringLiteral("-seed"), QStringLiteral("7"),
             QStringLiteral("plasma:fractal"), base});
    const QString heic = file(QStringLiteral("thumbnailed.heic"));
    ASSERT_EQ(runTool(QStringLiteral("heif-enc"), {QStringLiteral("-t"), QStringLiteral("400"), base,
                                                    QStringLiteral("-o"), heic})
                  .exitCode,
              0);
    QStringList photos{base, heic};
    convert({base, QStringLiteral("-colorspace"), QStringLiteral("CMYK"), file(QStringLiteral("cmyk.jpg"))});
    photos << file(QStringLiteral("cmyk.jpg"));
    for (const char* name : {"lzw.tif[compression=lzw]", "pages.tif[tile,pyramid,compression=lzw]",
                             "subifds.tif[tile,pyramid,subifd,compression=lzw]", "photo.jp2", "photo.webp[Q=95]",
                             "photo.gif"}) {
        const QString target = file(QString::fromLatin1(name));
        vips({QStringLiteral("copy"), base, target});
        photos << target.section(QLatin1Char('['), 0, 0);
    }
    // The last is exactly the size of the HEIF's stored thumbnail: that too is reduced from the
    // photo, as libvips' thumbnail reduces it.
    const QSize sizes[] = {{300, 200}, {70, 50}, {400, 266}};
    for (const QString& path : photos)
        for (const QSize& size : sizes) {
            SCOPED_TRACE(testing::Message() << path.toStdString() << " to " << size.width() << " x " << size.height());
            const ImageSource source(path);
            ASSERT_TRUE(source.isValid()) << source.errorString().toStdString();
            const QString expectedFile = file(QStringLiteral("expected-%1.png").arg(size.width()));
            EXPECT_TRUE(madeAsLibvipsMakesIt(scaledPicture(source, size.width(), size.height()),
                                             libvipsThumbnail(path, size.width(), size.height(), expectedFile)));
        }
}

// A reduced decode of a side no shrink divides drops the last partial pixel (1331 at 1/4 is 332
// pixels for 332.75). Reduced from it, the picture still lines up with the photo: a black bar
// near the far edge comes out where libvips' Lanczos 3 puts it from the whole photo, not a sixth
// to a third of a pixel to the right as when the reduction was scaled by the decoded size.
TEST_F(ThumbnailerTest, AReducedDecodeLinesUpWithTheWholePhoto)
{
    const QString bar = file(QStringLiteral("bar.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("1331x749"), QStringLiteral("xc:white"), QStringLiteral("-fill"),
             QStringLiteral("black"), QStringLiteral("-draw"), QStringLiteral("rectangle 1100,0 1160,748"),
             QStringLiteral("-quality"), QStringLiteral("95"), bar});
    const ImageSource source(bar);
    ASSERT_TRUE(source.isValid());
    const struct {
        int width, height;
    } sizes[] = {{160, 90}, {150, 84}, {83, 47}, {300, 169}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << "to " << size.width << " x " << size.height);
        ASSERT_GT(source.shrinkFactorForResample(size.width, size.height), 1);
        const QString referenceFile = file(QStringLiteral("reference-%1.png").arg(size.width));
        ASSERT_EQ(runTool(QStringLiteral("vips"),
                          {QStringLiteral("resize"), bar, referenceFile, QString::number(size.width / 1331.0, 'g', 17),
                           QStringLiteral("--vscale"), QString::number(size.height / 749.0, 'g', 17),
                           QStringLiteral("--kernel"), QStringLiteral("lanczos3"), QStringLiteral("--gap"),
                           QStringLiteral("0")})
                      .exitCode,
                  0);
        const Image expected = ImageSource(referenceFile).createImage();
        const Image made = scaledPicture(source, size.width, size.height);
        ASSERT_EQ(made.width(), size.width);
        ASSERT_EQ(made.height(), size.height);
        EXPECT_NEAR(barCentre(made, size.height / 2), barCentre(expected, size.height / 2), 0.05);
    }
}

TEST_F(ThumbnailerTest, TranslucentPixelsComeOutPremultiplied)
{
    const QString path = file(QStringLiteral("half.png"));
    convert({QStringLiteral("-size"), QStringLiteral("200x100"), QStringLiteral("xc:rgba(255,0,0,0.5)"), path});
    const Image small = scaledPicture(ImageSource(path), 20, 10);
    ASSERT_FALSE(small.isNull());
    const auto p = small.pixel(10, 5);
    EXPECT_NEAR(alphaOf(p), 128, 2);
    EXPECT_NEAR(redOf(p), 128, 2);
    EXPECT_EQ(greenOf(p), 0);
}

TEST_F(ThumbnailerTest, NothingIsMadeOfWhatCannotBeRead)
{
    const QString whole = quadrants(QStringLiteral("whole.png"), 400, 300);
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile truncated(file(QStringLiteral("truncated.png")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(bytes.left(bytes.size() / 2));
    truncated.close();
    QFile text(file(QStringLiteral("text.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a photo\n");
    text.close();

    const ImageSource cut(file(QStringLiteral("truncated.png")));
    ASSERT_TRUE(cut.isValid());
    EXPECT_TRUE(scaledPicture(cut, 40, 30).isNull());
    EXPECT_TRUE(scaledPicture(ImageSource(file(QStringLiteral("text.png"))), 40, 30).isNull());
    EXPECT_TRUE(scaledPicture(ImageSource(file(QStringLiteral("missing.png"))), 40, 30).isNull());

    const ImageSource good(whole);
    EXPECT_TRUE(scaledPicture(good, 0, 30).isNull());
    EXPECT_TRUE(scaledPicture(good, 40, -1).isNull());
    EXPECT_TRUE(scaledPicture(good, 100000, 100000).isNull());
    // Never enlarged: a box larger than the photo gives the photo's own size.
    const Image fitted = fittedPicture(good, QSize(1000, 1000));
    EXPECT_EQ(fitted.width(), 400);
    EXPECT_EQ(fitted.height(), 300);
}

// Bytes between a JPEG's segments (16 zero bytes after its first) change neither what the
// reduced picture is nor how its decode counts: a baseline photo streams its rows, a progressive
// one holds its whole picture, each as it does without them.
TEST_F(ThumbnailerTest, StrayBytesInAJpegsHeaderChangeNeitherThePictureNorItsCost)
{
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QString plain = file(QStringLiteral("plain.jpg"));
        convert({quadrants(QStringLiteral("source.png"), 2000, 1500), QStringLiteral("-interlace"),
                 progressive ? QStringLiteral("JPEG") : QStringLiteral("None"), plain});
        exiftoolWrite(plain, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-IPTC:ObjectName=Harbour")});
        QFile in(plain);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray jpeg = in.readAll();
        const qsizetype second = 4 + ((qsizetype(uchar(jpeg[4])) << 8) | uchar(jpeg[5]));
        ASSERT_EQ(uchar(jpeg[second]), 0xFF);
        jpeg.insert(second, QByteArray(16, '\0'));
        const QString stray = file(QStringLiteral("stray.jpg"));
        QFile out(stray);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg);
        out.close();

        const ImageSource withStray(stray);
        const ImageSource without(plain);
        ASSERT_TRUE(withStray.isValid());
        const qint64 cost = scaledPictureWorkingBytes(withStray, 200, 150);
        EXPECT_EQ(cost, scaledPictureWorkingBytes(without, 200, 150));
        const qint64 wholePicture = qint64(2000) * 1500 * 4;
        EXPECT_EQ(cost > wholePicture, progressive);
        const Image made = scaledPicture(withStray, 200, 150);
        const Image expected = scaledPicture(without, 200, 150);
        ASSERT_FALSE(made.isNull());
        EXPECT_TRUE(made.toQImage() == expected.toQImage());
    }
}

}  // namespace
