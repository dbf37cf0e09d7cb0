/*
 * Small drawing helpers shared by the effects: choosing a blend mode from a table, turning an
 * angle choice into a gradient line, building a colour-to-clear gradient, mapping an opacity
 * percentage to alpha, and making a bitmap context matched to a source image. It also holds the
 * conversion from QColor to the platform colour.
 */
#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"

#include "platform/graphics/BitmapContext.h"

#include <climits>
#include <cmath>
#include <numbers>

using korv::platform::BitmapContext;
using korv::platform::Color;
using korv::platform::Gradient;
using korv::platform::Point;
using korv::platform::Rect;
using korv::platform::Size;

void QVImageHandling::setRenderMethod(BitmapContext& context, const std::array<int, 6>& blendModes,
                                      int renderMethodIndex)
{
    // An index outside the six entries, or a value with no matching blend mode, leaves the
    // context's blend mode as it is.
    if (renderMethodIndex < 0 || renderMethodIndex >= int(blendModes.size()))
        return;
    if (const auto mode = korv::platform::blendModeFromValue(blendModes[size_t(renderMethodIndex)]))
        context.setBlendMode(*mode);
}

double QVImageHandling::gradientAngleDegrees(int gradientAngleIndex)
{
    static constexpr double angles[] = {0, 90, 180};
    if (gradientAngleIndex >= 0 && gradientAngleIndex < 3)
        return angles[gradientAngleIndex];
    // Indexes 0, 1 and 2 give 0, 90 and 180 degrees, and any other index gives 270.
    return 270;
}

std::pair<Point, Point> QVImageHandling::gradientLine(int gradientAngleIndex, const Rect& area, const Size& span)
{
    const double radians = gradientAngleDegrees(gradientAngleIndex) * std::numbers::pi / 180;
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    // The line passes through the centre of area and stretches over span along the angle. For
    // index 1 (90 degrees) the sine is 1 and the cosine about 0, so the line runs from midY -
    // height/2 to midY + height/2.
    return {{area.midX() - span.width * c / 2, area.midY() - span.height * s / 2},
            {area.midX() + span.width * c / 2, area.midY() + span.height * s / 2}};
}

Gradient QVImageHandling::colorToClearGradient(const Color& color)
{
    return Gradient::evenlySpaced({color, Color::clear()});
}

void QVImageHandling::drawColorToClearGradient(BitmapContext& context, const Color& color, int gradientAngleIndex,
                                               const Rect& area, const Size& span)
{
    const auto [start, end] = gradientLine(gradientAngleIndex, area, span);
    context.drawLinearGradient(colorToClearGradient(color), start, end, false);
}

double QVImageHandling::opacityAlpha(double percent)
{
    // Zero and anything over 100 mean fully opaque. Values below 1 other than 0, negatives
    // included, give 0.1, and other values are divided by 100, so 40 becomes 0.4.
    if (percent == 0 || percent > 100)
        return 1.0;
    if (percent < 1)
        return 0.1;
    return percent / 100;
}

BitmapContext QVImageHandling::sourceMatchedContext(const Image& source, int extraWidth, int extraHeight)
{
    // The sums are taken in 64 bits, so an oversized result is caught by the check below instead
    // of wrapping around.
    const qint64 width = qint64(source.width()) + extraWidth;
    const qint64 height = qint64(source.height()) + extraHeight;
    if (source.isNull() || width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return BitmapContext(0, 0);
    BitmapContext context(int(width), int(height), BitmapContext::AlphaInfo::PremultipliedLast);
    // If no premultiplied-alpha context can be made, an opaque context without alpha is tried
    // instead.
    if (context.isNull())
        context = BitmapContext(int(width), int(height), BitmapContext::AlphaInfo::NoneSkipFirst);
    return context;
}

QVImageHandling::Image QVImageHandling::sourceMatchedImage(BitmapContext& context, const Image& source)
{
    return context.takeImage().withIccProfile(source.iccProfile());
}

Color QVColorConversions::NSColorToCGColor(const QColor& color) const
{
    if (!color.isValid())
        return Color::clear();
    const QColor rgb = color.toRgb();
    return Color{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}
