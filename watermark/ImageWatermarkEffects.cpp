/*
 * Carries out the image watermark's picture stages: a screen filter chosen from the filter type
 * text, a fade-out grey mask applied as coverage, and a shadow set on the canvas. screenFilterCall
 * turns the settings into a call that screenFilterStage carries out. fadeOutMask draws the mask at
 * the watermark's size, and applyFadeOutMask stretches it onto the target. A stage that cannot
 * work hands back its input or a null picture.
 */
#include "watermark/ImageWatermarkEffects.h"

#include "platform/filters/ColorFilters.h"
#include "platform/graphics/Gradient.h"
#include "platform/ui/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::Gradient;
using korv::platform::Image;
using korv::platform::Point;
using korv::platform::Rect;

ScreenFilterCall screenFilterCall(const ImageWatermarkEffects& effects, int pw, int ph)
{
    ScreenFilterCall call;
    const QString& type = effects.filterType;
    // Any text other than "1" to "5", the default "-1" included, returns a call of kind None with
    // the screen settings untouched.
    if (type == QLatin1String("1"))
        call.kind = ScreenFilterCall::Kind::Noir;
    else if (type == QLatin1String("2"))
        call.kind = ScreenFilterCall::Kind::Invert;
    else if (type == QLatin1String("3"))
        call.kind = ScreenFilterCall::Kind::DotScreen;
    else if (type == QLatin1String("4"))
        call.kind = ScreenFilterCall::Kind::LineScreen;
    else if (type == QLatin1String("5"))
        call.kind = ScreenFilterCall::Kind::CircularScreen;
    else
        return call;
    // The screens take single-precision numbers.
    call.screen.width = double(float(effects.screenWidth));
    call.screen.sharpness = double(float(effects.screenSharpness));
    if (call.kind == ScreenFilterCall::Kind::DotScreen)
        call.screen.angle = double(float(effects.dotScreenRadians));
    else if (call.kind == ScreenFilterCall::Kind::LineScreen)
        call.screen.angle = double(float(effects.lineScreenRadians));
    else if (call.kind == ScreenFilterCall::Kind::CircularScreen) {
        // The percentage text is read as a float and scaled by the pixel size: "50" on a 400 × 300
        // watermark puts the centre at (200, 150).
        const float x = korv::platform::floatValueOfText(effects.centerWidthPercentage) * float(pw) / 100.0f;
        const float y = korv::platform::floatValueOfText(effects.centerHeightPercentage) * float(ph) / 100.0f;
        call.screen.center = Point{double(x), double(y)};
    }
    return call;
}

Image screenFilterStage(const Image& watermark, const ScreenFilterCall& call)
{
    using Kind = ScreenFilterCall::Kind;
    Image result;
    switch (call.kind) {
    case Kind::None: result = watermark; break;
    case Kind::Noir: result = korv::platform::photoEffect(watermark, korv::platform::PhotoEffect::Noir); break;
    case Kind::Invert: result = korv::platform::colorInvert(watermark); break;
    case Kind::DotScreen: result = korv::platform::dotScreen(watermark, call.screen); break;
    case Kind::LineScreen: result = korv::platform::lineScreen(watermark, call.screen); break;
    case Kind::CircularScreen: result = korv::platform::circularScreen(watermark, call.screen); break;
    }
    // A null result from a filter is passed on as null; any other result gets a point size equal
    // to its pixel size.
    return result.isNull() ? result : result.withPointSize(result.width(), result.height());
}

Image fadeOutMask(double W, double H, const ImageWatermarkEffects& effects, bool tiledAndTurned)
{
    // Sides below 1, sides of 1e9 or more, and NaN all become 0 and give no mask; fractions are
    // dropped.
    const int w = W >= 1 && W < 1e9 ? int(W) : 0;
    const int h = H >= 1 && H < 1e9 ? int(H) : 0;
    if (w < 1 || h < 1)
        return {};
    // No alpha: everything lands on black, as on a grey bitmap that starts black.
    BitmapContext mask(w, h, BitmapContext::AlphaInfo::NoneSkipFirst);
    if (mask.isNull())
        return {};
    const float v = effects.fadeOutLength;
    const Point centre{W * 0.5, H * 0.5};
    if (!effects.circularFade) {
        const Gradient gradient({{0.0, Color::white()}, {double(v), Color::black()}, {1.0, Color::black()}});
        // Across the rectangle at the angle: the gradient line through the centre, long enough
        // that the corners lie on its ends.
        const double radians = effects.fadeOutAngle * std::numbers::pi / 180;
        const double dx = std::cos(radians);
        const double dy = std::sin(radians);
        // Projects the half sides onto the direction so the line's ends reach the corners. A 400 ×
        // 200 mask at 0° runs from x = 0 to 400 through y = 100; at 90° it runs from y = 0 to 200.
        const double half = std::abs(W * 0.5 * dx) + std::abs(H * 0.5 * dy);
        mask.clipToRect(Rect{0, 0, W, H});
        mask.drawLinearGradient(gradient, Point{centre.x - half * dx, centre.y - half * dy},
                                Point{centre.x + half * dx, centre.y + half * dy});
        return mask.takeImage();
    }
    // Gives the slider's value as a percentage; a tiled, turned watermark uses two thirds of it.
    // For example, v = 0.6 gives 60, then 40.
    float p = v * 100.0f;
    if (tiledAndTurned)
        p = p * 100.0f / 150.0f;
    if (!effects.invertedFade) {
        // The radius is p percent of each half side less 2, taking the smaller. A 400 × 200 mask
        // at p = 50 gives min(99, 49) = 49.
        const double r = std::min(p * (W * 0.5 - 2) / 100, p * (H * 0.5 - 2) / 100);
        const Gradient gradient({{0.0, Color::black()}, {1.0, Color::white()}});
        // The start circle of radius r takes the first stop, black; the centre point takes the
        // last, white.
        mask.drawRadialGradient(gradient, centre, r, centre, 0);
        return mask.takeImage();
    }
    // Inverted case: a 400 × 200 mask at p = 50 gives R0 = 100 and q = 50. The ring fades from
    // white at 100 to black at 50, and the disc inside 50 is then painted black.
    const double r0 = std::min(W * 0.5, H * 0.5);
    const double q = p * r0 / 100;
    mask.setFillColor(Color::white());
    mask.fillRect(Rect{0, 0, W, H});
    mask.drawRadialGradient(Gradient({{0.0, Color::white()}, {1.0, Color::black()}}), centre, r0, centre, q);
    mask.drawRadialGradient(Gradient({{0.0, Color::black()}, {1.0, Color::black()}}), centre, q, centre, 0);
    return mask.takeImage();
}

Image applyFadeOutMask(Image target, const Image& mask)
{
    if (target.isNull() || mask.isNull())
        return target;
    // The grey as alpha: drawn "destination in", it keeps that share of every target pixel.
    Image coverage = Image::uninitialized(mask.width(), mask.height());
    if (coverage.isNull())
        return target;
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint32_t* from = mask.constScanLine(y);
        std::uint32_t* to = coverage.scanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            // The mask has no alpha and equal channels, so green stands for the grey. Put into all
            // four channels, it is a premultiplied grey whose alpha is the coverage.
            const int grey = korv::platform::greenOf(from[x]);
            to[x] = korv::platform::packARGB(grey, grey, grey, grey);
        }
    }
    // The size is read here because target is moved into the context below.
    const double width = target.width();
    const double height = target.height();
    BitmapContext masked(std::move(target));
    masked.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
    // Destination in scales each target pixel by the drawn coverage's alpha. High interpolation
    // smooths the mask where it is stretched.
    masked.setBlendMode(korv::platform::BlendMode::DestinationIn);
    masked.drawImage(coverage, Rect{0, 0, width, height});
    return masked.takeImage();
}

void setImageWatermarkShadow(BitmapContext& canvas, const ImageWatermarkEffects& effects)
{
    // Nothing is set when the shadow is off, so a shadow already on the canvas stays. The colour
    // is made opaque.
    if (effects.shadow)
        canvas.setShadow(effects.shadowX, effects.shadowY, effects.shadowBlur, effects.shadowColor.withAlpha(1.0));
}
