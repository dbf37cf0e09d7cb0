#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "watermark/TextWatermarkSettings.h"

#include <QtGlobal>

#include <optional>

// A rectangle of whole pixels: x to the right, y upwards from its layer's bottom-left corner.
struct PixelArea {
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    PixelArea intersected(const PixelArea& other) const;
    // The smallest area holding both.
    PixelArea united(const PixelArea& other) const;
    PixelArea expanded(qint64 by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
    PixelArea moved(qint64 dx, qint64 dy) const { return {x + dx, y + dy, width, height}; }
};

// What a text overlay is to its placement: its size, and its pixels over any area of it.
class OverlayParts {
public:
    virtual ~OverlayParts() = default;
    virtual PixelArea whole() const = 0;
    // The overlay's pixels over the area, which lies within the overlay, first row at the top;
    // nothing when a drawing surface the part needs cannot be made.
    virtual std::optional<korv::platform::Image> part(const PixelArea& area) const = 0;
};

// The finished text overlay of one photo: the laid-out text with its shadow or filled with the
// photo's pixels, turned by the angle, embossed. A whole overlay may be far larger than a drawing
// surface can be (a long caption runs to tens of thousands of pixels) while only its part on the
// photo shows, so it is drawn part by part, each part as the whole overlay has it there.
class TextOverlay : public OverlayParts {
public:
    // The layout and the pattern (the photo, for the effects that fill the text with it) must
    // outlive the overlay.
    TextOverlay(const korv::platform::TextLayout& layout, const korv::platform::TextStyle& style,
                const TextWatermarkSettings& settings, const korv::platform::Image& pattern,
                korv::platform::Color shadowColor);

    // The finished overlay's pixel size: the text's box, turned.
    PixelArea whole() const override { return {0, 0, m_width, m_height}; }
    std::optional<korv::platform::Image> part(const PixelArea& area) const override;

private:
    // The text's box before the turn and the emboss, over an area of it.
    std::optional<korv::platform::Image> textPart(const PixelArea& area) const;
    // The turned text over an area of the turned box.
    std::optional<korv::platform::Image> turnedPart(const PixelArea& area) const;
    // The glyphs filled with the pattern over an area of the text's box.
    std::optional<korv::platform::Image> patternPart(const PixelArea& area) const;

    const korv::platform::TextLayout& m_layout;
    korv::platform::TextStyle m_style;
    const TextWatermarkSettings& m_settings;
    korv::platform::Image m_pattern;
    korv::platform::Color m_shadowColor;
    // Where the layout's bottom-left corner lies in the text's box.
    korv::platform::Point m_origin;
    qint64 m_textWidth = 0;
    qint64 m_textHeight = 0;
    double m_radians = 0;
    korv::platform::Size m_box;
    qint64 m_width = 0;
    qint64 m_height = 0;
};
