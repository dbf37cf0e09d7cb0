#pragma once

#include "platform/graphics/Image.h"

namespace korv::platform {

// What a blur sees beyond the picture's edges: the edge pixels carried on, or transparency.
enum class BlurEdges { Extend, Transparent };

// Gaussian blur whose standard deviation is `radius` pixels (limited to 0..100; 0 gives the
// picture unchanged). The result has the picture's size.
Image gaussianBlur(const Image& image, double radius, BlurEdges edges = BlurEdges::Extend);

// Sharpens by adding intensity × (picture − its Gaussian blur of the radius); the edges are
// carried on. Intensity is limited to −10..10.
Image unsharpMask(const Image& image, double radius, double intensity);

}  // namespace korv::platform
