// The text watermark: the Text tab read once, the text styled, drawn, turned, embossed and
// placed on one photo.
#include "watermark/QVWatermark.h"

#include "engine/DrawingSupport.h"
#include "engine/QVImageHandling.h"
#include "platform/filters/ColorFilters.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SegmentedControl.h"
#include "services/cToolBox.h"
#include "watermark/PatternFill.h"
#include "watermark/TextPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

using namespace korv::platform;

namespace {

// Pango measures in 1/1024 points in 32 bits: a line wider than this cannot be laid out.
constexpr double kWidestLine = 2.0e6;

// Whether the name is drawn as named: a family the font map lists (a generic one such as
// "Serif" is drawn with the family it stands for), or a family followed by style words.
bool drawnAsNamed(const QString& name)
{
    if (TextLayout::isListedFamily(name))
        return true;
    const QString family = TextLayout::familyDrawnFor(name);
    return !family.isEmpty()
        && (name.compare(family, Qt::CaseInsensitive) == 0
            || name.startsWith(family + QLatin1Char(' '), Qt::CaseInsensitive));
}

// Text from a photo's metadata may hold what no font draws: NUL and unpaired surrogates become
// the replacement character, so that the text is laid out as the person sees it.
QString drawable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isNull() || c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

// Whether the layout of the text can be measured at all: its longest line, at most as wide as
// two ems and the kerning for each character.
bool layoutFits(const QString& text, const TextStyle& style)
{
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return double(longest) * (2 * style.size + std::abs(style.kerning)) < kWidestLine;
}

// Whatever the photo, a filled text is laid out and outlined glyph by glyph: past this many
// characters that costs seconds and hundreds of MB.
constexpr qsizetype kLongestText = 4000;

// The most characters of the filled text a photo of that upright size can show at this size,
// however the text is turned or tiled: no line is longer than the photo's diagonal, a character
// is at least a tenth of an em wide and a line an em high, and a part of a character shows at
// either end. Never more than kLongestText.
qsizetype expandedTextLimit(int width, int height, double pointSize)
{
    if (!(pointSize > 0))
        return kLongestText;
    const double diagonal = std::hypot(double(width), double(height));
    const double shown = (diagonal * 10 / pointSize + 2) * (diagonal / pointSize + 2);
    return shown < double(kLongestText) ? qsizetype(shown) : kLongestText;
}

TextStyle styleOf(const TextWatermarkSettings& s, const Color& fill)
{
    TextStyle style;
    style.fontName = s.fontInstead.isEmpty() ? s.fontName : s.fontInstead;
    style.size = s.pointSize();
    style.bold = s.bold;
    style.color = fill;
    style.kerning = float(s.kerning);
    style.lineSpacing = s.leading;
    style.alignment = s.alignment == 0 ? TextAlignment::Left
        : s.alignment == 1             ? TextAlignment::Center
                                       : TextAlignment::Right;
    if (s.outline)
        style.strokeWidth = s.outlinePercent();
    if (s.slant)
        style.obliqueness = 0.3;
    style.underline = s.underline == QLatin1String("0") ? UnderlineStyle::None
        : s.underline == QLatin1String("1")            ? UnderlineStyle::Single
                                                       : UnderlineStyle::Thick;
    return style;
}

Color colorOf(const QColor& color, double alpha)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), alpha};
}

// The glyphs (or, outlined, their outlines) filled with the pattern on a layer of the
// overlay's size.
Image patternText(const TextLayout& layout, const TextStyle& style, const Image& pattern, int width, int height)
{
    BitmapContext glyphs(width, height);
    const Path shape = layout.path(Point{0, 0});
    if (style.strokeWidth > 0) {
        glyphs.saveGState();
        glyphs.setLineWidth(style.size * style.strokeWidth / 100);
        glyphs.clipToStrokedPath(shape);
        glyphs.drawTiledImage(pattern, Rect{0, 0, double(pattern.width()), double(pattern.height())});
        glyphs.restoreGState();
    } else {
        fillWithPattern(glyphs, shape, pattern);
    }
    return glyphs.takeImage();
}

void logTooLarge(qint64 width, qint64 height)
{
    Log::line(QStringLiteral("The watermark would be %1 × %2 pixels, larger than the pixel limit: nothing drawn.")
                  .arg(width)
                  .arg(height));
}

}  // namespace

TextWatermarkSettings QVWatermark::panelTextWatermark()
{
    TextWatermarkSettings s;
    s.text = tvWaterMarkText ? tvWaterMarkText->toPlainText() : QString();
    // The name the field shows, typed or chosen, however the field was left; an empty field
    // takes the default family, never a symbol font that happens to stand first.
    if (cbFontList && stringValue(cbFontList).trimmed().isEmpty()) {
        selectItemAtIndex(cbFontList, -1);
        selectItemAtIndex(cbFontList, cToolBox::defaultFontIndex(itemTitles(cbFontList)));
    }
    s.fontName = stringValue(cbFontList).trimmed();
    s.size = intValue(tfFontSize);
    s.kerning = intValue(tfKerning);
    s.leading = intValue(tfLeading);
    s.angle = intValue(tfWMAngle);
    s.xOffset = intValue(tfXOffset);
    s.yOffset = intValue(tfYOffset);
    s.position = selectedSegment(scWaterMarkPos);
    s.tiled = state(cbTextPatternCheck) == 1;
    s.shadow = state(cbShadowCheck) == 1;
    s.shadowX = intValue(tfTextShadowXOffset);
    s.shadowY = intValue(tfTextShadowYOffset);
    s.shadowBlur = intValue(tfTextShadowRadius);
    s.opacity = intValue(tfFontTransparancy);
    s.effect = QString::number(indexOfSelectedItem(pubWatermarkTextEffect));
    s.textColor = color(cwFontColor);
    s.shadowColor = color(cwShadowColor);
    s.embossColor = color(cwEmbossColor);
    s.bold = state(cbFontBold) == 1;
    s.slant = state(cbFontItalic) == 1;
    s.underline = QString::number(indexOfSelectedItem(pubTxtUnderline));
    s.alignment = selectedSegment(scTxtAlign);
    s.outline = state(cbOutlineCheck) == 1;
    s.outlineWidth = QString::number(indexOfSelectedItem(pubOutlineThickness));
    if (!s.text.isEmpty() && s.fontName.isEmpty())
        Log::line(QStringLiteral("No font is chosen: the watermark is drawn with the default font."));
    else if (!s.text.isEmpty() && !drawnAsNamed(s.fontName)) {
        s.fontInstead = TextLayout::familyDrawnFor(TextStyle().fontName);
        Log::line(QStringLiteral("The font \"%1\" is not installed: the watermark is drawn with %2.")
                      .arg(s.fontName, s.fontInstead));
    }
    return s;
}

TextWatermarkDrawing QVWatermark::hRenderTextWatermark(const TextWatermarkSettings& s, const ImageSource& source,
                                                       const QString& fileName, bool preview)
{
    // The batch's progress is the driver's, one step a photo; the preview moves the main bar.
    const auto step = [this, preview](double amount) {
        if (preview)
            hProgressPB(amount);
    };
    if (s.text.isEmpty())
        return {{}, TextWatermarkRefusal::NoText};
    if (!source.isValid())
        return {{}, TextWatermarkRefusal::Unreadable};
    step(2);
    const int W = source.uprightWidth();
    const int H = source.uprightHeight();
    const qsizetype limit = expandedTextLimit(W, H, s.pointSize());
    const std::optional<QString> expanded = expandedPhotoPropertyTags(s.text, source.properties(), fileName, limit);
    if (!expanded) {
        Log::line(QStringLiteral("%1: the watermark text with its placeholders filled would pass %2 characters, "
                                 "the most this %3 × %4 photo shows at %5 points: nothing drawn.")
                      .arg(source.path())
                      .arg(limit)
                      .arg(W)
                      .arg(H)
                      .arg(s.pointSize()));
        return {{}, TextWatermarkRefusal::TextTooLong};
    }
    QString text = drawable(*expanded);
    if (s.slant)
        text += QLatin1Char(' ');
    const double fraction = s.fraction();
    const Color fill = s.effect == QLatin1String("0") ? colorOf(s.textColor, fraction) : Color::white().withAlpha(fraction);
    const TextStyle style = styleOf(s, fill);
    if (!layoutFits(text, style)) {
        Log::line(QStringLiteral("%1: a line of the watermark text would be wider than text can be laid out: "
                                 "nothing drawn.")
                      .arg(source.path()));
        return {{}, TextWatermarkRefusal::TextTooLong};
    }
    step(5);

    // Decoded once: the batch draws on the photo; the preview needs its pixels only as a pattern.
    Image photo;
    if (!preview || s.filledWithPhoto()) {
        photo = source.createImage(ImageSource::Orientation::Upright);
        if (photo.isNull())
            return {{}, TextWatermarkRefusal::Unreadable};
    }
    step(7);

    const TextLayout layout(text, style);
    const qint64 ow = qint64(std::ceil(layout.size().width));
    const qint64 oh = qint64(std::ceil(layout.size().height));
    if (ow > 0 && oh > 0 && !canvasFits(ow, oh)) {
        logTooLarge(ow, oh);
        return {{}, TextWatermarkRefusal::LayerTooLarge};
    }
    Image overlay;
    if (ow > 0 && oh > 0) {
        BitmapContext drawing{int(ow), int(oh)};
        if (s.shadow && !s.embossed())
            drawing.setShadow(s.shadowDx(), s.shadowDy(), s.shadowRadius(), colorOf(s.shadowColor, fraction));
        if (s.filledWithPhoto()) {
            const Image pattern = s.effect == QLatin1String("8") ? photoEffect(photo, PhotoEffect::Noir) : photo;
            drawing.drawImage(patternText(layout, style, pattern, int(ow), int(oh)),
                              Rect{0, 0, double(ow), double(oh)});
        } else {
            layout.draw(drawing, Point{0, 0});
        }
        overlay = drawing.takeImage();
    }
    step(7);

    QVImageHandling engine;
    const QString angle = QString::number(double(s.angle));
    if (!overlay.isNull() && angle != QLatin1String("0")) {
        const Image turned = engine.hRotatePictureBase(overlay, angle);
        if (turned.isNull()) {
            logTooLarge(ow, oh);
            return {{}, TextWatermarkRefusal::LayerTooLarge};
        }
        overlay = turned;
    }
    if (!overlay.isNull() && s.embossed()) {
        QColor emboss = s.embossColor.isValid() ? s.embossColor.toRgb() : QColor(Qt::black);
        emboss.setAlphaF(1.0);
        overlay = engine.embossTextWatermarkEffect(overlay, s.embossTexture(), 0.5f, emboss);
    }
    step(10);

    // The batch draws on the photo's own pixels; the preview on a clear layer of its size.
    const QByteArray profile = photo.iccProfile();
    BitmapContext canvas = preview ? BitmapContext(W, H) : BitmapContext(std::move(photo));
    if (canvas.isNull())
        return {{}, TextWatermarkRefusal::Unreadable};
    TextOverlayPlacement placement;
    placement.position = s.position;
    placement.xOffset = s.xOffset;
    placement.yOffset = s.yOffset;
    placement.angle = s.angle;
    placement.tiled = s.tiled;
    placement.fraction = fraction;
    placement.effect = s.effect;
    placement.shadow = s.shadow;
    placement.shadowColor = colorOf(s.shadowColor, fraction);
    placement.shadowX = s.shadowDx();
    placement.shadowY = s.shadowDy();
    placement.shadowBlur = s.shadowRadius();
    if (!overlay.isNull() && !hPlaceTextOverlay(canvas, overlay, placement))
        return {{}, TextWatermarkRefusal::LayerTooLarge};
    step(5);
    return {canvas.takeImage().withIccProfile(profile), TextWatermarkRefusal::None};
}
