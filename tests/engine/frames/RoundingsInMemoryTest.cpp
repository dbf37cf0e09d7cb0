/*
 * Tests the rounded-rectangle, circle and ellipse functions, first on images held in memory and
 * then on files. The in-memory tests build a Call, whose defaults are a rounded rectangle with a
 * white background and a red band 10 wide, and pass it through round() to the inside or outside
 * variant. They then probe single pixels and compare them with source(x, y), so each probe shows
 * both the colour and where the photo landed. The file tests write their inputs into one temporary
 * folder in SetUp, run roundCornersOfImageN or the light-box variant into a second folder, and
 * read the written files back. Each TEST gets fresh fixtures and folders.
 */
#include "DrawingProbe.h"

#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace korv::test;
using namespace korv::test::drawing;
using korv::platform::Image;

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const Rgba kRedPixel{255, 0, 0, 255};
const Rgba kWhitePixel{255, 255, 255, 255};
const Rgba kClear{0, 0, 0, 0};

// The colour of the positions picture at (x, y).
Rgba source(int x, int y)
{
    // Positions 256 apart share a colour: (399, 150) gives 143, 150, 64, the same as (143, 150).
    return {x % 256, y % 256, 64, 255};
}

// Compares the whole buffers, row padding included, so a true result means byte-for-byte equality.
// Used where a setting is meant to leave the result unchanged.
bool samePixels(const Image& a, const Image& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    return std::memcmp(a.constBits(), b.constBits(), size_t(a.stride()) * size_t(a.height())) == 0;
}

// Opacity is a string because the engine functions take it as text.
struct Call {
    int shape = 0;
    int radius = 30;
    int backgroundSwitch = 1;
    int borderSwitch = 1;
    int borderWidth = 10;
    bool outside = false;
    int borderPosition = 0;
    QString opacity = QStringLiteral("100");
    int gradientSwitch = 0;
    int angle = 0;
};

class RoundingsInMemoryTest : public ::testing::Test {
protected:
    // Both variants get the same white background and red border, which is why the probes can
    // expect kWhitePixel and kRedPixel.
    Image round(const Image& picture, const Call& c)
    {
        QVImageHandling engine;
        return c.outside
            ? engine.peeRoundCornersOfImageOutside(picture, c.shape, c.radius, c.backgroundSwitch, kWhite,
                                                   c.borderSwitch, kRed, c.borderPosition, c.borderWidth, c.opacity,
                                                   c.gradientSwitch, c.angle)
            : engine.peeRoundCornersOfImage(picture, c.shape, c.radius, c.backgroundSwitch, kWhite, c.borderSwitch,
                                            kRed, c.borderPosition, c.borderWidth, c.opacity, c.gradientSwitch,
                                            c.angle);
    }

    // Three orientations, so the circle tests can check that the shorter side sets the size.
    const Image landscape = Image::fromQImage(positionsPicture(400, 300));
    const Image portrait = Image::fromQImage(positionsPicture(300, 400));
    const Image square = Image::fromQImage(positionsPicture(300, 300));
};

TEST_F(RoundingsInMemoryTest, RoundedRectangleInsideAndOutside)
{
    // Drawing inside keeps the picture's own size in both pixels and points.
    const Image inside = round(landscape, Call{});
    ASSERT_EQ(inside.width(), 400);
    ASSERT_EQ(inside.height(), 300);
    EXPECT_DOUBLE_EQ(inside.pointWidth(), 400);
    // (0, 0) and (3, 3) lie outside the radius-30 outline and get the background, (5, 150) and
    // (12, 12) lie in the band, and (20, 150) is past the band and keeps the photo.
    const struct {
        int x, y;
        Rgba colour;
    } insideProbes[] = {
        {0, 0, kWhitePixel}, {3, 3, kWhitePixel}, {5, 150, kRedPixel}, {12, 12, kRedPixel},
        {20, 150, source(20, 150)}, {200, 295, kRedPixel}, {396, 296, kWhitePixel},
    };
    for (const auto& p : insideProbes)
        EXPECT_TRUE(isNear(rgbaAt(inside, p.x, p.y), p.colour, 3)) << p.x << "," << p.y << " " << rgbaAt(inside, p.x, p.y);

    Call outside;
    outside.outside = true;
    const Image around = round(landscape, outside);
    // Outside adds the border width on each side: 400 + 2 × 10 = 420 and 300 + 2 × 10 = 320.
    ASSERT_EQ(around.width(), 420);
    ASSERT_EQ(around.height(), 320);
    EXPECT_TRUE(isNear(rgbaAt(around, 0, 0), kWhitePixel));
    EXPECT_TRUE(isNear(rgbaAt(around, 5, 160), kRedPixel));
    // The picture keeps its own size and lies just inside the band.
    for (const auto& [x, y] : {std::pair{50, 50}, {210, 160}, {399, 150}, {200, 299}, {50, 2}})
        EXPECT_TRUE(isNear(rgbaAt(around, x + 10, y + 10), source(x, y), 1)) << x << "," << y;
}

TEST_F(RoundingsInMemoryTest, CirclesShowTheMiddleOfThePicture)
{
    // The circle's side is the picture's shorter side, 300. The outside circle with a band adds 20
    // to make 320, and with the border off it stays at 300. The centre pixel is always the
    // picture's middle.
    const struct {
        const Image* picture;
        bool outside;
        int borderSwitch;
        int side;
        Rgba centre;
    } cases[] = {
        {&landscape, false, 1, 300, source(200, 150)}, {&portrait, false, 1, 300, source(150, 200)},
        {&square, false, 1, 300, source(150, 150)},    {&landscape, true, 1, 320, source(200, 150)},
        {&portrait, true, 0, 300, source(150, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture->width() << "x" << c.picture->height() << " outside "
                                        << c.outside);
        Call call;
        call.shape = 1;
        call.outside = c.outside;
        call.borderSwitch = c.borderSwitch;
        const Image circle = round(*c.picture, call);
        ASSERT_EQ(circle.width(), c.side);
        ASSERT_EQ(circle.height(), c.side);
        EXPECT_TRUE(isNear(rgbaAt(circle, c.side / 2, c.side / 2), c.centre, 1));
        EXPECT_TRUE(isNear(rgbaAt(circle, 2, 2), kWhitePixel));
    }
    // The outside circle's band lies around the inner circle of the picture's shorter side.
    Call call;
    call.shape = 1;
    call.outside = true;
    const Image circle = round(landscape, call);
    // The outside circle over the landscape starts 50 pixels into the photo, so (160, 12) maps to
    // 160 − 10 + 50 = 200 and 12 − 10 = 2 in the photo.
    EXPECT_TRUE(isNear(rgbaAt(circle, 160, 4), kRedPixel));
    EXPECT_TRUE(isNear(rgbaAt(circle, 160, 12), source(200, 2), 1));
}

TEST_F(RoundingsInMemoryTest, SwitchesCountOnlyWhenExactlyOne)
{
    // Background switch 0 leaves the corners clear. The values 2 and −1 must give exactly the same
    // pixels, so only 1 turns the background on.
    Call off;
    off.backgroundSwitch = 0;
    const Image clear = round(landscape, off);
    EXPECT_TRUE(isNear(rgbaAt(clear, 0, 0), kClear));
    for (int value : {2, -1}) {
        Call c = off;
        c.backgroundSwitch = value;
        EXPECT_TRUE(samePixels(round(landscape, c), clear)) << value;
    }

    // No band: border off whatever its width, or on with width 0.
    Call noBorder;
    noBorder.borderSwitch = 0;
    noBorder.borderWidth = 25;
    const Image plain = round(landscape, noBorder);
    EXPECT_TRUE(isNear(rgbaAt(plain, 5, 150), source(5, 150), 1));
    // Outside without a band adds nothing, whether the border is switched off, has width 0, or has
    // a switch other than 1.
    for (const auto& [borderSwitch, width] : {std::pair{0, 25}, {1, 0}, {2, 10}, {-1, 10}}) {
        Call c;
        c.borderSwitch = borderSwitch;
        c.borderWidth = width;
        c.outside = true;
        const Image result = round(landscape, c);
        EXPECT_EQ(result.width(), 400) << borderSwitch << " " << width;
        EXPECT_EQ(result.height(), 300);
    }
}

TEST_F(RoundingsInMemoryTest, ShapesAndIgnoredSettings)
{
    Call ellipse;
    ellipse.shape = 2;
    const Image reference = round(landscape, ellipse);
    EXPECT_TRUE(isNear(rgbaAt(reference, 2, 150), kRedPixel));
    EXPECT_TRUE(isNear(rgbaAt(reference, 20, 20), kWhitePixel));
    // Shapes 7 and −1 draw the same pixels as the ellipse, shape 2.
    for (int shape : {7, -1}) {
        Call c = ellipse;
        c.shape = shape;
        EXPECT_TRUE(samePixels(round(landscape, c), reference)) << shape;
    }

    // Opacity, gradient, angle and border position leave these two functions' output unchanged,
    // both inside and outside.
    Call plain;
    Call ignored;
    ignored.opacity = QStringLiteral("40");
    ignored.gradientSwitch = 1;
    ignored.angle = 2;
    ignored.borderPosition = 1;
    EXPECT_TRUE(samePixels(round(landscape, plain), round(landscape, ignored)));
    plain.outside = ignored.outside = true;
    plain.borderPosition = 2;
    EXPECT_TRUE(samePixels(round(landscape, plain), round(landscape, ignored)));

    // A null picture gives a null result rather than a drawn one.
    EXPECT_TRUE(round(Image(), Call{}).isNull());
}

class RoundedFilesTest : public ::testing::Test {
protected:
    // Three inputs: the positions picture, a camera JPEG stored 120 × 80, and a text file given a
    // picture's name for the failure test.
    void SetUp() override
    {
        positionsPicture(400, 300).save(in.filePath(QStringLiteral("wide.png")));
        makeCameraJpeg(in.filePath(QStringLiteral("camera.jpg")), 120, 80, 6);
        QFile text(in.filePath(QStringLiteral("notes.png")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }
    QString input(const char* name) const { return in.filePath(QString::fromLatin1(name)); }
    QString output(const char* name) const { return out.filePath(QString::fromLatin1(name)); }
    // The trailing slash matters because the engine joins the folder text to the file name as it
    // stands.
    QString folder() const { return out.path() + QLatin1Char('/'); }
    // Hidden files are listed too, so any stray file in the output folder counts as written.
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir in;
    QTemporaryDir out;
    QVImageHandling engine;
};

TEST_F(RoundedFilesTest, CircleAtTheLeftEndAndTransparencyElsewhere)
{
    // Radius 0, shape "1", format "0": the circle spans the shorter side at the left, centred at
    // (150, 150) with radius 150, so (350, 150) and the corner (5, 5) come out transparent.
    ASSERT_EQ(engine.roundCornersOfImageN(input("wide.png"), folder(), 0, QStringLiteral("1"), QStringLiteral("0")),
              QStringLiteral("OK"));
    const QString file = output("wide.png");
    EXPECT_EQ(identify(file, QStringLiteral("%w %h")), QStringLiteral("400 300"));
    EXPECT_EQ(rgbaAt(file, 150, 150), source(150, 150));
    EXPECT_EQ(rgbaAt(file, 350, 150).a, 0);
    EXPECT_EQ(rgbaAt(file, 5, 5).a, 0);

    // The border width comes from the panel and narrows the outline.
    QLineEdit borderWidth(QStringLiteral("20"));
    // The engine reads the border width from this field, and the field must outlive the call that
    // follows.
    engine.tfBorderWidth = &borderWidth;
    // Shape "0" with format "1" writes a TIFF. The 20-wide border makes (10, 150) transparent
    // while (30, 150) keeps the photo.
    ASSERT_EQ(engine.roundCornersOfImageN(input("wide.png"), folder(), 30, QStringLiteral("0"), QStringLiteral("1")),
              QStringLiteral("OK"));
    const QString tiff = output("wide.tiff");
    EXPECT_EQ(rgbaAt(tiff, 10, 150).a, 0);
    EXPECT_EQ(rgbaAt(tiff, 30, 150), source(30, 150));
}

TEST_F(RoundedFilesTest, FormatsAndNames)
{
    const struct {
        const char* format;
        bool lightBox;
        const char* name;
        const char* type;
    } cases[] = {
        {"0", false, "wide.png", "PNG"},   {"1", false, "wide.tiff", "TIFF"}, {"2", false, "wide.gif", "GIF"},
        {"5", false, "wide.jpeg", "JPEG"}, {"png", true, "wide.png", "PNG"},  {"tiff", true, "wide.tiff", "TIFF"},
        {"gif", true, "wide.gif", "GIF"},  {"PNG", true, "wide.jpeg", "JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << (c.lightBox ? " lightbox" : ""));
        const QString format = QString::fromLatin1(c.format);
        const QString result = c.lightBox
            ? engine.roundCornersOfLightBoxImageN(input("wide.png"), folder(), 20, QStringLiteral("0"), format, 0,
                                                  QColor(Qt::white))
            : engine.roundCornersOfImageN(input("wide.png"), folder(), 20, QStringLiteral("0"), format);
        ASSERT_EQ(result, QStringLiteral("OK"));
        EXPECT_EQ(identify(output(c.name), QStringLiteral("%m")), QLatin1String(c.type));
        // Each output is removed so the next case reads only its own file.
        QFile::remove(output(c.name));
    }
    // The folder text is joined to the name as it stands.
    ASSERT_EQ(engine.roundCornersOfImageN(input("wide.png"), out.path(), 0, QStringLiteral("0"), QStringLiteral("0")),
              QStringLiteral("OK"));
    EXPECT_TRUE(QFile::exists(out.path() + QStringLiteral("wide.png")));
    QFile::remove(out.path() + QStringLiteral("wide.png"));
}

TEST_F(RoundedFilesTest, LightBoxFillsAroundTheOutline)
{
    const QColor green(0, 255, 0);
    // Band 10 in green: everything outside the circle, including (350, 150), is filled rather than
    // left transparent.
    ASSERT_EQ(engine.roundCornersOfLightBoxImageN(input("wide.png"), folder(), 0, QStringLiteral("1"),
                                                  QStringLiteral("png"), 10, green),
              QStringLiteral("OK"));
    const QString file = output("wide.png");
    EXPECT_EQ(rgbaAt(file, 5, 150), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(rgbaAt(file, 150, 150), source(150, 150));
    EXPECT_EQ(rgbaAt(file, 350, 150), (Rgba{0, 255, 0, 255}));

    // Any other shape is the ellipse, drawn and written.
    ASSERT_EQ(engine.roundCornersOfLightBoxImageN(input("wide.png"), folder(), 0, QStringLiteral("2"),
                                                  QStringLiteral("png"), 0, green),
              QStringLiteral("OK"));
    EXPECT_EQ(rgbaAt(file, 3, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(rgbaAt(file, 200, 150), source(200, 150));
    EXPECT_EQ(rgbaAt(file, 2, 150), source(2, 150));
}

TEST_F(RoundedFilesTest, PhotosComeOutUpright)
{
    // The camera photo stored 120 × 80 is expected to come out 80 × 120.
    ASSERT_EQ(engine.roundCornersOfImageN(input("camera.jpg"), folder(), 10, QStringLiteral("0"), QStringLiteral("0")),
              QStringLiteral("OK"));
    EXPECT_EQ(identify(output("camera.png"), QStringLiteral("%w %h")), QStringLiteral("80 120"));
    const Rgba topLeft = rgbaAt(output("camera.png"), 25, 30);
    EXPECT_TRUE(topLeft.b > 200 && topLeft.r < 60) << topLeft;
}

TEST_F(RoundedFilesTest, FailuresWriteNothing)
{
    // An unreadable input, a missing input and a folder that does not exist each return "Failed"
    // and write no file.
    EXPECT_EQ(engine.roundCornersOfImageN(input("notes.png"), folder(), 10, QStringLiteral("0"), QStringLiteral("0")),
              QStringLiteral("Failed"));
    EXPECT_EQ(engine.roundCornersOfLightBoxImageN(input("missing.png"), folder(), 10, QStringLiteral("0"),
                                                  QStringLiteral("png"), 0, QColor(Qt::white)),
              QStringLiteral("Failed"));
    EXPECT_EQ(engine.roundCornersOfImageN(input("wide.png"), QStringLiteral("/nonexistent-folder/"), 10,
                                          QStringLiteral("0"), QStringLiteral("0")),
              QStringLiteral("Failed"));
    EXPECT_TRUE(written().isEmpty());

    // The result never replaces the photo it came from.
    const QString before = sha256(input("wide.png"));
    // Writing into the input's own folder under the same name is refused, and the hash check
    // proves the source is untouched.
    EXPECT_EQ(engine.roundCornersOfImageN(input("wide.png"), in.path() + QLatin1Char('/'), 10, QStringLiteral("1"),
                                          QStringLiteral("0")),
              QStringLiteral("Failed"));
    EXPECT_EQ(sha256(input("wide.png")), before);
}

}  // namespace
