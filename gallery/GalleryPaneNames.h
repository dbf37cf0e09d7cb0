#pragma once

#include <QString>

#include <span>

namespace korv::gallery {

// The gallery pane's controls that the forms carry under another name than the one the
// gallery's code and the stored presets use: one table, read by the pane's controller, the
// colour-well pairing and the presets.
struct PaneName {
    const char* name;  // as the code and the presets know it
    const char* form;  // the widget's objectName in the forms
};

std::span<const PaneName> paneNames();
// The form's name of a control; a name the table does not hold is the form's name already.
QString formName(const QString& name);

}  // namespace korv::gallery
