#pragma once

#include "platform/graphics/Image.h"

// What the image watermark renderer gives for one photo: the canvas of the photo's upright size
// with the photo and the watermark composited, or why there is none.
struct ImageWatermarkCanvas {
    enum class Outcome {
        Composed,
        // The path is empty or the file cannot be used as a watermark.
        NoWatermarkFile,
        // The photo cannot be read, or decodes to no pixels.
        UnreadablePhoto,
        // A picture on the way (the scaled or turned watermark, a tile cell, the tiled layer)
        // would pass the pixel limit.
        LayerTooLarge,
        // The watermark, scaled, is wider or taller than a drawing surface can be.
        PartTooLarge,
        // The photo is wider or taller than a drawing surface can be: no canvas for it.
        SurfaceTooLarge,
    };
    Outcome outcome = Outcome::Composed;
    korv::platform::Image canvas;
};
