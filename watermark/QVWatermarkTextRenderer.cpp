// The text watermark: the Text tab read once, the text styled, drawn, turned, embossed and
// placed on one photo.
#include "watermark/QVWatermark.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SegmentedControl.h"
#include "services/BatchRun.h"
#include "services/cToolBox.h"
#include "watermark/TextOverlay.h"
#include "watermark/TextPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

using namespace korv::platform;
using korv::services::BatchRun;

namespace {

// Pango measures in 1/1024 points in 32 bits: a text wider or taller than this cannot be laid out.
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
// two ems and the kerning for each character, and all its lines, each at most two ems high and
// the leading apart.
bool layoutFits(const QString& text, const TextStyle& style)
{
    qsizetype longest = 0;
    qsizetype lines = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        longest = std::max(longest, line.size());
        ++lines;
    }
    return double(longest) * (2 * style.size + std::abs(style.kerning)) < kWidestLine
        && double(lines) * 2 * style.size + double(lines - 1) * std::abs(style.lineSpacing) < kWidestLine;
}

// Whatever the photo, a filled text is laid out and outlined glyph by glyph: past this many
// characters that costs seconds and hundreds of MB. Below it a text costs no more on a small
// photo than on a large one (only its part on the photo is drawn), so the bound is the same for
// every photo and size.
constexpr qsizetype kLongestText = 4000;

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
                      .arg(s.shownFontName(), s.fontInstead));
    }
    return s;
}

TextWatermarkDrawing QVWatermark::hRenderTextWatermark(const TextWatermarkSettings& s, const ImageSource& source,
                                                       const QString& fileName, bool preview)
{
    // The batch's progress is the driver's, one step a photo; the preview moves the main bar.
    return renderTextWatermark(s, source, fileName, preview, [this, preview](double amount) {
        if (preview)
            hProgressPB(amount);
    });
}

TextWatermarkDrawing QVWatermark::renderTextWatermark(const TextWatermarkSettings& s, const ImageSource& source,
                                                      const QString& fileName, bool preview,
                                                      const std::function<void(double)>& step) const
{
    if (s.text.isEmpty())
        return {{}, TextWatermarkRefusal::NoText};
    if (!source.isValid())
        return {{}, TextWatermarkRefusal::Unreadable};
    step(2);
    const int W = source.uprightWidth();
    const int H = source.uprightHeight();
    // The text is drawn on one surface of the photo's size: a photo wider or taller than a surface
    // can be fails for that, whatever the text, before anything is laid out or decoded.
    if (W > BitmapContext::largestSide() || H > BitmapContext::largestSide()) {
        Log::line(QStringLiteral("%1: the photo is wider or taller than %2 pixels, the most a drawing surface holds: "
                                 "nothing drawn.")
                      .arg(source.path())
                      .arg(BitmapContext::largestSide()));
        return {{}, TextWatermarkRefusal::SurfaceTooLarge};
    }
    const std::optional<QString> expanded = expandedPhotoPropertyTags(s.text, source.properties(), fileName, kLongestText);
    if (!expanded) {
        Log::line(QStringLiteral("%1: the watermark text with its placeholders filled would pass %2 characters: "
                                 "nothing drawn.")
                      .arg(source.path())
                      .arg(kLongestText));
        return {{}, TextWatermarkRefusal::TextTooLong};
    }
    QString text = drawable(*expanded);
    if (s.slant)
        text += QLatin1Char(' ');
    const double fraction = s.fraction();
    const Color fill = s.effect == QLatin1String("0") ? colorOf(s.textColor, fraction) : Color::white().withAlpha(fraction);
    const TextStyle style = styleOf(s, fill);
    if (!layoutFits(text, style)) {
        Log::line(QStringLiteral("%1: the watermark text would be wider or taller than text can be laid out: "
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
    const TextOverlay overlay(layout, style, s, s.filledWithPhoto() ? photo : Image(), colorOf(s.shadowColor, fraction));
    // The overlay is drawn, turned and embossed part by part as it is placed: its stages pass here.
    step(7);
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
    if (!hPlaceTextOverlay(canvas, overlay, placement)) {
        Log::line(QStringLiteral("%1: %2").arg(source.path(), BatchRun::describe(BatchRun::Reason::PartTooLarge)));
        return {{}, TextWatermarkRefusal::PartTooLarge};
    }
    step(5);
    return {canvas.takeImage().withIccProfile(profile), TextWatermarkRefusal::None};
}
