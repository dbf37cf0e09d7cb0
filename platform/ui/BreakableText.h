#pragma once

#include <QString>

class QLabel;

namespace korv::platform {

// Text the program puts into its windows from outside (file names, paths, a library's reason)
// may hold a run of characters with no place to break a line: a name of 300 "a". A word-wrapped
// label is never narrower than its longest run, so such a run would widen the label, and the
// window that holds it, past the screen; and a long enough run, broken anywhere, would make it
// taller than the screen.

// Runs without a line-break opportunity longer than this many characters are made breakable.
inline constexpr int kLongestUnbrokenRun = 40;
// Such runs longer than this are shown shortened in their middle to this many characters: a file
// name (at most 255 bytes) with the marks that hold on to it is shown whole.
inline constexpr int kLongestShownRun = 320;

// The text with each run longer than kLongestUnbrokenRun characters that gives no line break
// made breakable after every character (a zero-width space), and shortened in its middle ("…")
// to kLongestShownRun characters where it is longer; every other part as it stands.
QString breakableText(const QString& text);

// Shows the text in the word-wrapping label as breakableText gives it. The tool tip holds the
// whole text where the label shows less of it, and is cleared where it shows it all. Does
// nothing for a null label.
void showBreakable(QLabel* label, const QString& text);

}  // namespace korv::platform
