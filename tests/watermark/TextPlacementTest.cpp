// The text overlay on the photo: the nine placed positions with offsets and turns, the tiled
// layer, the shadow the embossed effects cast, and overlays that measure nothing.
#include "platform/graphics/BitmapContext.h"
#include "watermark/QVWatermark.h"
#include "watermark/TextOverlay.h"
#include "watermark/TextPlacement.h"

#include <QImage>

#include <gtest/gtest.h>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::Image;
using korv::platform::Rect;

namespace {

// A finished overlay of one picture: its parts cut from it.
class PictureOverlay : public OverlayParts {
public:
    // The constructor is not explicit, so an Image converts to a PictureOverlay; solid returns its
    // image that way, and the tests pass it straight to hPlaceTextOverlay.
    PictureOverlay(Image picture) : m_picture(std::move(picture)) {}
    PixelArea whole() const override { return {0, 0, m_picture.width(), m_picture.height()}; }
    std::optional<Image> part(const PixelArea& area) const override
    {
        BitmapContext cut(int(area.width), int(area.height));
        // Drawing the whole picture moved by minus the area's origin puts the area's first pixel
        // at the cut's origin, and whatever falls outside the cut's size is dropped.
        cut.drawImage(m_picture, Rect{double(-area.x), double(-area.y), double(m_picture.width()),
                                      double(m_picture.height())});
        return cut.takeImage();
    }

private:
    Image m_picture;
};

PictureOverlay solid(int width, int height, const Color& color)
{
    BitmapContext context(width, height);
    context.setFillColor(color);
    context.fillRect(Rect{0, 0, double(width), double(height)});
    return context.takeImage();
}

// The pixel at (x, y) counted from the bottom-left corner.
QColor pixel(const QImage& picture, int x, int y) { return picture.pixelColor(x, picture.height() - 1 - y); }

// Blue is not checked, so a pixel counts as red whatever its blue value; the shadow test checks
// blue on its own.
bool isRed(const QColor& c) { return c.alpha() == 255 && c.red() == 255 && c.green() == 0; }

TEST(TextPlacement, PlacedCornersFollowPositionOffsetsAndTurn)
{
    constexpr int W = 1000;
    constexpr int H = 800;
    constexpr double ow = 300;
    constexpr double oh = 40;
    struct Case {
        int position;
        int x;
        int y;
        double angle;
        double cornerX;
        double cornerY;
    };
    // At angle 0 the offsets add to the corner: position 0 with (10, 20) gives (10, 800 − 40 + 20
    // = 780), and position 8 with (−7, −3) gives (1000 − 300 − 7, −3). Under a turn of ±30 the
    // offsets trade axes, with signs set by the corner and the turn: position 2 at 30 gives (700 +
    // 20, 760 − 10), and at −30 it gives (700 − 20, 760 + 10).
    const Case cases[] = {
        {4, 0, 0, 0, 350, 380},
        {0, 10, 20, 0, 10, H - oh + 20},
        {2, 10, 20, 30, W - ow + 20, H - oh - 10},
        {2, 10, 20, -30, W - ow - 20, H - oh + 10},
        {6, 10, 20, 30, -20, 10},
        {6, 10, 20, -30, -20, 10},
        {0, 10, 20, -30, -20, H - oh - 10},
        {0, 10, 20, 30, 20, H - oh - 10},
        {8, -7, -3, 0, W - ow - 7, -3},
        {1, 0, 0, 0, 350, H - oh},
    };
    for (const Case& c : cases) {
        TextOverlayPlacement placement;
        placement.position = c.position;
        placement.xOffset = c.x;
        placement.yOffset = c.y;
        placement.angle = c.angle;
        const auto corner = placedTextCorner(W, H, ow, oh, placement);
        ASSERT_TRUE(corner) << c.position;
        EXPECT_EQ(corner->x, c.cornerX) << c.position << " at " << c.angle;
        EXPECT_EQ(corner->y, c.cornerY) << c.position << " at " << c.angle;
    }
    // Halves are truncated toward zero.
    TextOverlayPlacement centre;
    // Here (1001 − 300) / 2 = 350.5 and (801 − 40) / 2 = 380.5 must give 350 and 380, the same
    // corner the even photo gets for position 4; the default placement lands there.
    const auto odd = placedTextCorner(1001, 801, 300, 40, centre);
    EXPECT_EQ(odd->x, 350);
    EXPECT_EQ(odd->y, 380);
    // Positions run from 0 to 8, so one past either end gives no corner.
    for (int outside : {9, -1}) {
        TextOverlayPlacement placement;
        placement.position = outside;
        EXPECT_FALSE(placedTextCorner(W, H, ow, oh, placement)) << outside;
    }
}

TEST(TextPlacement, APlacedOverlayCoversItsRectangleExactly)
{
    BitmapContext canvas(1000, 800);
    TextOverlayPlacement placement;
    QVWatermark().hPlaceTextOverlay(canvas, solid(300, 40, Color{1, 0, 0, 1}), placement);
    const QImage picture = canvas.makeImage().toQImage();
    EXPECT_TRUE(isRed(pixel(picture, 350, 380)));
    // The 300 × 40 square at (350, 380) covers x 350..649 and y 380..419. These are its two far
    // corners, and each point below sits one pixel outside one edge.
    EXPECT_TRUE(isRed(pixel(picture, 649, 419)));
    for (const auto& [x, y] : {std::pair{349, 380}, {650, 380}, {350, 379}, {350, 420}})
        EXPECT_EQ(pixel(picture, x, y).alpha(), 0) << x << "," << y;

    // Half the opacity, and no drawing at all for a position outside the grid.
    BitmapContext faint(100, 100);
    placement.fraction = 0.5;
    QVWatermark().hPlaceTextOverlay(faint, solid(10, 10, Color{1, 0, 0, 1}), placement);
    // Full opacity times 0.5 is an alpha of 127.5, so either rounding passes.
    EXPECT_NEAR(pixel(faint.makeImage().toQImage(), 50, 50).alpha(), 128, 1);
    BitmapContext untouched(100, 100);
    // The fraction stays 0.5, so a blank result shows that the position alone stops the drawing.
    placement.position = 9;
    QVWatermark().hPlaceTextOverlay(untouched, solid(10, 10, Color{1, 0, 0, 1}), placement);
    const QImage blank = untouched.makeImage().toQImage();
    // A clear square cut by part gives a transparent image of the same size to compare against.
    EXPECT_EQ(blank, solid(100, 100, Color::clear()).part({0, 0, 100, 100})->toQImage());
}

TEST(TextPlacement, TheTiledLayerReachesPastThePhotoEvenly)
{
    const auto layer = tiledTextLayer(1000, 800, 300, 40);
    ASSERT_TRUE(layer);
    // 1200 is four copies of 300, and 840 is twenty-one copies of 40. The shift is half the
    // excess, (1200 − 1000) / 2 = 100 and (840 − 800) / 2 = 20, so the layer hangs out evenly on
    // both sides.
    EXPECT_EQ(layer->width, 1200);
    EXPECT_EQ(layer->shiftX, 100);
    EXPECT_EQ(layer->height, 840);
    EXPECT_EQ(layer->shiftY, 20);
    // The side less the number of copies (not their length) under 2: the photo's own width.
    const auto narrow = tiledTextLayer(10, 800, 1, 800);
    EXPECT_EQ(narrow->width, 10);
    EXPECT_EQ(narrow->shiftX, 0);
    // Two copies of 800 make 1600, shifted by (1600 − 800) / 2 = 400.
    EXPECT_EQ(narrow->height, 1600);
    EXPECT_EQ(narrow->shiftY, 400);
    // A copy of zero width or of negative height gives no layer.
    EXPECT_FALSE(tiledTextLayer(1000, 800, 0, 40));
    EXPECT_FALSE(tiledTextLayer(1000, 800, 300, -1));

    // Offsets (40, 10): the copies sit 40 apart across and 10 up, the first one 20 right of and
    // 5 above the layer's corner, which lies at (-100, -20).
    BitmapContext canvas(1000, 800);
    TextOverlayPlacement placement;
    placement.tiled = true;
    placement.xOffset = 40;
    placement.yOffset = 10;
    QVWatermark().hPlaceTextOverlay(canvas, solid(300, 40, Color{1, 0, 0, 1}), placement);
    const QImage picture = canvas.makeImage().toQImage();
    // The first copy spans x −80..219 and y −15..24. The next copy across starts 40 later, at 260,
    // and the third at 600. The next row starts 10 higher, at 35, and ends at 74.
    for (const auto& [x, y] : {std::pair{0, 0}, {219, 0}, {260, 0}, {0, 24}, {0, 35}, {600, 74}, {559, 35}})
        EXPECT_TRUE(isRed(pixel(picture, x, y))) << x << "," << y;
    // These points are the edges of the gaps between copies: 220..259 across and 25..34 up.
    for (const auto& [x, y] : {std::pair{220, 0}, {259, 0}, {0, 25}, {0, 34}})
        EXPECT_EQ(pixel(picture, x, y).alpha(), 0) << x << "," << y;
}

TEST(TextPlacement, OverlaysAndTilesOfNoSizeDrawNothing)
{
    const QImage blank = solid(200, 100, Color::clear()).part({0, 0, 200, 100})->toQImage();
    TextOverlayPlacement placement;
    placement.tiled = true;
    // With an offset of −300, copies 300 wide would stand 0 apart, a tile of no size, so nothing
    // may be drawn.
    placement.xOffset = -300;
    BitmapContext canvas(200, 100);
    QVWatermark().hPlaceTextOverlay(canvas, solid(300, 40, Color{1, 0, 0, 1}), placement);
    EXPECT_EQ(canvas.makeImage().toQImage(), blank);
    placement.xOffset = 0;
    // The same canvas is used again, so this check also needs the first call to have left it
    // blank.
    QVWatermark().hPlaceTextOverlay(canvas, PictureOverlay(Image()), placement);
    EXPECT_EQ(canvas.makeImage().toQImage(), blank);
}

// The embossed effects cast the text shadow on the photo; plain text carries its own.
TEST(TextPlacement, EmbossedEffectsCastTheirShadowOnThePhoto)
{
    TextOverlayPlacement placement;
    placement.shadow = true;
    placement.shadowColor = Color{0, 0, 1, 1};
    placement.shadowX = 5;
    placement.shadowY = 5;
    // Only the effect changes between rounds, so any difference in the shadow comes from the
    // effect alone.
    for (const char* effect : {"1", "6", "0", "7", "8"}) {
        placement.effect = QLatin1String(effect);
        BitmapContext canvas(100, 100);
        QVWatermark().hPlaceTextOverlay(canvas, solid(10, 10, Color{1, 0, 0, 1}), placement);
        const QImage picture = canvas.makeImage().toQImage();
        // The square covers 45..54 both ways; its shadow lies right of and above it.
        EXPECT_TRUE(isRed(pixel(picture, 45, 45))) << effect;
        // The square covers 45..54. Its shadow, moved 5 right and 5 up, covers 50..59, so the
        // point (57, 57) lies in the shadow but outside the square.
        const QColor shadow = pixel(picture, 57, 57);
        const bool cast = QLatin1String(effect) != QLatin1String("0") && QLatin1String(effect) != QLatin1String("7")
                          && QLatin1String(effect) != QLatin1String("8");
        EXPECT_EQ(shadow.alpha() == 255 && shadow.blue() == 255, cast) << effect;
        // Neither the square nor its shadow reaches below and left of the square, so the point
        // (42, 42) stays transparent.
        EXPECT_EQ(pixel(picture, 42, 42).alpha(), 0) << effect;
    }
}

}  // namespace
