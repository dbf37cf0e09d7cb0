#pragma once

#include "platform/filters/ScreenFilters.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "watermark/ImageWatermarkSettings.h"

// The three effects of the image watermark, each a stage of the renderer
// (QVWatermark::hRenderImageWatermark) that works on pictures only.

// What reaches the screen filter: the filter's name and the values it is given, unchanged.
struct ScreenFilterCall {
    enum class Kind { None, Noir, Invert, DotScreen, LineScreen, CircularScreen };
    Kind kind = Kind::None;
    korv::platform::ScreenSettings screen;
};

// The filter type text and the settings turned into the call: "1" Noir, "2" invert, "3" the dot
// screen (width, a / 180 × π, sharpness), "4" the line screen (width, a / 180 × (−π),
// sharpness), "5" the circular screen (the centre at the percentages of the watermark's pixel
// size pw × ph, single precision; width, sharpness); any other text none. Parameters not named
// keep the filter's defaults.
ScreenFilterCall screenFilterCall(const ImageWatermarkEffects& effects, int pw, int ph);

// The screen filter stage: the watermark filtered by the call, or the watermark itself with no
// filter; one point per pixel either way.
korv::platform::Image screenFilterStage(const korv::platform::Image& watermark, const ScreenFilterCall& call);

// The fade-out as an 8-bit grey picture of W × H (the watermark's size, fraction dropped) that
// starts black: linear, white at 0, black at the slider's length v and at 1, across the picture
// at the angle (0 left to right, counter-clockwise positive); circular, black at
// r = min(p(W/2 − 2)/100, p(H/2 − 2)/100) to white at the centre and black outside, p = 100v,
// two thirds of that when `tiledAndTurned`; inverted, white, a white-to-black ring from
// R0 = min(W/2, H/2) to q = pR0/100 and a black disc of q. Null for a side below 1.
korv::platform::Image fadeOutMask(double W, double H, const ImageWatermarkEffects& effects, bool tiledAndTurned);

// The target with the mask's grey as coverage (white keeps, black removes), the mask stretched
// to the target's size; the target's pixels are reused when no one else holds them.
korv::platform::Image applyFadeOutMask(korv::platform::Image target, const korv::platform::Image& mask);

// Sets the shadow on the canvas for everything drawn after it, when it is on.
void setImageWatermarkShadow(korv::platform::BitmapContext& canvas, const ImageWatermarkEffects& effects);
