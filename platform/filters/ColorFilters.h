#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace korv::platform {

// Per-pixel colour filters. They work on the stored (sRGB-encoded) values of the straight
// colour, keep alpha, leave transparent pixels transparent and answer a null Image for a null
// input. Out-of-range or non-numeric settings are limited to the nearest sensible value.
// All but blendWithMask write into the picture they are given when no one else holds it
// (pass it with std::move), so that they need no second picture of its size.

// Our own colour grades under the photo-effect names the filter options store: Noir (grey, hard contrast),
// Mono (grey, even tones), Chrome (richer colour), Process (cool shadows, cross-processed),
// Fade (lifted blacks, muted colour), Instant (warm, soft print), Transfer (warm, high contrast).
enum class PhotoEffect { Noir, Mono, Chrome, Process, Fade, Instant, Transfer };
Image photoEffect(Image image, PhotoEffect effect);

// 1 − c for every colour component.
Image colorInvert(Image image);

// The background where the mask is black, the image where it is white, a mix between (the mask's
// green value, over black). The result has the image's size; pixels outside the background or
// the mask read as transparent.
Image blendWithMask(const Image& image, const Image& background, const Image& mask);

// Shades of one colour: the luminance overlaid with the colour, mixed with the picture by the
// intensity (0 gives the picture, 1 the full effect).
Image colorMonochrome(Image image, const Color& color, double intensity);

// `levels` evenly spaced values per component, black and white among them (at least 2).
Image colorPosterize(Image image, double levels);

// Brown-toned picture mixed with the original by the intensity (0 gives the picture).
Image sepiaTone(Image image, double intensity);

// Saturation (1 keeps), then brightness (added) and contrast (about the middle grey, 1 keeps).
Image colorControls(Image image, double saturation, double brightness, double contrast);

// Exposure in stops, applied to the light (linear) value: +1 doubles it.
Image exposureAdjust(Image image, double ev);

// Every component raised to the power.
Image gammaAdjust(Image image, double power);

// Hue turned about the grey axis by the angle in radians; greys stay.
Image hueAdjust(Image image, double radians);

}  // namespace korv::platform
