#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <QString>

#include <optional>

// Where the finished text overlay goes on the photo: once at one of nine anchors of a 3 x 3
// grid, moved by the panel's offsets, or repeated over the whole photo with the offsets as the
// gaps between copies. Coordinates have their origin at the photo's bottom-left corner, y up.

struct TextOverlayPlacement {
    // The selected segment of the position control: 0 top left ... 8 bottom right, row by row.
    int position = 4;
    int xOffset = 0;
    int yOffset = 0;
    // The turn of the text in degrees; with a turn the offsets swap roles.
    double angle = 0;
    bool tiled = false;
    // The opacity the overlay (or the tiled layer) is drawn with.
    double fraction = 1;
    // The effect index as text: effects other than "0", "7" and "8" cast their shadow here, onto
    // the photo, as the others carry it in the overlay.
    QString effect = QStringLiteral("0");
    bool shadow = false;
    korv::platform::Color shadowColor = korv::platform::Color::black();
    double shadowX = 0;
    double shadowY = 0;
    double shadowBlur = 0;
};

// The layer the tiled text fills: as wide and high as whole copies that reach past the photo,
// shifted left and down by half the overhang (myOptiWidth, myWidthFact, myOptiHeight,
// myHeightFact).
struct TiledTextLayer {
    int width = 0;
    int shiftX = 0;
    int height = 0;
    int shiftY = 0;
};

// W and H are the photo's width and height, ow and oh the overlay's. Across: n, the whole
// copies in W counted in single precision; when W − n < 2 the layer is W wide and not shifted,
// otherwise it is (n + 1) × ow wide (truncated) and shifted by half the overhang (truncated
// toward zero). The same up. Nothing for an overlay of no width or height.
std::optional<TiledTextLayer> tiledTextLayer(int W, int H, double ow, double oh);

// The overlay's bottom-left corner, each coordinate truncated toward zero; nothing for a
// position outside 0 to 8.
std::optional<korv::platform::Point> placedTextCorner(int W, int H, double ow, double oh,
                                                      const TextOverlayPlacement& placement);
