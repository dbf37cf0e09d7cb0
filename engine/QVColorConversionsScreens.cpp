/*
 * Runs the QVColorConversions halftone-screen filters. Each public method hands its picture to
 * screened(), which returns null for a null picture or when a std::exception is thrown. Otherwise
 * screened() passes on a copy whose point size equals its pixel size, and a lambda builds the
 * filter values and runs screenPass, screenBlend or applyFilter on it. The finished picture then
 * goes through encoded() once, except in hFabric4ScreenFilter, which encodes after each of its
 * cycles. The fabric variants chain line screens: each pass takes the previous result together
 * with a fixed second picture.
 */
#include "engine/QVColorConversions.h"

#include "engine/FilterChainSupport.h"
#include "engine/PixelArithmetic.h"
#include "platform/filters/JpegRoundTrip.h"

#include <QPointF>

#include <exception>

using korv::Image;
using korv::applyFilter;
using korv::screenBlend;
using korv::screenPass;
using korv::screenValues;

namespace {

// Every screen result passes once through JPEG at full quality.
Image encoded(const Image& result)
{
    // Quality 1.0 is the top of the scale, so every screen returns the decoded JPEG rather than
    // the raw filter output.
    return korv::platform::jpegRoundTrip(result, 1.0);
}

// Runs a screen operation on a picture, never letting a failure out: null in, null out.
template <class Build>
Image screened(const Image& image, Build build)
{
    // The null check comes before the try block, so build never sees a null picture.
    if (image.isNull())
        return {};
    try {
        // Only std::exception is caught; anything else thrown from build propagates to the caller.
        return build(image.withPointSize(image.width(), image.height()));
    } catch (const std::exception&) {
        return {};
    }
}

// Two line screens at right angles: the second runs on the first's output at angle + 90, for
// example 30 then 120. Both passes take the original as their second picture, and only the second
// pass is encoded.
Image crossedScreens(QVColorConversions& self, const Image& image, int width, double sharpness, int angle, int mask,
                     int invert)
{
    return screened(image, [&](const Image& source) {
        const Image first = screenPass(self, "CILineScreen", source, source, screenValues(width, sharpness, angle),
                                       invert != 0, mask != 0);
        return encoded(screenPass(self, "CILineScreen", first, source,
                                  screenValues(width, sharpness, double(angle) + 90.0), invert != 0, mask != 0));
    });
}

}  // namespace

QVColorConversions::Image QVColorConversions::hCircularScreenFilter(const Image& image, int width, double sharpness,
                                                                    int centerXPercent, int centerYPercent, int mask,
                                                                    int invert)
{
    return screened(image, [&](const Image& source) {
        // The percentages are made double before multiplying, so 50 and 25 on an 800 × 600 source
        // give the centre (400, 150) without integer truncation.
        const QPointF center(double(centerXPercent) * source.width() / 100.0,
                             double(centerYPercent) * source.height() / 100.0);
        // Width and sharpness travel as float in the value map, under the filter's input key
        // names.
        const QVariantMap values{{QStringLiteral("inputCenter"), center},
                                 {QStringLiteral("inputWidth"), float(width)},
                                 {QStringLiteral("inputSharpness"), float(sharpness)}};
        // The int flags count as on for any non-zero value, as in every screen here.
        return encoded(screenPass(*this, "CICircularScreen", source, source, values, invert != 0, mask != 0));
    });
}

QVColorConversions::Image QVColorConversions::hDotScreenFilter(const Image& image, int width, double sharpness,
                                                               int angle, int mask, int invert)
{
    return screened(image, [&](const Image& source) {
        return encoded(screenPass(*this, "CIDotScreen", source, source, screenValues(width, sharpness, angle),
                                  invert != 0, mask != 0));
    });
}

QVColorConversions::Image QVColorConversions::hLineScreenFilter(const Image& image, int width, double sharpness,
                                                                int angle, int mask, int invert)
{
    return screened(image, [&](const Image& source) {
        return encoded(screenPass(*this, "CILineScreen", source, source, screenValues(width, sharpness, angle),
                                  invert != 0, mask != 0));
    });
}

QVColorConversions::Image QVColorConversions::hFabricScreenFilter(const Image& image, int width, double sharpness,
                                                                  int angle, int mask, int invert)
{
    // hFabricScreenFilter and hFabric2ScreenFilter both forward unchanged to crossedScreens, so
    // they produce the same picture for the same arguments.
    return crossedScreens(*this, image, width, sharpness, angle, mask, invert);
}

QVColorConversions::Image QVColorConversions::hFabric2ScreenFilter(const Image& image, int width, double sharpness,
                                                                   int angle, int mask, int invert)
{
    return crossedScreens(*this, image, width, sharpness, angle, mask, invert);
}

QVColorConversions::Image QVColorConversions::hFabric3ScreenFilter(const Image& image, int width, double sharpness,
                                                                   int /*angle*/, int mask, int invert)
{
    // The angle argument is ignored. Eleven line screens run at 20, 40, … 220 degrees, each
    // applied to the running result with the unscreened source as its second picture, and only the
    // final result is encoded.
    return screened(image, [&](const Image& source) {
        Image running = source;
        double angle = 0;
        for (int pass = 0; pass < 11; ++pass) {
            angle += 20.0;
            running = screenPass(*this, "CILineScreen", running, source, screenValues(width, sharpness, angle),
                                 invert != 0, mask != 0);
        }
        return encoded(running);
    });
}

QVColorConversions::Image QVColorConversions::hFabric4ScreenFilter(const Image& image, int width, double sharpness,
                                                                   int angle, int mask, int invert)
{
    return screened(image, [&](const Image& source) {
        Image cycleInput = source;
        int theta = angle;
        // Up to four crossed pairs run. Each cycle's encoded output becomes the next cycle's input
        // and second picture, and the loop stops early once a cycle yields null.
        for (int cycle = 0; cycle < 4 && !cycleInput.isNull(); ++cycle) {
            const Image first = screenPass(*this, "CILineScreen", cycleInput, cycleInput,
                                           screenValues(width, sharpness, theta), invert != 0, mask != 0);
            cycleInput = encoded(screenPass(*this, "CILineScreen", first, cycleInput,
                                            screenValues(width, sharpness, double(theta) + 90.0), invert != 0,
                                            mask != 0));
            // The new theta takes effect in the next cycle's first pass; its second pass again
            // adds 90.
            theta = wrappingProduct(theta, 2);
        }
        return cycleInput;
    });
}

QVColorConversions::Image QVColorConversions::hDottyScreenFilter(const Image& image, int width, double sharpness,
                                                                 int angle, int /*mask*/, int invert)
{
    return screened(image, [&](const Image& source) {
        // hDottyScreenFilter and hDottyBWScreenFilter differ only in the boolean passed before
        // invert; the stroke pair does the same with the line screen.
        return encoded(screenBlend(*this, "CIDotScreen", source, screenValues(width, sharpness, angle), false,
                                   invert != 0));
    });
}

QVColorConversions::Image QVColorConversions::hDottyBWScreenFilter(const Image& image, int width, double sharpness,
                                                                   int angle, int /*mask*/, int invert)
{
    return screened(image, [&](const Image& source) {
        return encoded(screenBlend(*this, "CIDotScreen", source, screenValues(width, sharpness, angle), true,
                                   invert != 0));
    });
}

QVColorConversions::Image QVColorConversions::hStrokeScreenFilter(const Image& image, int width, double sharpness,
                                                                  int angle, int /*mask*/, int invert)
{
    return screened(image, [&](const Image& source) {
        return encoded(screenBlend(*this, "CILineScreen", source, screenValues(width, sharpness, angle), false,
                                   invert != 0));
    });
}

QVColorConversions::Image QVColorConversions::hStrokeBWScreenFilter(const Image& image, int width, double sharpness,
                                                                    int angle, int /*mask*/, int invert)
{
    return screened(image, [&](const Image& source) {
        return encoded(screenBlend(*this, "CILineScreen", source, screenValues(width, sharpness, angle), true,
                                   invert != 0));
    });
}

QVColorConversions::Image QVColorConversions::hMakeMonochrome(const Image& image, const QColor& color,
                                                              double intensity)
{
    return screened(image, [&](const Image& source) {
        // No screen pass here: a single monochrome filter with the colour and the intensity as
        // float, then the same JPEG pass.
        return encoded(applyFilter(*this, "CIColorMonochrome", {{"inputImage", source}},
                                   {{QStringLiteral("inputColor"), color},
                                    {QStringLiteral("inputIntensity"), float(intensity)}}));
    });
}
