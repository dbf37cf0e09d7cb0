#pragma once

#include <QString>

namespace korv::platform {

// A line from outside (another program's message, a name a person typed) as an alert, the line
// under the bar and the log show it: a character that moves the cursor, erases, rings, turns the
// writing direction or shows nothing (NUL, ESC, BEL, backspace, C1 controls, U+202E, ...) is
// written out as its code, "\x1B" or "U+202E", so that the line reads as it was given and hides
// nothing. A line that would show longer than longest characters is cut between whole characters
// (a character and its combining marks, an emoji with its joiners) and ends in "…", within longest.
QString withCodesShown(const QString& line, qsizetype longest);

}  // namespace korv::platform
