/*
 * Converts a colour to the Base64 text a preset row keeps and back, choosing the typed-stream or
 * keyed-archive writer and reader by ColorArchive; the step between archive bytes and text goes
 * through cNSStringHandling.
 */
#include "presets/PresetColor.h"

#include "services/cNSStringHandling.h"

namespace korv::presets {

QString presetColorString(const QColor& color, ColorArchive archive)
{
    const QColor rgb = color.toRgb();
    const auto red = float(rgb.redF());
    const auto green = float(rgb.greenF());
    const auto blue = float(rgb.blueF());
    const QByteArray bytes = archive == ColorArchive::Keyed ? keyedArchiveOfComponents(red, green, blue)
                                                            : typedStreamOfComponents(red, green, blue);
    return cNSStringHandling().hConvertNSdToNSstr(bytes);
}

std::optional<QColor> colorFromPresetString(const QString& text, ColorArchive archive)
{
    // Over-long text is refused before it is decoded, so no oversized archive reaches a parser.
    if (text.size() > kLongestColorText)
        return std::nullopt;
    const std::optional<QByteArray> bytes = cNSStringHandling().hConvertNSstrToNSd(text);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return archive == ColorArchive::Keyed ? colorFromKeyedArchive(*bytes) : colorFromTypedStream(*bytes);
}

}  // namespace korv::presets
