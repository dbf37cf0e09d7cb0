#pragma once

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <optional>

// Where the image watermark goes on the photo and how it is composited: once at one of nine
// places, or repeated over the whole photo. Coordinates have their origin at the canvas's
// bottom-left corner, y up, one unit a photo pixel. W × H is the canvas (the photo's size).

// The compositing operation (image drawing's numbering, BlendMode.h) of a render method index:
// 0 source over, 1 plus darker, 2 plus lighter, 3 multiply, 4 difference, 5 colour dodge,
// 6 luminosity, 7 colour, 8 exclusion, 9 colour burn, 10 soft light. Any other index (none
// selected is -1) has none, and then no watermark is drawn.
std::optional<int> compositingOperationForRenderIndex(int renderIndex);

// The bottom-left corner of a layer of w × h at a position 0 (top left) to 8 (bottom right), row
// by row, moved inwards by the offsets; in the middle column and row the offset is taken off
// before halving, only the centre adds it. Nothing for another position.
std::optional<korv::platform::Point> placedImageOrigin(int W, int H, double w, double h, int xOffset, int yOffset,
                                                       int position);

// The size of the layer the tiles fill. Across: nx whole tiles in W (single-precision quotient);
// when trunc(W − nx) < 2 the layer is W wide, otherwise (nx + 1) × tw. The same up. With an angle
// other than 0 the layer is the square 2d + 2 that covers it at any turn, d the half diagonal.
struct TiledImageLayerSize {
    int width = 0;   // myOptiWidth
    int height = 0;  // myOptiHeight
};
std::optional<TiledImageLayerSize> tiledImageLayerSize(int W, int H, int tw, int th, double angle);

// The tiled layer: cells of (tw + X) × (th + Y), the tile at (X ÷ 2, Y ÷ 2) in each, repeated
// from the layer's bottom-left corner. At angle 0 the layer has tiledImageLayerSize(); otherwise
// it is that layer turned about its centre (counter-clockwise in degrees) and cut, centred, to
// W × H: the turned pattern is drawn straight into the W × H picture, so the square and its
// turned box are never held. Null when a cell has no area, the tile is null or a picture cannot
// be made; `refusal` then says which limit a picture would pass, or None.
enum class TiledLayerRefusal {
    None,
    // A cell or the layer would have more pixels than the pixel limit allows.
    PixelLimit,
    // A cell or the layer would be wider or taller than a drawing surface can be.
    Surface,
    // Within both, a picture could not be made: memory ran out.
    NotMade,
};
korv::platform::Image tiledImageLayer(const korv::platform::Image& tile, int W, int H, int xOffset, int yOffset,
                                      double angle, TiledLayerRefusal* refusal = nullptr);

// The layer's rectangle at its place with the compositing operation of the render index and the
// opacity as fraction; nothing for a position outside 0 to 8 or a render index without operation.
void drawPlacedImageLayer(korv::platform::BitmapContext& canvas, const korv::platform::Image& layer,
                          double layerWidth, double layerHeight, int xOffset, int yOffset, int position,
                          int renderIndex, double fraction);

// The layer centred on the canvas (what lies beyond the canvas cut off) with the compositing
// operation of the render index and the opacity as fraction; nothing without operation.
void drawTiledImageLayer(korv::platform::BitmapContext& canvas, const korv::platform::Image& layer, int renderIndex,
                         double fraction);
