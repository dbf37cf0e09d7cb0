// A picture as the colour of a shape: repeated from the layer's bottom-left corner, kept inside
// the shape (glyphs of a text included).
#include "platform/graphics/TextLayout.h"
#include "watermark/PatternFill.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Path;
using korv::platform::Rect;

namespace {

// A 3 × 2 picture whose six pixels are all different; row 0 is the top row.
Image pattern()
{
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, colours[y][x]);
    return Image::fromQImage(picture);
}

TEST(PatternFill, ThePatternRepeatsFromTheBottomLeftCorner)
{
    const QImage tile = pattern().toQImage();
    BitmapContext layer(7, 5);
    Path whole;
    whole.addRect(Rect{0, 0, 7, 5});
    fillWithPattern(layer, whole, pattern());
    const QImage filled = layer.makeImage().toQImage();
    // Counted from the bottom: the tile's bottom row sits on the layer's bottom row, and the
    // top row of the layer is the start of a copy cut short.
    for (int yUp = 0; yUp < 5; ++yUp)
        for (int x = 0; x < 7; ++x) {
            const int tileRowFromBottom = yUp % 2;
            const QRgb expected = tile.pixel(x % 3, 1 - tileRowFromBottom);
            EXPECT_EQ(filled.pixel(x, 4 - yUp), expected) << x << "," << yUp;
        }
}

TEST(PatternFill, OutsideTheGlyphsTheLayerStaysTransparent)
{
    korv::platform::TextStyle style;
    style.size = 60;
    const korv::platform::TextLayout text(QStringLiteral("I"), style);
    const int width = int(std::ceil(text.size().width));
    const int height = int(std::ceil(text.size().height));
    BitmapContext layer(width, height);
    fillWithPattern(layer, text.path({0, 0}), pattern());
    const QImage filled = layer.makeImage().toQImage();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x)
            (qAlpha(filled.pixel(x, y)) == 255 ? inside : outside) += 1;
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, inside);
    // The corners lie outside the letter.
    EXPECT_EQ(qAlpha(filled.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(filled.pixel(width - 1, height - 1)), 0);

    // A null picture draws nothing.
    BitmapContext untouched(width, height);
    fillWithPattern(untouched, text.path({0, 0}), Image());
    EXPECT_EQ(untouched.makeImage().toQImage(), BitmapContext(width, height).makeImage().toQImage());
}

}  // namespace
