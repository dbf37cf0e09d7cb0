#pragma once

#include <QString>

namespace korv::bench {

// Typing into the text watermark with a large progressive JPEG selected: a 17.9-megapixel
// photo (5640 × 3172, quality 100, progressive) made in folder with `vips` from generated
// content with detail and noise, added to the real window, the Text tab with the live preview
// on, and key presses sent to the text at typing speed in rounds with a pause after each, so
// that the preview redraws while typing and once after the last key. Prints the longest the
// window's event loop was held (a 5 ms timer on its thread, the longest gap between its turns
// beyond its interval), each round's longest hold, the redraws, and beside them what
// `vipsthumbnail` takes to read the same photo to the preview pane's size, in the same run.
// False when the photo could not be made or the typing drew no preview; the goal is under 0.3 s.
bool printTypingPauses(const QString& folder, int rounds);

}  // namespace korv::bench
