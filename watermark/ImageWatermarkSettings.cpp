/*
 * Turns the panel's raw numbers into the values the renderer uses. These are the opacity, the
 * scale factor text, the watermark's point size at the photo's resolution, and how many full-size
 * pictures one photo holds.
 */
#include "watermark/ImageWatermarkSettings.h"

#include <cmath>

using korv::platform::Image;

double imageWatermarkFraction(int t)
{
    if (t == 0 || t > 100)
        return 1.0;
    if (t < 0)
        return 0.1;
    return t / 100.0;
}

QString imageScaleFactorText(int p, int row, int Wp, int Hp, int Ww, int Hw)
{
    // QString::asprintf writes a point whatever the process's C locale says; the C library's
    // printf would write "0,000000" under a comma locale and the tests on the text would fail.
    const QString text = QString::asprintf("%f", double(p));
    if (text == QLatin1String("0.000000"))
        return text;
    const QString selected = QString::asprintf("%d", row);
    double factor = 1000000.0;
    // Row 1 example: p = 50 on a 2000-wide photo with a 400-wide watermark gives (50 × 2000 / 100)
    // / 400, written "2.500000".
    if (selected == QLatin1String("0"))
        factor = p / 100.0;
    else if (selected == QLatin1String("1"))
        factor = (double(p) * Wp / 100.0) / Ww;
    else if (selected == QLatin1String("2"))
        factor = (double(p) * Hp / 100.0) / Hw;
    return QString::asprintf("%f", factor);
}

Image matchWatermarkResolution(const Image& watermark, double photoDpi, double watermarkDpi)
{
    if (watermark.isNull())
        return watermark;
    if (float(photoDpi) == float(watermarkDpi))
        return watermark.withPointSize(watermark.width(), watermark.height());
    // Only the photo's DPI enters the size: 100 pixels at 96 DPI become ceil(75) = 75 points.
    const double width = std::ceil(double(float(watermark.width() * 72.0 / photoDpi)));
    const double height = std::ceil(double(float(watermark.height() * 72.0 / photoDpi)));
    // A photo DPI of 0 or below gives an infinite or non-positive size and falls back to one point
    // per pixel.
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return watermark.withPointSize(watermark.width(), watermark.height());
    return watermark.withPointSize(width, height);
}

int imageWatermarkFullSizeBuffers(const ImageWatermarkSettings& s)
{
    const bool turned = s.angle != 0;
    int count = 2;
    if (s.tiled)
        count += turned ? 1 : (s.stretched() ? 4 : 2);
    if (s.stretched())
        count += 1 + (!s.tiled && turned ? 2 : 0);
    if (s.stretched() || s.effects.shadow)
        count += 1;
    if (s.effects.shadow)
        count += 1;
    return count;
}
