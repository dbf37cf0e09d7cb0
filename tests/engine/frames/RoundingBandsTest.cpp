#include "engine/QVColorConversions.h"
#include "engine/QVImageHandling.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Gradient.h"
#include "platform/imageio/ImageSource.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

using korv::platform::BitmapContext;
using korv::platform::Image;
using korv::platform::Path;
using korv::platform::Rect;

namespace {

constexpr double pi = std::numbers::pi;

// The rounded rectangle traced as the rounded-corner function traces it.
Path roundedOutline(double inset, double radius, double width, double height)
{
    Path path;
    path.moveTo(inset, inset + radius);
    path.lineTo(inset, height - inset - radius);
    path.addArc(inset + radius, height - inset - radius, radius, pi, pi / 2, true);
    path.lineTo(width - inset - radius, height - inset);
    path.addArc(width - inset - radius, height - inset - radius, radius, pi / 2, 0, true);
    path.lineTo(width - inset, inset + radius);
    path.addArc(width - inset - radius, inset + radius, radius, 0, -pi / 2, true);
    path.lineTo(inset + radius, inset);
    path.addArc(inset + radius, inset + radius, radius, -pi / 2, pi, true);
    return path;
}

struct Case {
    int cornerSize;
    int borderWidth;
    bool outside;
    int renderMethod;
    int opacity;
};

// The photo with rounded corners and a ring of one colour drawn on one canvas, the ring through
// one layer over the whole canvas.
Image drawnWhole(const Image& picture, const Case& c, const QColor& ringColor)
{
    const double b = c.borderWidth;
    const double w0 = picture.width();
    const double h0 = picture.height();
    const int width = int(c.outside ? w0 + 2 * b : w0);
    const int height = int(c.outside ? h0 + 2 * b : h0);
    BitmapContext canvas(width, height);
    canvas.saveGState();
    canvas.clipToPath(roundedOutline(b, std::max(0.0, c.cornerSize - b / 2), width, height));
    canvas.drawImage(picture, c.outside ? Rect{b, b, w0, h0} : Rect{0, 0, w0, h0});
    canvas.restoreGState();
    canvas.setAlpha(QVImageHandling::opacityAlpha(c.opacity));
    QVImageHandling::setRenderMethod(canvas, QVImageHandling::frameBlendModes, c.renderMethod);
    canvas.saveGState();
    canvas.setLineWidth(b);
    canvas.clipToStrokedPath(roundedOutline(b / 2, c.cornerSize, width, height));
    if (!c.outside)
        canvas.drawImage(picture, Rect{0, 0, double(width), double(height)});
    const Rect area{0, 0, double(width), double(height)};
    const auto [start, end] = QVImageHandling::gradientLine(0, area, area.size());
    const korv::platform::Color color = QVColorConversions().NSColorToCGColor(ringColor);
    canvas.drawLinearGradient(korv::platform::Gradient::evenlySpaced({color, color}), start, end, false);
    canvas.restoreGState();
    return canvas.takeImage();
}

bool samePixels(const Image& a, const Image& b)
{
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// The ring of a rounded rectangle is drawn band by band along the edges so that no layer of the
// photo's size is needed, and inside the photo the corners are cut on the photo's own pixels
// band by band: the result is the whole-canvas drawing to the bit, for rings inside and outside,
// thin, thick and of no width, corners from square to larger than the bands allow, every blend
// mode and partial opacity, on a translucent photo.
TEST(RoundingBandsTest, RingsDrawnInBandsEqualRingsDrawnWhole)
{
    QTemporaryDir folder;
    QImage noise(241, 163, QImage::Format_ARGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgba((x * 37) % 256, (y * 91) % 256, (x * y) % 256, 40 + (x + 3 * y) % 216));
    const QString path = folder.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(noise.save(path));
    using korv::platform::ImageSource;
    const Image picture = ImageSource(path).createImage(ImageSource::Orientation::Upright);
    const QColor ring(200, 120, 30);
    const Case cases[] = {
        {60, 10, false, 0, 100}, {60, 10, true, 0, 100}, {0, 10, false, 0, 100},  {0, 7, true, 0, 100},
        {30, 1, false, 0, 100},  {45, 23, true, 0, 60},  {25, 15, false, 1, 100}, {25, 15, false, 2, 50},
        {25, 15, true, 3, 100},  {25, 15, false, 4, 80}, {25, 15, true, 5, 100},  {70, 9, false, 0, 100},
        {90, 30, false, 0, 100}, {35, 0, false, 0, 100}, {25, 15, false, 5, 100}, {25, 15, true, 1, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.cornerSize << " border " << c.borderWidth << " outside "
                                        << c.outside << " method " << c.renderMethod << " opacity " << c.opacity);
        QVImageHandling engine;
        const Image banded = engine.roundCornersOfImageInsidePreview(path, c.cornerSize, 0, ring, QColor(), 1,
                                                                     c.borderWidth, 0, c.opacity, 0, 0, c.renderMethod,
                                                                     c.outside ? 1 : 0, 0);
        EXPECT_TRUE(samePixels(banded, drawnWhole(picture, c, ring)));
    }
}

}  // namespace
