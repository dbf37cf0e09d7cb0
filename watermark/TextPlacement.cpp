#include "watermark/TextPlacement.h"

#include <cmath>

using korv::platform::Point;

namespace {

// Whole copies along one side, the layer's length and its shift.
void tileAlong(int side, double overlay, int& length, int& shift)
{
    const int copies = static_cast<int>(std::floor(static_cast<float>(side) / static_cast<float>(overlay)));
    // The test weighs the side against the number of copies, not their length.
    if (side - copies < 2) {
        length = side;
        shift = 0;
        return;
    }
    length = static_cast<int>((copies + 1) * overlay);
    shift = (length - side) / 2;
}

}  // namespace

std::optional<TiledTextLayer> tiledTextLayer(int W, int H, double ow, double oh)
{
    if (!(ow > 0) || !(oh > 0))
        return std::nullopt;
    TiledTextLayer layer;
    tileAlong(W, ow, layer.width, layer.shiftX);
    tileAlong(H, oh, layer.height, layer.shiftY);
    return layer;
}

std::optional<Point> placedTextCorner(int W, int H, double ow, double oh, const TextOverlayPlacement& placement)
{
    const int p = placement.position;
    if (p < 0 || p > 8)
        return std::nullopt;
    const int row = p / 3;
    const int column = p % 3;
    const double bx = column == 0 ? 0 : column == 1 ? (W - ow) * 0.5 : W - ow;
    const double by = row == 0 ? H - oh : row == 1 ? (H - oh) * 0.5 : 0;
    const double X = placement.xOffset;
    const double Y = placement.yOffset;
    const double A = placement.angle;
    double x = bx + X;
    double y = by + Y;
    // A turned text takes the offsets the other way round. Bottom left turned up takes them as
    // a text turned down does; top left turned down moves down by X as a text turned up does.
    if (A > 0 && p != 6) {
        x = bx + Y;
        y = by - X;
    } else if (A != 0) {
        x = bx - Y;
        y = by + X;
    }
    if (A < 0 && p == 0)
        y = by - X;
    return Point{std::trunc(x), std::trunc(y)};
}
