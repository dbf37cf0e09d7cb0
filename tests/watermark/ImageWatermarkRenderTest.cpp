// The image watermark on one photo: the scale texts, the resolution stage, the two arrangements,
// the refusals and the effects as the composed photo shows them.
#include "support/CommaLocale.h"
#include "support/Fixtures.h"
#include "support/PixelProbe.h"
#include "watermark/ImageWatermarkCanvas.h"
#include "watermark/ImageWatermarkSettings.h"
#include "watermark/QVWatermark.h"

#include "engine/BatchCallArguments.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "services/BatchRun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::Image;
using korv::platform::ImageSource;
using korv::platform::Rect;
using korv::test::pixelUp;
using korv::test::Rgba;
using Outcome = ImageWatermarkCanvas::Outcome;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGrey{128, 128, 128, 255};

// Left half red, right half blue: shows a half turn.
Image redBlue(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return Image::fromQImage(picture);
}

class ImageWatermarkRender : public ::testing::Test {
protected:
    // A flat grey photo saved as PNG at a resolution (dots per inch).
    QString photo(int width, int height, double dpi = 72, QColor colour = QColor(128, 128, 128))
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(colour);
        picture.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        picture.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        const QString path = folder.filePath(QStringLiteral("photo%1.png").arg(++count));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    static ImageWatermarkSettings settings(const Image& watermark)
    {
        ImageWatermarkSettings s;
        s.path = QStringLiteral("/watermark.png");
        s.watermark = watermark;
        s.position = 6;
        return s;
    }
    static Image render(const QString& photoPath, const ImageWatermarkSettings& s)
    {
        const ImageWatermarkCanvas result = QVWatermark().hRenderImageWatermark(photoPath, s);
        EXPECT_EQ(result.outcome, Outcome::Composed);
        return result.canvas;
    }
    // The bounding box of the pixels that differ from the photo's grey.
    static Rect marked(const Image& canvas)
    {
        int left = canvas.width(), bottom = canvas.height(), right = -1, top = -1;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (!korv::test::near(pixelUp(canvas, x, y), kGrey, 2)) {
                    left = std::min(left, x), right = std::max(right, x);
                    bottom = std::min(bottom, y), top = std::max(top, y);
                }
        return right < 0 ? Rect{} : Rect{double(left), double(bottom), double(right - left + 1), double(top - bottom + 1)};
    }

    QTemporaryDir folder;
    int count = 0;
};

}  // namespace

TEST(ImageWatermarkValues, OpacityFractions)
{
    for (const auto& [t, fraction] : {std::pair{0, 1.0}, {-5, 0.1}, {150, 1.0}, {40, 0.4}, {100, 1.0}, {1, 0.01}})
        EXPECT_DOUBLE_EQ(imageWatermarkFraction(t), fraction) << t;
}

TEST(ImageWatermarkValues, ScaleFactorTextsByRow)
{
    struct Case {
        int p, row, Wp, Hp, Ww, Hw;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 4000, 3000, 1000, 500, "0.000000"},
        {0, 1, 4000, 3000, 1000, 500, "0.000000"},
        {0, 2, 4000, 3000, 1000, 500, "0.000000"},
        {0, 3, 4000, 3000, 1000, 500, "0.000000"},
        {50, 0, 4000, 3000, 1000, 500, "0.500000"},
        {50, 1, 4000, 3000, 1000, 500, "2.000000"},
        {10, 2, 4000, 3000, 1000, 500, "0.600000"},
        {10000, 0, 4000, 3000, 1000, 500, "100.000000"},
        {-50, 0, 4000, 3000, 1000, 500, "-0.500000"},
        {50, 3, 4000, 3000, 1000, 500, "1000000.000000"},
        {50, -1, 4000, 3000, 1000, 500, "1000000.000000"},
    };
    const auto check = [&](const char* where) {
        for (const Case& c : cases)
            EXPECT_EQ(imageScaleFactorText(c.p, c.row, c.Wp, c.Hp, c.Ww, c.Hw), QLatin1String(c.text))
                << where << ": p " << c.p << " row " << c.row;
    };
    check("C locale");
    const korv::test::CommaLocale comma;
    if (!comma.problem().isEmpty())
        GTEST_SKIP() << "no comma-decimal locale: " << comma.problem().toStdString();
    check("comma locale");
}

TEST(ImageWatermarkValues, FullSizePicturesByTheHeaviestStage)
{
    struct Case {
        bool tiled;
        int angle, row;
        bool shadow, fade;
        int count;
    };
    const Case cases[] = {
        {false, 0, 0, false, false, 2}, {false, 30, 0, false, true, 2},  {true, 30, 0, false, true, 3},
        {true, 0, 0, false, false, 4},  {false, 0, 3, false, false, 4},  {false, 30, 3, false, false, 6},
        {false, 0, 0, true, false, 4},  {true, 0, 3, true, false, 9},    {false, 30, 3, true, true, 7},
    };
    for (const Case& c : cases) {
        ImageWatermarkSettings s;
        s.tiled = c.tiled;
        s.angle = c.angle;
        s.scalePercent = 100;
        s.scaleRow = c.row;
        s.effects.shadow = c.shadow;
        s.effects.fadeOut = c.fade;
        EXPECT_EQ(imageWatermarkFullSizeBuffers(s), c.count) << c.tiled << " " << c.angle << " " << c.row;
        EXPECT_LE(c.count, kImageWatermarkMostFullSizeBuffers);
    }
}

TEST(ImageWatermarkValues, TheResolutionStageSetsThePointSizeOnly)
{
    const Image watermark = redBlue(300, 150);
    const Image same = matchWatermarkResolution(watermark, 72, 72);
    EXPECT_EQ(same.pointWidth(), 300);
    const Image matched = matchWatermarkResolution(watermark, 300, 72);
    EXPECT_EQ(matched.width(), 300);
    EXPECT_EQ(matched.pointWidth(), 72);
    EXPECT_EQ(matched.pointHeight(), 36);
    EXPECT_EQ(matched.constBits(), watermark.constBits());
}

TEST_F(ImageWatermarkRender, ScaleRowsOnThePhoto)
{
    struct Case {
        int p, row;
        double width, height;
    };
    // A 40 × 20 watermark on a 400 × 300 photo.
    const Case cases[] = {
        {0, 0, 40, 20}, {0, 1, 40, 20}, {0, 3, 40, 20}, {50, 0, 20, 10}, {10000, 0, 40, 20},
        {10, 1, 40, 20}, {20, 2, 120, 60}, {50, 3, 400, 300},
    };
    const QString path = photo(400, 300);
    for (const Case& c : cases) {
        ImageWatermarkSettings s = settings(redBlue(40, 20));
        s.scalePercent = c.p;
        s.scaleRow = c.row;
        const Image canvas = render(path, s);
        ASSERT_EQ(canvas.width(), 400);
        ASSERT_EQ(canvas.height(), 300);
        const Rect box = marked(canvas);
        EXPECT_EQ(box.width, c.width) << "p " << c.p << " row " << c.row;
        EXPECT_EQ(box.height, c.height) << "p " << c.p << " row " << c.row;
    }
}

TEST_F(ImageWatermarkRender, ANegativeScaleHalvesAndTurnsHalfRound)
{
    ImageWatermarkSettings s = settings(redBlue(40, 20));
    s.scalePercent = -50;
    const Image canvas = render(photo(100, 100), s);
    EXPECT_EQ(marked(canvas).width, 20);
    EXPECT_TRUE(korv::test::near(pixelUp(canvas, 2, 5), kBlue, 2)) << pixelUp(canvas, 2, 5);
    EXPECT_TRUE(korv::test::near(pixelUp(canvas, 17, 5), kRed, 2)) << pixelUp(canvas, 17, 5);
}

TEST_F(ImageWatermarkRender, TheResolutionOfThePhotoChangesNoPixel)
{
    ImageWatermarkSettings s = settings(redBlue(40, 20));
    s.position = 4;
    s.angle = 20;
    s.scalePercent = 150;
    const Image at72 = render(photo(200, 100, 72), s);
    const Image at300 = render(photo(200, 100, 300), s);
    ASSERT_EQ(at300.width(), 200);
    ASSERT_EQ(at300.height(), 100);
    EXPECT_EQ(at72.toQImage(), at300.toQImage());
    // Faded, the fade takes the resolution stage's picture, its pixels as they are: the watermark
    // keeps its size on the 300-dpi photo as it does unfaded.
    s.effects.fadeOut = true;
    s.effects.fadeOutLength = 1;
    const Image faded72 = render(photo(200, 100, 72), s);
    EXPECT_NE(faded72.toQImage(), at72.toQImage());
    EXPECT_EQ(faded72.toQImage(), render(photo(200, 100, 300), s).toQImage());
}

TEST_F(ImageWatermarkRender, AnOrientedPhotoIsComposedUpright)
{
    const QString path = folder.filePath(QStringLiteral("turned.jpg"));
    korv::test::makeCameraJpeg(path, 60, 40, 6);
    ImageWatermarkSettings s = settings(redBlue(10, 10));
    s.position = 0;
    const Image canvas = render(path, s);
    EXPECT_EQ(canvas.width(), 40);
    EXPECT_EQ(canvas.height(), 60);
    EXPECT_TRUE(korv::test::near(pixelUp(canvas, 2, 57), kRed, 2)) << pixelUp(canvas, 2, 57);
}

TEST_F(ImageWatermarkRender, TiledAtAnyPositionAndTurned)
{
    ImageWatermarkSettings s = settings(redBlue(20, 10));
    s.tiled = true;
    s.position = 9;
    s.xOffset = 20;
    const Image straight = render(photo(200, 100), s);
    // Tiles of 20 in cells of 40: each column of red, blue and gap shows.
    int red = 0, blue = 0, grey = 0;
    for (int x = 0; x < 200; ++x) {
        const Rgba p = pixelUp(straight, x, 50);
        red += korv::test::near(p, kRed, 2), blue += korv::test::near(p, kBlue, 2), grey += korv::test::near(p, kGrey, 2);
    }
    EXPECT_NEAR(red, 50, 11);
    EXPECT_NEAR(blue, 50, 11);
    EXPECT_NEAR(grey, 100, 21);
    s.angle = 45;
    const Image turned = render(photo(200, 100), s);
    EXPECT_EQ(turned.width(), 200);
    EXPECT_NE(turned.toQImage(), straight.toQImage());
}

TEST_F(ImageWatermarkRender, RefusalsAndLimits)
{
    const QString good = photo(50, 50);
    ImageWatermarkSettings noPath = settings(redBlue(10, 10));
    noPath.path.clear();
    EXPECT_EQ(QVWatermark().hRenderImageWatermark(good, noPath).outcome, Outcome::NoWatermarkFile);

    const QString text = folder.filePath(QStringLiteral("photo.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_EQ(QVWatermark().hRenderImageWatermark(text, settings(redBlue(10, 10))).outcome, Outcome::UnreadablePhoto);

    // 5000 % of 100 × 100 passes a limit of a million pixels; so does a layer turned on a big
    // photo's square.
    const qint64 limit = ImageSource::pixelLimit();
    ImageSource::setPixelLimit(1000000);
    ImageWatermarkSettings huge = settings(redBlue(100, 100));
    huge.scalePercent = 5000;
    EXPECT_EQ(QVWatermark().hRenderImageWatermark(good, huge).outcome, Outcome::LayerTooLarge);
    huge.tiled = true;
    EXPECT_EQ(QVWatermark().hRenderImageWatermark(good, huge).outcome, Outcome::LayerTooLarge);
    ImageSource::setPixelLimit(limit);

    // A watermark wider than a drawing surface can be is never left out of a photo written: it
    // is drawn from the parts of it that the photo shows, as on one surface.
    const ImageWatermarkSettings wide = settings(redBlue(100, 10));
    BitmapContext::setLargestSide(60);
    const auto narrow = QVWatermark().hRenderImageWatermark(good, wide);
    BitmapContext::setLargestSide(32767);
    const auto whole = QVWatermark().hRenderImageWatermark(good, wide);
    ASSERT_EQ(narrow.outcome, Outcome::Composed);
    ASSERT_EQ(whole.outcome, Outcome::Composed);
    EXPECT_EQ(narrow.canvas.toQImage(), whole.canvas.toQImage());
}

// A small watermark (10 %) on a photo wider than a drawing surface can be (a panorama; the
// largest side lowered to 200 for a 300 × 40 photo): the photo's own surface is what fails, and
// the answer says so, not that the watermark would be over the pixel limit.
TEST_F(ImageWatermarkRender, APhotoWiderThanADrawingSurfaceIsRefusedForItsSurface)
{
    const QString wide = photo(300, 40);
    ImageWatermarkSettings small = settings(redBlue(100, 10));
    small.scalePercent = 10;
    const QString output = folder.filePath(QStringLiteral("wide-out"));
    BitmapContext::setLargestSide(200);
    const ImageWatermarkCanvas drawn = QVWatermark().hRenderImageWatermark(wide, small);
    const QString answer = QVWatermark().setWatermarkImage(
        small, BatchCallArguments::make(wide, output, QStringLiteral("png"), QStringLiteral("8")));
    BitmapContext::setLargestSide(32767);
    EXPECT_EQ(drawn.outcome, Outcome::SurfaceTooLarge);
    EXPECT_EQ(answer, korv::services::BatchRun::answerFor(korv::services::BatchRun::Reason::SurfaceTooLarge));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral(".png")));
}

// Each refusal names what fails (the largest side lowered to 60 pixels): the photo's own surface
// for a photo wider than one, the watermark's part for a tile cell or a turned watermark wider
// than one on a photo that fits; never the pixel limit, which none of them passes.
TEST_F(ImageWatermarkRender, EachRefusalNamesTheSurfaceThatCannotBeMade)
{
    ImageWatermarkSettings farApart = settings(redBlue(10, 10));
    farApart.tiled = true;
    farApart.xOffset = 100;
    ImageWatermarkSettings turned = settings(redBlue(100, 10));
    turned.angle = 10;
    ImageWatermarkSettings tiledSmall = settings(redBlue(100, 10));
    tiledSmall.tiled = true;
    tiledSmall.scalePercent = 10;
    const struct {
        const char* name;
        QString photo;
        ImageWatermarkSettings settings;
        Outcome outcome;
    } cases[] = {
        {"tiles in cells wider than a surface", photo(50, 50), farApart, Outcome::PartTooLarge},
        {"a watermark turned wider than a surface", photo(50, 50), turned, Outcome::PartTooLarge},
        {"a small tiled watermark on a photo wider than a surface", photo(90, 20), tiledSmall,
         Outcome::SurfaceTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapContext::setLargestSide(60);
        const Outcome outcome = QVWatermark().hRenderImageWatermark(c.photo, c.settings).outcome;
        BitmapContext::setLargestSide(32767);
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(ImageWatermarkRender, FilteredWatermarksInTheComposedPhoto)
{
    QImage grey(10, 10, QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    ImageWatermarkSettings s = settings(Image::fromQImage(grey));
    s.effects.filterType = QStringLiteral("2");
    const Rgba inverted = pixelUp(render(photo(30, 30), s), 5, 5);
    EXPECT_NEAR(inverted.r, 204, 2);
    s = settings(redBlue(10, 10));
    s.effects.filterType = QStringLiteral("1");
    const Rgba noir = pixelUp(render(photo(30, 30), s), 2, 5);
    EXPECT_EQ(noir.r, noir.g);
    EXPECT_EQ(noir.g, noir.b);
}

TEST_F(ImageWatermarkRender, Shadows)
{
    ImageWatermarkSettings s = settings(redBlue(10, 10));
    s.position = 4;
    s.effects.shadowColor = Color{0, 1, 0, 0.3};
    s.effects.shadowX = 6;
    s.effects.shadowY = -6;
    const QString white = photo(40, 40, 72, Qt::white);
    // Off: none, whatever the offsets.
    EXPECT_EQ(pixelUp(render(white, s), 27, 12), (Rgba{255, 255, 255, 255}));
    // On: the watermark casts it, fully opaque, 6 right and 6 down.
    s.effects.shadow = true;
    const Image shaded = render(white, s);
    EXPECT_TRUE(korv::test::near(pixelUp(shaded, 24, 12), (Rgba{0, 255, 0, 255}), 1)) << pixelUp(shaded, 24, 12);

    // The opaque photo's own shadow, left out, would have changed nothing.
    BitmapContext literal(40, 40);
    literal.setShadow(6, -6, 0, Color{0, 1, 0, 1});
    QImage whitePicture(40, 40, QImage::Format_ARGB32_Premultiplied);
    whitePicture.fill(Qt::white);
    literal.drawImage(Image::fromQImage(whitePicture), Rect{0, 0, 40, 40});
    literal.drawImage(redBlue(10, 10), Rect{15, 15, 10, 10});
    const Image expected = literal.takeImage();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(korv::test::near(pixelUp(shaded, x, y), pixelUp(expected, x, y), 1)) << x << "," << y;

    // A photo with transparent areas casts one itself.
    QImage holed(40, 40, QImage::Format_ARGB32);
    holed.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            holed.setPixel(x, y, qRgb(0, 0, 0));
    const QString holedPath = folder.filePath(QStringLiteral("holed.png"));
    ASSERT_TRUE(holed.save(holedPath));
    s.position = 8;
    const Image cast = render(holedPath, s);
    // The black square sits top left; its shadow falls 6 right and 6 down.
    EXPECT_TRUE(korv::test::near(pixelUp(cast, 13, 27), (Rgba{0, 255, 0, 255}), 1)) << pixelUp(cast, 13, 27);
}
