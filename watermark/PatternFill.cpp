/*
 * Clips to the shape and tiles the picture inside a saved graphics state, so the clip ends with
 * the call.
 */
#include "watermark/PatternFill.h"

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Path;
using korv::platform::Rect;

void fillWithPattern(BitmapContext& layer, const Path& shape, const Image& pattern)
{
    if (pattern.isNull())
        return;
    layer.saveGState();
    layer.clipToPath(shape);
    layer.drawTiledImage(pattern, Rect{0, 0, double(pattern.width()), double(pattern.height())});
    layer.restoreGState();
}
