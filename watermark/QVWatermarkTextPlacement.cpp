// The text overlay onto the photo: placed once or tiled over it, drawn only where it meets the
// photo (and where its shadow can fall onto it).
#include "watermark/QVWatermark.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/ShadowBlur.h"
#include "watermark/TextOverlay.h"
#include "watermark/TextPlacement.h"

#include <cmath>
#include <vector>

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Rect;

namespace {

Rect rectOf(const PixelArea& area)
{
    return Rect{double(area.x), double(area.y), double(area.width), double(area.height)};
}

// Where a layer drawn with its bottom-left corner at (x, y) shows on the canvas, in the layer's
// pixels: the canvas's own area and, with a shadow cast, the area whose shadow falls onto it.
struct ShownAreas {
    PixelArea own;
    PixelArea caster;
};

ShownAreas shownOf(const BitmapContext& canvas, qint64 x, qint64 y, const TextOverlayPlacement& placement,
                   bool castsShadow)
{
    const PixelArea own{-x, -y, canvas.width(), canvas.height()};
    if (!castsShadow)
        return {own, {}};
    const qint64 dx = std::llround(std::clamp(placement.shadowX, -1e6, 1e6));
    const qint64 dy = std::llround(std::clamp(placement.shadowY, -1e6, 1e6));
    return {own, own.moved(-dx, -dy).expanded(korv::platform::ShadowBlur(placement.shadowBlur).reach() + 2)};
}

// Draws the layer's pixels over the shown areas within its bounds, its corner at (x, y). Areas
// that meet are drawn as one picture with its shadow. Areas apart (a shadow thrown far) are drawn
// each on its own, so that neither time nor memory grows with the distance: the caster's pixels
// fall outside the canvas and only its shadow onto it, and the canvas's own part casts no shadow
// there. False when a part cannot be drawn or placed.
template <typename PartOf, typename Drawn>
bool placeShown(const ShownAreas& shown, const PixelArea& bounds, qint64 x, qint64 y, PartOf partOf, Drawn drawn)
{
    const PixelArea own = shown.own.intersected(bounds);
    const PixelArea caster = shown.caster.intersected(bounds);
    const auto place = [&](const PixelArea& area, bool withShadow) {
        if (area.isEmpty())
            return true;
        const std::optional<Image> part = partOf(area);
        return part && drawn(*part, rectOf(area.moved(x, y)), withShadow);
    };
    if (!own.isEmpty() && !caster.isEmpty() && !own.intersected(caster).isEmpty())
        return place(own.united(caster), true);
    return place(caster, true) && place(own, false);
}

// One side of the tile's stretches the visible window needs: the whole tile repeated from the
// layer's corner when the window takes in whole copies, otherwise each copy's part once.
struct Stretch {
    qint64 from = 0;  // in the tile
    qint64 to = 0;
    qint64 at = 0;  // in the layer
    bool repeated = false;
};

std::vector<Stretch> stretchesAlong(qint64 tile, qint64 windowFrom, qint64 windowTo)
{
    if (tile <= windowTo - windowFrom)
        return {{0, tile, 0, true}};
    std::vector<Stretch> stretches;
    for (qint64 copy = windowFrom / tile; copy * tile < windowTo; ++copy) {
        const qint64 start = copy * tile;
        const qint64 from = std::max(windowFrom, start) - start;
        const qint64 to = std::min(windowTo, start + tile) - start;
        if (to > from)
            stretches.push_back({from, to, start + from, false});
    }
    return stretches;
}

// The tile's pixels over its area: the overlay with the gaps around it, cut at the tile's edge.
std::optional<Image> tilePart(const OverlayParts& overlay, const PixelArea& area, qint64 gapX, qint64 gapY)
{
    BitmapContext piece(int(area.width), int(area.height));
    if (piece.isNull())
        return std::nullopt;
    const PixelArea inOverlay = area.moved(-gapX, -gapY).intersected(overlay.whole());
    if (!inOverlay.isEmpty()) {
        const std::optional<Image> drawn = overlay.part(inOverlay);
        if (!drawn)
            return std::nullopt;
        piece.drawImage(*drawn, rectOf(inOverlay.moved(gapX - area.x, gapY - area.y)));
    }
    return piece.takeImage();
}

}  // namespace

bool QVWatermark::hPlaceTextOverlay(BitmapContext& canvas, const OverlayParts& overlay,
                                    const TextOverlayPlacement& placement) const
{
    const PixelArea whole = overlay.whole();
    if (whole.isEmpty() || canvas.isNull())
        return true;
    // The embossed effects cast their shadow onto the photo; the others carry it in the overlay.
    const QString& effect = placement.effect;
    const bool castsShadow = placement.shadow && effect != QLatin1String("0") && effect != QLatin1String("7")
                          && effect != QLatin1String("8");
    const auto drawn = [&](const Image& picture, const Rect& rect, bool withShadow) {
        canvas.saveGState();
        if (withShadow)
            canvas.setShadow(placement.shadowX, placement.shadowY, placement.shadowBlur, placement.shadowColor);
        canvas.setAlpha(placement.fraction);
        canvas.drawImage(picture, rect);
        canvas.restoreGState();
        return !canvas.leftSomethingOut();
    };
    if (!placement.tiled) {
        const std::optional<korv::platform::Point> corner =
            placedTextCorner(canvas.width(), canvas.height(), double(whole.width), double(whole.height), placement);
        if (!corner)
            return true;
        const qint64 x = qint64(corner->x);
        const qint64 y = qint64(corner->y);
        return placeShown(shownOf(canvas, x, y, placement, castsShadow), whole, x, y,
                          [&](const PixelArea& area) { return overlay.part(area); }, drawn);
    }

    const std::optional<TiledTextLayer> layer =
        tiledTextLayer(canvas.width(), canvas.height(), double(whole.width), double(whole.height));
    // The offsets are the gaps between copies, split evenly around each copy.
    const qint64 tileWidth = whole.width + placement.xOffset;
    const qint64 tileHeight = whole.height + placement.yOffset;
    if (!layer || tileWidth <= 0 || tileHeight <= 0)
        return true;
    // The tiled layer over a window of it.
    const auto tiledOver = [&](const PixelArea& window) -> std::optional<Image> {
        BitmapContext filled(int(window.width), int(window.height));
        if (filled.isNull())
            return std::nullopt;
        filled.translate(double(-window.x), double(-window.y));
        for (const Stretch& across : stretchesAlong(tileWidth, window.x, window.x + window.width)) {
            for (const Stretch& up : stretchesAlong(tileHeight, window.y, window.y + window.height)) {
                const PixelArea inTile{across.from, up.from, across.to - across.from, up.to - up.from};
                const std::optional<Image> piece =
                    tilePart(overlay, inTile, placement.xOffset / 2, placement.yOffset / 2);
                if (!piece)
                    return std::nullopt;
                // A stretch drawn once is cut to its band; a repeated one repeats from the layer's corner.
                filled.saveGState();
                const PixelArea band{across.repeated ? window.x : across.at, up.repeated ? window.y : up.at,
                                     across.repeated ? window.width : inTile.width,
                                     up.repeated ? window.height : inTile.height};
                filled.clipToRect(rectOf(band));
                filled.drawTiledImage(*piece, rectOf({across.at, up.at, inTile.width, inTile.height}));
                filled.restoreGState();
            }
        }
        if (filled.leftSomethingOut())
            return std::nullopt;
        return filled.takeImage();
    };
    return placeShown(shownOf(canvas, -layer->shiftX, -layer->shiftY, placement, castsShadow),
                      PixelArea{0, 0, layer->width, layer->height}, -layer->shiftX, -layer->shiftY, tiledOver, drawn);
}
