#pragma once

#include <QString>

namespace korv::platform {

// Buttons, tabs, group boxes and labels that have a buddy read a single "&" as the mark of a
// keyboard mnemonic: they hide it and underline the next character ("Choose files & sort"
// shows as "Choose files _sort"). The program's texts carry no mnemonic marks.

// The text to give such a control so that it shows text as it stands: every "&" doubled.
QString withLiteralAmpersands(const QString& text);
// What such a control shows for its text: "&&" as "&", a single "&" left out.
QString shownText(const QString& text);

}  // namespace korv::platform
