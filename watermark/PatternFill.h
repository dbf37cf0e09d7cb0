#pragma once

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Path.h"

// Fills the shape with the picture repeated from the layer's bottom-left corner, y up: the
// picture's bottom-left pixel lands on the layer's, and a copy cut short by the layer's edge is
// cut at the top and right. Outside the shape nothing is drawn. This is how text takes a
// picture (the photo itself, or a tile of the watermark) as its colour; a null picture draws
// nothing.
void fillWithPattern(korv::platform::BitmapContext& layer, const korv::platform::Path& shape,
                     const korv::platform::Image& pattern);
