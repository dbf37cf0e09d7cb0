/*
 * Works out where an image watermark layer goes on the photo canvas and composites it there. A
 * placed layer gets its bottom-left corner from placedImageOrigin. A tiled layer is first built by
 * tiledImageLayer at the size tiledImageLayerSize gives, then centred on the canvas by
 * drawTiledImageLayer. Both draw functions first turn the render index into a compositing
 * operation and draw nothing without one. Both keep their blend mode and alpha inside a saved
 * graphics state.
 */
#include "watermark/ImagePlacement.h"

#include "engine/DrawingSupport.h"
#include "engine/PixelArithmetic.h"
#include "platform/graphics/BlendMode.h"

#include <array>
#include <cmath>
#include <numbers>

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Point;
using korv::platform::Rect;

namespace {

// Image drawing's compositing operations by render method index.
constexpr std::array<int, 11> kCompositingOperations{2, 11, 13, 14, 23, 19, 28, 27, 24, 20, 21};

// One side of the unturned tiled layer.
int tiledSide(int photoSide, int tileSide)
{
    // Counts the whole tiles that fit, from a single-precision quotient: 1000 ÷ 300 gives 3.
    const double whole = std::floor(double(float(photoSide) / float(tileSide)));
    // Compares the photo side less the tile count with 2. For 1000 and 300 that is 997, so the
    // side is rounded up below.
    if (truncateToInt(photoSide - whole) < 2)
        return photoSide;
    // One tile more than fits: (3 + 1) × 300 = 1200, so a whole last tile covers the edge.
    return truncateToInt((whole + 1) * tileSide);
}

// Callers wrap this in saveGState and restoreGState, so neither the blend mode nor the alpha
// outlasts the watermark.
void setComposite(BitmapContext& canvas, int operation, double fraction)
{
    canvas.setBlendMode(korv::platform::blendModeForCompositingOperation(operation));
    canvas.setAlpha(fraction);
}

}  // namespace

std::optional<int> compositingOperationForRenderIndex(int renderIndex)
{
    if (renderIndex < 0 || renderIndex >= int(kCompositingOperations.size()))
        return std::nullopt;
    return kCompositingOperations[std::size_t(renderIndex)];
}

std::optional<Point> placedImageOrigin(int W, int H, double w, double h, int X, int Y, int position)
{
    const double left = X;
    // Worked example: a canvas 1000 wide, a layer 200 wide and X = 10 give centre trunc(790 × 0.5)
    // = 395 and right 790. Y grows upwards, so the top row is H − h − Y.
    const double centre = truncateToInt((W - w - X) * 0.5);
    const double right = truncateToInt(W - w - X);
    const double top = truncateToInt(H - h - Y);
    const double middle = truncateToInt((H - h - Y) * 0.5);
    const double bottom = Y;
    switch (position) {
    case 0: return Point{left, top};
    case 1: return Point{centre, top};
    case 2: return Point{right, top};
    case 3: return Point{left, middle};
    // The centre halves with integer division before adding the offsets: 800 / 2 + 10 = 410, and
    // an odd 801 also halves to 400.
    case 4: return Point{double(truncateToInt(W - w) / 2 + X), double(truncateToInt(H - h) / 2 + Y)};
    case 5: return Point{right, middle};
    case 6: return Point{left, bottom};
    case 7: return Point{centre, bottom};
    case 8: return Point{right, bottom};
    default: return std::nullopt;
    }
}

std::optional<TiledImageLayerSize> tiledImageLayerSize(int W, int H, int tw, int th, double angle)
{
    // A side below 1 would leave tiledSide dividing by zero or giving no layer.
    if (W < 1 || H < 1 || tw < 1 || th < 1)
        return std::nullopt;
    TiledImageLayerSize size{tiledSide(W, tw), tiledSide(H, th)};
    if (angle != 0) {
        // Both halves use integer division. A 1200 × 900 layer has halves 600 and 450 and a half
        // diagonal of 750, so the turned square is 1502.
        const double hw = size.width / 2;
        const double hh = size.height / 2;
        const int d = truncateToInt(std::sqrt(hw * hw + hh * hh));
        size.width = size.height = 2 * d + 2;
    }
    return size;
}

Image tiledImageLayer(const Image& tile, int W, int H, int X, int Y, double angle, TiledLayerRefusal* refusal)
{
    const auto refuse = [refusal](TiledLayerRefusal why) {
        if (refusal)
            *refusal = why;
        return Image();
    };
    // Clears the reason first. The early return below, for no size or no cell area, then leaves it
    // None.
    refuse(TiledLayerRefusal::None);
    const auto size = tile.isNull() ? std::nullopt : tiledImageLayerSize(W, H, tile.width(), tile.height(), angle);
    // The sum is taken in 64 bits, so a large tile plus an offset cannot overflow int before the
    // checks. A negative offset can shrink a cell to nothing.
    const qint64 cellWidth = qint64(tile.width()) + X;
    const qint64 cellHeight = qint64(tile.height()) + Y;
    if (!size || cellWidth < 1 || cellHeight < 1)
        return {};
    const bool turned = angle != 0;
    const int layerWidth = turned ? W : size->width;
    const int layerHeight = turned ? H : size->height;
    // Pixel limits are checked before surface sides, so a picture that passes both is reported as
    // PixelLimit.
    if (!canvasFits(cellWidth, cellHeight) || !canvasFits(layerWidth, layerHeight))
        return refuse(TiledLayerRefusal::PixelLimit);
    const int largest = BitmapContext::largestSide();
    if (cellWidth > largest || cellHeight > largest || layerWidth > largest || layerHeight > largest)
        return refuse(TiledLayerRefusal::Surface);
    BitmapContext cell{int(cellWidth), int(cellHeight)};
    // The tile sits at half the offsets, integer-divided: X = 15 puts it 7 pixels in.
    cell.drawImage(tile, Rect{double(X / 2), double(Y / 2), double(tile.width()), double(tile.height())});
    const Image cellPicture = cell.takeImage();
    BitmapContext layer(layerWidth, layerHeight);
    // A picture that fails here, after both limits passed, is reported as NotMade.
    if (cellPicture.isNull() || layer.isNull())
        return refuse(TiledLayerRefusal::NotMade);
    if (turned) {
        // The big layer turned about its centre, which lands on the centre of the W × H cut.
        layer.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
        // Moves the origin to the canvas centre, turns it, then steps back half the big layer. The
        // big layer's centre thus falls on the canvas centre, and the clip keeps the tiles inside
        // it.
        layer.translate(W / 2.0, H / 2.0);
        layer.rotate(angle * std::numbers::pi / 180);
        layer.translate(-size->width / 2.0, -size->height / 2.0);
        layer.clipToRect(Rect{0, 0, double(size->width), double(size->height)});
    }
    layer.drawTiledImage(cellPicture, Rect{0, 0, double(cellWidth), double(cellHeight)});
    return layer.takeImage();
}

void drawPlacedImageLayer(BitmapContext& canvas, const Image& layer, double w, double h, int X, int Y,
                          int position, int renderIndex, double fraction)
{
    const std::optional<int> operation = compositingOperationForRenderIndex(renderIndex);
    const std::optional<Point> origin = placedImageOrigin(canvas.width(), canvas.height(), w, h, X, Y, position);
    if (layer.isNull() || !operation || !origin)
        return;
    canvas.saveGState();
    setComposite(canvas, *operation, fraction);
    canvas.drawImage(layer, Rect{origin->x, origin->y, w, h});
    canvas.restoreGState();
}

void drawTiledImageLayer(BitmapContext& canvas, const Image& layer, int renderIndex, double fraction)
{
    const std::optional<int> operation = compositingOperationForRenderIndex(renderIndex);
    if (layer.isNull() || !operation)
        return;
    const double lw = layer.width();
    const double lh = layer.height();
    canvas.saveGState();
    setComposite(canvas, *operation, fraction);
    // Negative half the overhang centres the layer: 1200 wide on a 1000-wide canvas starts at x =
    // −100. A turned layer has the canvas size and lands at 0.
    canvas.drawImage(layer, Rect{(lw - canvas.width()) * -0.5, (lh - canvas.height()) * -0.5, lw, lh});
    canvas.restoreGState();
}
