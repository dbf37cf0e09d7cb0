/*
 * Tests three picture effects of QVImageHandling. The first is the coloured sphere from
 * h3DcolorEffect. The second is embossTextWatermarkEffect applied to a white-on-black text image
 * with eight named textures. The third is imageWithAttributedString, which renders laid-out text
 * onto black. textImage draws the input word with QPainter, and same compares two images pixel by
 * pixel; each test builds its own engine, so the tests share no state.
 */
#include "engine/QVImageHandling.h"
#include "platform/graphics/TextLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using korv::platform::Image;
namespace ui = korv::platform;

namespace {

// White text on black, as the watermark renderer draws its text image.
Image textImage(int width, int height)
{
    // Premultiplied ARGB filled with opaque black, so only the letters are bright.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font;
    // The font is three quarters of the height, for example 90 * 3 / 4 = 67 px for a 90 px image,
    // so the word fits vertically.
    font.setPixelSize(height * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("KORV"));
    // The painter is ended before the conversion so that all drawing has landed in the image.
    painter.end();
    return Image::fromQImage(image);
}

bool same(const Image& a, const Image& b)
{
    // A null or differently sized image never counts as the same, not even against another null
    // image.
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TEST(EmbossedText, ColouredSphere)
{
    QVImageHandling engine;
    const Image sphere = engine.h3DcolorEffect(QColor(255, 200, 0));
    ASSERT_EQ(sphere.width(), 134);
    ASSERT_EQ(sphere.height(), 134);
    // (67, 97) with y upwards is row 37 from the top.
    const std::uint32_t highlight = sphere.pixel(67, 134 - 97);
    EXPECT_NEAR(ui::redOf(highlight), 255, 6);
    EXPECT_NEAR(ui::greenOf(highlight), 200, 6);
    EXPECT_NEAR(ui::blueOf(highlight), 0, 6);
    // The corners lie outside the sphere and are fully transparent zero.
    EXPECT_EQ(sphere.pixel(0, 0), 0u);
    EXPECT_EQ(sphere.pixel(133, 133), 0u);
    // Towards the outer circle the colour darkens to black.
    const std::uint32_t low = sphere.pixel(67, 134 - 5);
    // Still opaque, only dark.
    EXPECT_EQ(ui::alphaOf(low), 255);
    EXPECT_LT(ui::redOf(low), 40);
}

TEST(EmbossedText, EveryTextureGivesAnImageOfTheTextImagesSize)
{
    QVImageHandling engine;
    // Pixel size 320x90 with point size 160x45; the embossed result must keep both.
    const Image text = textImage(320, 90).withPointSize(160, 45);
    // texture1 to texture8 must each give an image, while texture9 gives null in a later test.
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("texture%1").arg(i);
        SCOPED_TRACE(name.toStdString());
        const Image embossed = engine.embossTextWatermarkEffect(text, name, 0.5f, QColor(20, 90, 200));
        ASSERT_FALSE(embossed.isNull());
        EXPECT_EQ(embossed.width(), 320);
        EXPECT_EQ(embossed.height(), 90);
        EXPECT_EQ(embossed.pointWidth(), 160);
        EXPECT_EQ(embossed.pointHeight(), 45);
        // The letters are lit differently from the flat ground.
        int differing = 0;
        // The top-left pixel serves as the flat ground, and more than 500 other pixels must differ
        // from it.
        const std::uint32_t ground = embossed.pixel(2, 2);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 320; ++x)
                differing += embossed.pixel(x, y) != ground;
        EXPECT_GT(differing, 500);
    }
}

TEST(EmbossedText, OnlyTheSphereFollowsTheColour)
{
    QVImageHandling engine;
    const Image text = textImage(200, 60);
    // texture3 gives identical pixels for red and for green, so it ignores the colour; texture6
    // changes with it.
    EXPECT_TRUE(same(engine.embossTextWatermarkEffect(text, QStringLiteral("texture3"), 0.5f, Qt::red),
                     engine.embossTextWatermarkEffect(text, QStringLiteral("texture3"), 0.5f, Qt::green)));
    EXPECT_FALSE(same(engine.embossTextWatermarkEffect(text, QStringLiteral("texture6"), 0.5f, Qt::red),
                      engine.embossTextWatermarkEffect(text, QStringLiteral("texture6"), 0.5f, Qt::green)));
}

TEST(EmbossedText, MissingTextureOrTextGivesNoImage)
{
    QVImageHandling engine;
    EXPECT_TRUE(engine.embossTextWatermarkEffect(textImage(100, 40), QStringLiteral("texture9"), 0.5f, Qt::red).isNull());
    EXPECT_TRUE(engine.embossTextWatermarkEffect(textImage(100, 40), QString(), 0.5f, Qt::red).isNull());
    EXPECT_TRUE(engine.embossTextWatermarkEffect(Image(), QStringLiteral("texture6"), 0.5f, Qt::red).isNull());
    // An invalid QColor still gives a sphere.
    EXPECT_FALSE(engine.h3DcolorEffect(QColor()).isNull());
}

TEST(TextImage, TheTextIsDrawnOverBlackOnAPictureOfItsLaidOutSize)
{
    ui::TextStyle style;
    style.size = 37.3;
    style.color = ui::Color{1, 0, 0, 1};
    const QString text = QStringLiteral("Korv\nlume");
    // The text is laid out separately so the picture's size can be checked against it; it has two
    // lines.
    const ui::Size laidOut = ui::TextLayout(text, style).size();
    const Image image = QVImageHandling().imageWithAttributedString(text, style);
    ASSERT_FALSE(image.isNull());
    // Fractional sizes round up, so a laid-out width of 120.2 gives 121 pixels.
    EXPECT_EQ(image.width(), int(std::ceil(laidOut.width)));
    EXPECT_EQ(image.height(), int(std::ceil(laidOut.height)));

    const QImage picture = image.toQImage();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(Qt::black));
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Every pixel must be opaque with no green: a black ground with pure red text, so
            // antialiased edges only mix red and black.
            EXPECT_EQ(c.alpha(), 255);
            EXPECT_EQ(c.green(), 0);
            red += c == QColor(Qt::red);
        }
    EXPECT_GT(red, 100);

    // Empty text gives no image.
    EXPECT_TRUE(QVImageHandling().imageWithAttributedString(QString(), style).isNull());
}

}  // namespace
