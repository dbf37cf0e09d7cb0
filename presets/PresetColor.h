#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

// The text a preset keeps for a colour well: the colour's red, green and blue as 32-bit floats
// in a three-element array archive, written as one line of Base64. Alpha is not kept: a colour
// always comes back opaque.
//
// Two archive forms exist. Most rows keep a typed stream ("streamtyped", system version 1000:
// an NSArray of three NSNumber of type "f", laid out as Foundation's non-keyed archiver lays it
// out; the layout of earlier builds, with a bare C string, is read too); the gallery row keeps a
// binary property list keyed archive ($top MY_ARRAY → NSArray of three reals). The writers use
// one fixed layout each; the readers follow object references, take float, double or integer
// numbers and check every bound, so any other bytes, garbage, truncated archives and archives
// larger, deeper or with more objects than a colour needs included, give no colour.
namespace korv::presets {

enum class ColorArchive { Typed, Keyed };

// A colour archive is a few hundred bytes; a larger one is refused before it is parsed.
constexpr qsizetype kLongestColorArchive = 64 * 1024;
// The Base64 text of the longest archive.
constexpr qsizetype kLongestColorText = (kLongestColorArchive + 2) / 3 * 4;

// The Base64 text of the colour's archive; a colour outside RGB is converted to RGB first.
QString presetColorString(const QColor& color, ColorArchive archive = ColorArchive::Typed);
// The opaque colour of a stored text; nothing when the text is not Base64 of such an archive.
std::optional<QColor> colorFromPresetString(const QString& text, ColorArchive archive = ColorArchive::Typed);

// The archives themselves, for the two forms.
QByteArray typedStreamOfComponents(float red, float green, float blue);
std::optional<QColor> colorFromTypedStream(const QByteArray& bytes);
QByteArray keyedArchiveOfComponents(float red, float green, float blue);
std::optional<QColor> colorFromKeyedArchive(const QByteArray& bytes);

}  // namespace korv::presets
