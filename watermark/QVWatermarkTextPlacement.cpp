// The text overlay onto the photo: placed once or tiled over it.
#include "watermark/QVWatermark.h"

#include "engine/DrawingSupport.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/log/Log.h"
#include "watermark/PatternFill.h"
#include "watermark/TextPlacement.h"

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Rect;

bool QVWatermark::hPlaceTextOverlay(BitmapContext& canvas, const Image& overlay,
                                    const TextOverlayPlacement& placement) const
{
    if (overlay.isNull() || canvas.isNull())
        return true;
    const double ow = overlay.width();
    const double oh = overlay.height();
    if (placement.tiled) {
        const std::optional<TiledTextLayer> layer = tiledTextLayer(canvas.width(), canvas.height(), ow, oh);
        const qint64 tileWidth = static_cast<qint64>(ow + placement.xOffset);
        const qint64 tileHeight = static_cast<qint64>(oh + placement.yOffset);
        const bool tileFits = tileWidth <= 0 || tileHeight <= 0 || canvasFits(tileWidth, tileHeight);
        if (!tileFits || (layer && !canvasFits(layer->width, layer->height))) {
            korv::platform::Log::line(
                QStringLiteral("The tiled watermark would be larger than the pixel limit: nothing drawn."));
            return false;
        }
    }
    canvas.saveGState();
    // The embossed effects cast their shadow onto the photo; the others carry it in the overlay.
    const QString& effect = placement.effect;
    if (placement.shadow && effect != QLatin1String("0") && effect != QLatin1String("7") && effect != QLatin1String("8"))
        canvas.setShadow(placement.shadowX, placement.shadowY, placement.shadowBlur, placement.shadowColor);
    canvas.setAlpha(placement.fraction);
    if (placement.tiled) {
        const std::optional<TiledTextLayer> layer = tiledTextLayer(canvas.width(), canvas.height(), ow, oh);
        // The offsets are the gaps between copies, split evenly around each copy.
        const int tileWidth = static_cast<int>(ow + placement.xOffset);
        const int tileHeight = static_cast<int>(oh + placement.yOffset);
        if (layer && tileWidth > 0 && tileHeight > 0) {
            BitmapContext tile(tileWidth, tileHeight);
            tile.drawImage(overlay, Rect{double(placement.xOffset / 2), double(placement.yOffset / 2), ow, oh});
            BitmapContext filled(layer->width, layer->height);
            korv::platform::Path whole;
            whole.addRect(Rect{0, 0, double(layer->width), double(layer->height)});
            fillWithPattern(filled, whole, tile.takeImage());
            canvas.drawImage(filled.takeImage(), Rect{double(-layer->shiftX), double(-layer->shiftY),
                                                     double(layer->width), double(layer->height)});
        }
    } else if (const std::optional<korv::platform::Point> corner =
                   placedTextCorner(canvas.width(), canvas.height(), ow, oh, placement)) {
        canvas.drawImage(overlay, Rect{corner->x, corner->y, ow, oh});
    }
    canvas.restoreGState();
    return true;
}
