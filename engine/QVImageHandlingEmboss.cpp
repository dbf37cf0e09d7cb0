#include "engine/QVImageHandling.h"

#include "engine/QVColorConversions.h"
#include "platform/filters/Filter.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/TextLayout.h"

#include <QColor>

#include <cmath>
#include <exception>

using namespace korv::platform;

namespace {

const QString kColouredSphere = QStringLiteral("texture6");
constexpr int kTextureSide = 128;

// A lit ball seen from the front: the light from the upper left, a highlight, the body colour
// and a dark rim. The embossing looks up the colour where the ball faces like the surface.
struct Material {
    Color highlight;
    Color body;
    Color rim;
    bool horizon;  // a polished metal that mirrors a bright sky over dark ground
};

Image drawTexture(const Material& m)
{
    BitmapContext context(kTextureSide, kTextureSide);
    if (context.isNull())
        return {};
    const double side = kTextureSide;
    const Point centre{side / 2, side / 2};
    context.setFillColor(m.rim);
    context.fillRect({0, 0, side, side});
    context.drawRadialGradient(Gradient({{0.0, m.highlight}, {0.45, m.body}, {1.0, m.rim}}),
                               {side * 0.36, side * 0.64}, 0, centre, side / 2, true);
    if (m.horizon) {
        // The horizon a little below the middle: sky above, a dark band, warm ground below.
        context.setAlpha(0.55);
        context.drawLinearGradient(Gradient({{0.0, {0.25, 0.2, 0.15, 1}},
                                             {0.42, {0.55, 0.5, 0.45, 1}},
                                             {0.46, {0.1, 0.1, 0.12, 1}},
                                             {0.52, {0.75, 0.85, 0.95, 1}},
                                             {1.0, {0.95, 0.97, 1.0, 1}}}),
                                   {side / 2, 0}, {side / 2, side}, true);
        context.setAlpha(1);
    }
    // A specular spot.
    context.drawRadialGradient(Gradient({{0.0, Color::white()}, {1.0, Color::white().withAlpha(0)}}),
                               {side * 0.35, side * 0.68}, 0, {side * 0.35, side * 0.68}, side * 0.14);
    return context.makeImage();
}

// The shading pictures of the embossing, drawn on first use; "texture6" is no picture but the
// coloured sphere.
Image embossTexture(const QString& name)
{
    static const struct {
        const char* name;
        Material material;
    } textures[] = {
        {"texture1", {{1.0, 0.96, 0.75, 1}, {0.85, 0.65, 0.2, 1}, {0.35, 0.22, 0.05, 1}, false}},  // gold
        {"texture2", {{1.0, 1.0, 1.0, 1}, {0.7, 0.72, 0.75, 1}, {0.2, 0.2, 0.22, 1}, true}},      // chrome
        {"texture3", {{1.0, 0.85, 0.75, 1}, {0.78, 0.42, 0.25, 1}, {0.3, 0.12, 0.06, 1}, false}},  // copper
        {"texture4", {{0.85, 0.95, 1.0, 1}, {0.15, 0.4, 0.8, 1}, {0.02, 0.06, 0.2, 1}, false}},    // blue glass
        {"texture5", {{0.85, 1.0, 0.9, 1}, {0.25, 0.6, 0.4, 1}, {0.05, 0.2, 0.1, 1}, false}},      // jade
        {"texture7", {{1.0, 0.85, 0.85, 1}, {0.8, 0.1, 0.1, 1}, {0.25, 0.02, 0.02, 1}, false}},    // red lacquer
        {"texture8", {{0.9, 0.9, 0.92, 1}, {0.35, 0.35, 0.38, 1}, {0.08, 0.08, 0.1, 1}, true}},    // graphite
    };
    for (const auto& texture : textures)
        if (name == QLatin1String(texture.name))
            return drawTexture(texture.material);
    return {};
}

}  // namespace

QVImageHandling::Image QVImageHandling::embossTextWatermarkEffect(const Image& textImage,
                                                                  const QString& embossTextureName, float scale,
                                                                  const QColor& color)
{
    if (textImage.isNull())
        return {};
    try {
        const Image shadingPicture =
            embossTextureName == kColouredSphere ? h3DcolorEffect(color) : embossTexture(embossTextureName);
        if (shadingPicture.isNull())
            return {};
        const Image shading = ciimageFromNSImage(shadingPicture);
        const Image text = ciimageFromNSImage(textImage);

        Filter heightField = Filter::named(QStringLiteral("CIHeightFieldFromMask"));
        heightField.setImage(QStringLiteral("inputImage"), text);
        Filter material = Filter::named(QStringLiteral("CIShadedMaterial"));
        material.setDefaults();
        material.setImage(QStringLiteral("inputImage"), heightField.outputImage());
        material.setImage(QStringLiteral("inputShadingImage"), shading);
        material.setValue(QStringLiteral("inputScale"), scale);
        Image shaded = material.outputImage();
        if (shaded.isNull())
            return {};
        // Only the letters are embossed: the shading stays where the text has coverage, its
        // edges included, and the ground around and between the letters stays clear.
        const Rect whole{0, 0, double(shaded.width()), double(shaded.height())};
        BitmapContext letters(std::move(shaded));
        letters.setBlendMode(BlendMode::DestinationIn);
        letters.drawImage(textImage, whole);
        // The shaded picture has the text image's pixels; it takes its size in points too.
        return letters.takeImage().withPointSize(textImage.pointWidth(), textImage.pointHeight());
    } catch (const std::exception&) {
        return {};
    }
}

QVImageHandling::Image QVImageHandling::h3DcolorEffect(const QColor& color)
{
    BitmapContext context(134, 134);
    if (context.isNull())
        return {};
    const Gradient gradient = Gradient::evenlySpaced({Color::black(), QVColorConversions().NSColorToCGColor(color)});
    context.drawRadialGradient(gradient, {67, 67}, 65, {67, 97}, 0);
    return context.makeImage();
}

QVImageHandling::Image QVImageHandling::imageWithAttributedString(const QString& text, const TextStyle& style)
{
    const TextLayout layout(text, style);
    const Size size = layout.size();
    const int width = static_cast<int>(std::ceil(size.width));
    const int height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0)
        return {};
    BitmapContext context(width, height);
    if (context.isNull())
        return {};
    // A fresh context fills with black.
    context.fillRect(Rect{0, 0, double(width), double(height)});
    layout.drawInRect(context, Rect{0, 0, double(width), double(height)});
    return context.takeImage();
}
