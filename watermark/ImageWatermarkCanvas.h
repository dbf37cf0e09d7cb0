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
        // The watermark, scaled or turned, a tile cell or the tiled layer is wider or taller than
        // a drawing surface can be, on a photo that fits one.
        PartTooLarge,
        // The photo is wider or taller than a drawing surface can be: no canvas for it.
        SurfaceTooLarge,
        // A picture on the way within every limit could not be made: memory ran out.
        NotMade,
    };
    Outcome outcome = Outcome::Composed;
    korv::platform::Image canvas;
};
