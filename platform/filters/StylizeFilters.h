#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace korv::platform {

// Square cells of `scale` pixels (limited to at least 1), each the colour of the pixel at its
// centre; a corner of the cell grid lies on `center` (bottom-left coordinates).
Image pixellate(const Image& image, Point center, double scale);

// An opaque grey height field from a mask (its grey value over black; light is inside): 0
// outside the mask and on its edge, rising with rounded shoulders to 1 at `radius` pixels
// (limited to 0..100) inside the edge.
Image heightFieldFromMask(const Image& mask, double radius);

// Lights a height field (light is high) with a shading picture used as a sphere map: each pixel
// takes the shading colour where a ball would face the same way as the surface at that pixel.
// Flat ground takes the shading's centre. `scale` multiplies the slopes (a white height stands
// 20 pixels high at scale 1). The result has the height field's size; null without a shading
// picture.
Image shadedMaterial(const Image& heightField, const Image& shading, double scale);

}  // namespace korv::platform
