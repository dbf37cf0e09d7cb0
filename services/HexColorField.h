#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QLineEdit;
class QObject;

namespace korv::platform {
class ColorWell;
}

// A hexadecimal colour field: a text field beside a colour well (its swatch) that shows the
// colour the field names. A text the field refuses stays as typed with a warning mark and leaves
// the colour the field stood for, and the swatch, as they were: the colour the field stands for
// is then the one it kept, which every reader of the field (the gallery, the presets) takes from
// here, never from the text alone. Where the functions draw the swatch's colour, that is the one
// kept; where the text is the colour (the gallery's stylesheet), the field keeps the colour of
// each text it takes (typed and entered, set from code), not the swatch's: a gallery design or
// preset may give the swatch a colour of its own.
namespace korv::services {

// A typed colour text that is a hexadecimal number (blanks around it, one leading "#" and a
// "0x" allowed), read as the presets read a stored colour: the low 24 bits of the number
// (cNSColorHandling::colorFromHexToRGB: "0f0" is 0000F0, "80FF0000" FF0000). Nothing for any
// other text ("zz12", "12;}") and for an empty one.
std::optional<QColor> typedHexColor(const QString& text);

// Which colour a field stands for while it refuses its text.
enum class KeptColour {
    OfSwatch,  // the swatch's: the functions draw it
    OfText,    // the one its last text taken named: its text is the colour
};

// Pairs the field with the well that shows its colour; a field is paired once. A field that
// keeps the colour OfText keeps from then on the colour of every text it is given that names one,
// except a text being typed, which counts once entered (acceptTypedColor).
void pairWithSwatch(QLineEdit* field, platform::ColorWell* swatch, KeptColour kept = KeptColour::OfSwatch);
// The text typed into the field was entered and read as this colour.
void acceptTypedColor(QLineEdit* field, const QColor& color);
// The swatch paired with the control; null for a control that is no paired hexadecimal field,
// and once the swatch is gone.
platform::ColorWell* swatchOf(const QObject* control);

// Marks the field as refusing its text: a warning mark in the field whose tool tip names the
// colour it keeps, or `kept` where given (a row applied whose swatch colour stands for the text
// refused). The mark goes with the next change of the text.
void markRefused(QLineEdit* field, const std::optional<QColor>& kept = std::nullopt);

// The six hexadecimal digits a text names as a colour field reads it ("0f0" gives "0000F0");
// nothing for a text it refuses.
std::optional<QString> colorDigits(const QString& text);

// The text a control stands for: the six digits of the colour it keeps while the field shows
// the mark of a refused text; its text (stringValue) otherwise.
QString keptColorText(const QObject* control);

}  // namespace korv::services
