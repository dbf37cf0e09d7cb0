// Where the image watermark lands and how it is composited: the render methods, the nine
// places, the tiled layer and its turned form.
#include "engine/QVImageHandling.h"
#include "support/PixelProbe.h"
#include "watermark/ImagePlacement.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::Image;
using korv::platform::Rect;
using korv::test::pixelUp;
using korv::test::Rgba;

namespace {

Image flat(int width, int height, const Color& colour)
{
    BitmapContext context(width, height);
    context.setFillColor(colour);
    context.fillRect(Rect{0, 0, double(width), double(height)});
    return context.takeImage();
}

// One pixel of the destination D with the source S drawn on it by the render method.
Rgba composited(int renderIndex, const Color& source, const Color& destination, double fraction = 1)
{
    BitmapContext canvas(flat(1, 1, destination));
    drawPlacedImageLayer(canvas, flat(1, 1, source), 1, 1, 0, 0, 6, renderIndex, fraction);
    return pixelUp(canvas.takeImage(), 0, 0);
}

int level(double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace

TEST(ImageRenderMethod, FlatColoursCompositeByTheirFormulas)
{
    const Color S{0.6, 0.2, 0.9, 1};
    const Color D{0.7, 0.5, 0.3, 1};
    struct Case {
        int index;
        double (*formula)(double s, double d);
    };
    const Case cases[] = {
        {1, [](double s, double d) { return std::max(0.0, s + d - 1); }},
        {2, [](double s, double d) { return std::min(1.0, s + d); }},
        {3, [](double s, double d) { return s * d; }},
        {4, [](double s, double d) { return std::abs(s - d); }},
    };
    for (const Case& c : cases) {
        const Rgba expected{level(c.formula(S.red, D.red)), level(c.formula(S.green, D.green)),
                            level(c.formula(S.blue, D.blue)), 255};
        EXPECT_TRUE(korv::test::near(composited(c.index, S, D), expected, 1))
            << "index " << c.index << ": " << composited(c.index, S, D) << " expected " << expected;
    }
}

TEST(ImageRenderMethod, TheOpacityIsTheFractionOverTransparency)
{
    EXPECT_NEAR(composited(0, Color{1, 0, 0, 1}, Color::clear(), 0.4).a, 102, 1);
}

TEST(ImageRenderMethod, IndexesWithoutOperationDrawNothingInEitherArrangement)
{
    EXPECT_EQ(compositingOperationForRenderIndex(0), 2);
    EXPECT_EQ(compositingOperationForRenderIndex(10), 21);
    const Color photo{0.2, 0.4, 0.6, 1};
    const Image red = flat(4, 4, Color{1, 0, 0, 1});
    for (int index : {11, -1}) {
        EXPECT_FALSE(compositingOperationForRenderIndex(index).has_value()) << index;
        BitmapContext placed(flat(8, 8, photo));
        drawPlacedImageLayer(placed, red, 4, 4, 0, 0, 4, index, 1);
        BitmapContext tiled(flat(8, 8, photo));
        drawTiledImageLayer(tiled, tiledImageLayer(red, 8, 8, 0, 0, 0), index, 1);
        for (const Image& result : {placed.takeImage(), tiled.takeImage()})
            EXPECT_EQ(pixelUp(result, 4, 4), pixelUp(flat(1, 1, photo), 0, 0)) << index;
    }
}

TEST(ImagePlacement, OriginsOfTheNinePlaces)
{
    struct Case {
        int W, H;
        double w, h;
        int X, Y, position;
        double x, y;
    };
    const Case cases[] = {
        // The centre of a canvas 101 wider than the layer.
        {201, 100, 100, 50, 0, 0, 4, 50, 25},
        // The centre adds the offsets.
        {200, 100, 100, 50, 7, 3, 4, 57, 28},
        // Top centre: X = 20 sits 10 left of X = 0.
        {400, 300, 100, 50, 0, 0, 1, 150, 250},
        {400, 300, 100, 50, 20, 0, 1, 140, 250},
        // Top left: X from the left edge, Y down from the top.
        {400, 300, 100, 50, 20, 5, 0, 20, 245},
        // Bottom right with 10-pixel margins.
        {400, 300, 100, 50, 10, 10, 8, 290, 10},
        // Middle right: Y taken off before halving.
        {400, 300, 100, 50, 10, 10, 5, 290, 120},
        {400, 300, 100, 50, 10, 10, 6, 10, 10},
        {400, 300, 100, 50, 10, 10, 7, 145, 10},
        {400, 300, 100, 50, 10, 10, 3, 10, 120},
        {400, 300, 100, 50, 10, 10, 2, 290, 240},
    };
    for (const Case& c : cases) {
        const auto origin = placedImageOrigin(c.W, c.H, c.w, c.h, c.X, c.Y, c.position);
        ASSERT_TRUE(origin.has_value()) << c.position;
        EXPECT_EQ(origin->x, c.x) << "position " << c.position << " X " << c.X;
        EXPECT_EQ(origin->y, c.y) << "position " << c.position << " Y " << c.Y;
    }
    for (int position : {-1, 9})
        EXPECT_FALSE(placedImageOrigin(400, 300, 100, 50, 0, 0, position).has_value()) << position;
}

TEST(ImagePlacement, BottomRightLeavesTheOffsetsAsMargins)
{
    BitmapContext canvas(flat(60, 40, Color::white()));
    drawPlacedImageLayer(canvas, flat(20, 10, Color{1, 0, 0, 1}), 20, 10, 10, 10, 8, 0, 1);
    const Image out = canvas.takeImage();
    // The layer covers x 30 to 49 and y 10 to 19.
    EXPECT_EQ(pixelUp(out, 49, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelUp(out, 30, 19), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelUp(out, 50, 10), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelUp(out, 49, 9), (Rgba{255, 255, 255, 255}));
}

TEST(TiledImageLayer, SizesOfTheLayer)
{
    struct Case {
        int W, H, tw, th;
        double angle;
        int width, height;
    };
    const Case cases[] = {
        {1000, 800, 300, 300, 0, 1200, 900},
        // Four columns although three fit exactly.
        {900, 900, 300, 300, 0, 1200, 1200},
        // Tiles about a pixel wide: the photo's own size.
        {2, 3, 1, 1, 0, 2, 3},
        // Turned: the square 2d + 2 over a 1200 × 900 layer, d = 750.
        {1000, 800, 300, 300, 30, 1502, 1502},
    };
    for (const Case& c : cases) {
        const auto size = tiledImageLayerSize(c.W, c.H, c.tw, c.th, c.angle);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width) << c.W << " / " << c.tw;
        EXPECT_EQ(size->height, c.height) << c.H << " / " << c.th;
    }
    EXPECT_FALSE(tiledImageLayerSize(100, 100, 0, 10, 0).has_value());
}

TEST(TiledImageLayer, TheLayerIsCentredOnTheCanvas)
{
    // Photo 1000 with tiles 300: a layer of 1200 drawn at −100; photo 900: 1200 at −150. The
    // tile's left column is red, so the first red column of the canvas shows the shift.
    for (const auto& [W, firstRed] : {std::pair{1000, 200}, std::pair{900, 150}}) {
        BitmapContext tileContext(flat(300, 10, Color::white()));
        tileContext.setFillColor(Color{1, 0, 0, 1});
        tileContext.fillRect(Rect{0, 0, 1, 10});
        const Image layer = tiledImageLayer(tileContext.takeImage(), W, 10, 0, 0, 0);
        ASSERT_EQ(layer.width(), 1200);
        BitmapContext canvas(W, 10);
        drawTiledImageLayer(canvas, layer, 0, 1);
        const Image out = canvas.takeImage();
        int first = -1;
        for (int x = 0; x < W && first < 0; ++x)
            if (pixelUp(out, x, 5) == (Rgba{255, 0, 0, 255}))
                first = x;
        EXPECT_EQ(first, firstRed) << "photo " << W;
    }
}

TEST(TiledImageLayer, OffsetsAreGapsSplitAroundEachTile)
{
    const Image layer = tiledImageLayer(flat(300, 10, Color{0, 0, 1, 1}), 1000, 10, 20, 0, 0);
    ASSERT_FALSE(layer.isNull());
    // Cells of 320, each tile 10 from its cell's left edge; the size still comes from the tile.
    EXPECT_EQ(layer.width(), 1200);
    for (const auto& [x, inked] : {std::pair{0, false}, {9, false}, {10, true}, {309, true}, {310, false},
                                   {329, false}, {330, true}, {629, true}, {630, false},
                                   {649, false}, {650, true}})
        EXPECT_EQ(pixelUp(layer, x, 5).a == 255, inked) << x;
}

TEST(TiledImageLayer, ACellWithoutAreaDrawsNothing)
{
    TiledLayerRefusal refusal = TiledLayerRefusal::PixelLimit;
    EXPECT_TRUE(tiledImageLayer(flat(10, 10, Color::white()), 100, 100, -10, 0, 0, &refusal).isNull());
    EXPECT_EQ(refusal, TiledLayerRefusal::None);
    EXPECT_TRUE(tiledImageLayer(flat(10, 10, Color::white()), 100, 100, 0, -30, 45).isNull());
}

TEST(TiledImageLayer, TheTurnedPatternMatchesTheTurnedSquareCutToThePhoto)
{
    // A tile that is smooth across its seams, so that two resamplings and one differ by rounding.
    const int tw = 64, th = 48, W = 300, H = 200;
    QImage tile(tw, th, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const double u = 0.5 + 0.5 * std::cos(2 * M_PI * x / tw);
            const double v = 0.5 + 0.5 * std::cos(2 * M_PI * y / th);
            tile.setPixel(x, y, qRgb(int(255 * u), int(255 * v), int(127 * (u + v) / 2 + 64)));
        }
    const Image tilePicture = Image::fromQImage(tile);
    for (double angle : {30.0, -45.0, 90.0}) {
        const Image straight = tiledImageLayer(tilePicture, W, H, 0, 0, angle);
        ASSERT_EQ(straight.width(), W);
        ASSERT_EQ(straight.height(), H);

        // Built literally: the square, turned by the engine, cut centred to W × H.
        const auto size = tiledImageLayerSize(W, H, tw, th, angle);
        BitmapContext square(size->width, size->height);
        square.drawTiledImage(tilePicture, Rect{0, 0, double(tw), double(th)});
        const Image turned = QVImageHandling().hRotatePictureBase(square.takeImage(), QString::number(angle));
        BitmapContext cut(W, H);
        const double rw = turned.pointWidth(), rh = turned.pointHeight();
        cut.drawImage(turned, Rect{(rw - W) * -0.5, (rh - H) * -0.5, rw, rh});
        const Image literal = cut.takeImage();

        int worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgba a = pixelUp(straight, x, y), b = pixelUp(literal, x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                  std::abs(a.a - b.a)});
            }
        EXPECT_LE(worst, 2) << "angle " << angle;
    }
}
