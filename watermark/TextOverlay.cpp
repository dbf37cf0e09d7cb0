#include "watermark/TextOverlay.h"

#include "engine/PictureTurns.h"
#include "engine/QVImageHandling.h"
#include "platform/filters/ColorFilters.h"
#include "platform/graphics/BitmapContext.h"
#include "watermark/PatternFill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace korv::platform;

namespace {

// How far the emboss reads around a pixel: the height field's reach of 10 pixels, the blur that
// smooths it and the slope's neighbours.
constexpr qint64 kEmbossReach = 16;
// The emboss holds several copies of what it embosses: a large part is embossed in bands of
// this many rows, so that its memory stays a few bands' worth.
constexpr qint64 kEmbossBand = 512;
// How far the turn's interpolation reads around a pixel.
constexpr qint64 kTurnReach = 3;

std::optional<Image> clearImage(const PixelArea& area)
{
    BitmapContext clear(int(area.width), int(area.height));
    if (clear.isNull())
        return std::nullopt;
    return clear.takeImage();
}

}  // namespace

PixelArea PixelArea::intersected(const PixelArea& other) const
{
    const qint64 left = std::max(x, other.x);
    const qint64 bottom = std::max(y, other.y);
    const qint64 right = std::min(x + width, other.x + other.width);
    const qint64 top = std::min(y + height, other.y + other.height);
    if (right <= left || top <= bottom)
        return {};
    return {left, bottom, right - left, top - bottom};
}

PixelArea PixelArea::united(const PixelArea& other) const
{
    const qint64 left = std::min(x, other.x);
    const qint64 bottom = std::min(y, other.y);
    return {left, bottom, std::max(x + width, other.x + other.width) - left,
            std::max(y + height, other.y + other.height) - bottom};
}

TextOverlay::TextOverlay(const TextLayout& layout, const TextStyle& style, const TextWatermarkSettings& settings,
                         const Image& pattern, Color shadowColor)
    : m_layout(layout)
    , m_style(style)
    , m_settings(settings)
    , m_pattern(settings.effect == QLatin1String("8") ? photoEffect(pattern, PhotoEffect::Noir) : pattern)
    , m_shadowColor(shadowColor)
    , m_textWidth(qint64(std::ceil(layout.size().width)))
    , m_textHeight(qint64(std::ceil(layout.size().height)))
{
    if (m_textWidth <= 0 || m_textHeight <= 0) {
        // Lines or letters set so close that they run backwards (a leading or kerning far below
        // zero) leave the layout no box: the text is drawn in the box of its ink.
        const Rect ink = layout.path(Point{0, 0}).bounds();
        if (!(ink.width > 0) || !(ink.height > 0)) {
            m_textWidth = m_textHeight = 0;
            return;
        }
        m_origin = Point{-std::floor(ink.x), -std::floor(ink.y)};
        m_textWidth = qint64(std::ceil(ink.x + ink.width) - std::floor(ink.x));
        m_textHeight = qint64(std::ceil(ink.y + ink.height) - std::floor(ink.y));
    }
    m_width = m_textWidth;
    m_height = m_textHeight;
    if (settings.angle == 0)
        return;
    // As the engine turns a picture: the angle read as a float, the turned box rounded up.
    m_radians = double(float(settings.angle)) * std::numbers::pi / 180;
    m_box = turnedBox(double(m_textWidth), double(m_textHeight), m_radians);
    m_width = qint64(std::ceil(m_box.width - 1e-6));
    m_height = qint64(std::ceil(m_box.height - 1e-6));
}

std::optional<Image> TextOverlay::part(const PixelArea& wanted) const
{
    const PixelArea area = wanted.intersected(whole());
    if (area.isEmpty())
        return Image();
    if (!m_settings.embossed())
        return m_radians == 0 ? textPart(area) : turnedPart(area);
    // The emboss of a part's edge differs from the whole's: each band is embossed with a margin
    // of what lies around it, then cut back to the band.
    BitmapContext cut(int(area.width), int(area.height));
    if (cut.isNull())
        return std::nullopt;
    QColor colour = m_settings.embossColor.isValid() ? m_settings.embossColor.toRgb() : QColor(Qt::black);
    colour.setAlphaF(1.0);
    for (qint64 bottom = area.y; bottom < area.y + area.height; bottom += kEmbossBand) {
        const PixelArea band{area.x, bottom, area.width, std::min(kEmbossBand, area.y + area.height - bottom)};
        const PixelArea drawn = band.expanded(kEmbossReach).intersected(whole());
        const std::optional<Image> picture = m_radians == 0 ? textPart(drawn) : turnedPart(drawn);
        if (!picture)
            return std::nullopt;
        const Image relief =
            QVImageHandling().embossTextWatermarkEffect(*picture, m_settings.embossTexture(), 0.5f, colour);
        if (relief.isNull())
            return std::nullopt;
        cut.saveGState();
        cut.clipToRect(Rect{0, double(band.y - area.y), double(band.width), double(band.height)});
        cut.drawImage(relief, Rect{double(drawn.x - area.x), double(drawn.y - area.y), double(drawn.width),
                                   double(drawn.height)});
        cut.restoreGState();
    }
    return cut.takeImage();
}

std::optional<Image> TextOverlay::textPart(const PixelArea& area) const
{
    BitmapContext drawing(int(area.width), int(area.height));
    if (drawing.isNull())
        return std::nullopt;
    drawing.translate(double(-area.x), double(-area.y));
    if (m_settings.shadow && !m_settings.embossed())
        drawing.setShadow(m_settings.shadowDx(), m_settings.shadowDy(), m_settings.shadowRadius(), m_shadowColor);
    if (m_settings.filledWithPhoto()) {
        const std::optional<Image> glyphs = patternPart(area);
        if (!glyphs)
            return std::nullopt;
        drawing.drawImage(*glyphs, Rect{double(area.x), double(area.y), double(area.width), double(area.height)});
    } else {
        m_layout.draw(drawing, m_origin);
    }
    if (drawing.leftSomethingOut())
        return std::nullopt;
    return drawing.takeImage();
}

std::optional<Image> TextOverlay::patternPart(const PixelArea& area) const
{
    BitmapContext glyphs(int(area.width), int(area.height));
    if (glyphs.isNull())
        return std::nullopt;
    glyphs.translate(double(-area.x), double(-area.y));
    const Image& pattern = m_pattern;
    if (m_style.strokeWidth > 0) {
        // Only the glyphs that meet the part are outlined: a mitred stroke reaches at most half
        // its width times the miter limit (10) beyond a glyph.
        const double lineWidth = m_style.size * m_style.strokeWidth / 100;
        const Path shape = m_layout.path(m_origin, glyphs.reachableAreas(), lineWidth / 2 * 10);
        glyphs.saveGState();
        glyphs.setLineWidth(lineWidth);
        glyphs.clipToStrokedPath(shape);
        glyphs.drawTiledImage(pattern, Rect{0, 0, double(pattern.width()), double(pattern.height())});
        glyphs.restoreGState();
    } else {
        fillWithPattern(glyphs, m_layout.path(m_origin, glyphs.reachableAreas(), 0), pattern);
    }
    if (glyphs.leftSomethingOut())
        return std::nullopt;
    return glyphs.takeImage();
}

std::optional<Image> TextOverlay::turnedPart(const PixelArea& area) const
{
    // The text's box drawn centred on the turned box, turned about its centre and stretched to
    // the whole pixels of the turned box, as the engine turns a picture.
    const double w = double(m_textWidth);
    const double h = double(m_textHeight);
    const AffineTransform turn = AffineTransform::translation((m_box.width - w) / 2, (m_box.height - h) / 2)
                                     .concatenated(AffineTransform::translation(-m_box.width / 2, -m_box.height / 2))
                                     .concatenated(AffineTransform::rotation(m_radians))
                                     .concatenated(AffineTransform::translation(m_box.width / 2, m_box.height / 2))
                                     .concatenated(AffineTransform::scaling(double(m_width) / m_box.width,
                                                                            double(m_height) / m_box.height));
    const Rect source = turn.inverted().mapRect(
        Rect{double(area.x), double(area.y), double(area.width), double(area.height)});
    const qint64 left = qint64(std::floor(source.x));
    const qint64 bottom = qint64(std::floor(source.y));
    const PixelArea text = PixelArea{left, bottom, qint64(std::ceil(source.x + source.width)) - left,
                                     qint64(std::ceil(source.y + source.height)) - bottom}
                               .expanded(kTurnReach)
                               .intersected({0, 0, m_textWidth, m_textHeight});
    if (text.isEmpty())
        return clearImage(area);
    const std::optional<Image> upright = textPart(text);
    if (!upright)
        return std::nullopt;
    BitmapContext turned(int(area.width), int(area.height));
    if (turned.isNull())
        return std::nullopt;
    turned.setInterpolationQuality(BitmapContext::InterpolationQuality::High);
    turned.translate(double(-area.x), double(-area.y));
    turned.scale(double(m_width) / m_box.width, double(m_height) / m_box.height);
    turned.translate(m_box.width / 2, m_box.height / 2);
    turned.rotate(m_radians);
    turned.translate(-m_box.width / 2, -m_box.height / 2);
    turned.drawImage(*upright, Rect{(m_box.width - w) / 2 + double(text.x), (m_box.height - h) / 2 + double(text.y),
                                    double(text.width), double(text.height)});
    if (turned.leftSomethingOut())
        return std::nullopt;
    return turned.takeImage();
}
