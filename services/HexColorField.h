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
// the swatch as it was, so the colour the field stands for is then the swatch's: every reader of
// the field (the gallery, the presets) takes it from here, never from the text alone.
namespace korv::services {

// A typed colour text that is a hexadecimal number (blanks around it, one leading "#" and a
// "0x" allowed), read as the presets read a stored colour: the low 24 bits of the number
// (cNSColorHandling::colorFromHexToRGB: "0f0" is 0000F0, "80FF0000" FF0000). Nothing for any
// other text ("zz12", "12;}") and for an empty one.
std::optional<QColor> typedHexColor(const QString& text);

// Pairs the field with the well that shows its colour; a field is paired once.
void pairWithSwatch(QLineEdit* field, platform::ColorWell* swatch);
// The swatch paired with the control; null for a control that is no paired hexadecimal field,
// and once the swatch is gone.
platform::ColorWell* swatchOf(const QObject* control);

// Marks the field as refusing its text: a warning mark in the field whose tool tip names the
// colour its swatch keeps. The mark goes with the next change of the text.
void markRefused(QLineEdit* field);

// The text a control stands for: the six digits of the colour its swatch keeps while the field
// shows the mark of a refused text; its text (stringValue) otherwise.
QString keptColorText(const QObject* control);

}  // namespace korv::services
