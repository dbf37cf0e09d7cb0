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

// A line of fixed room (the line under the bar) shows a word (a path is one) of at most this many
// characters, and at most this many characters in all, each shortened in its middle: it takes
// two or three lines of the window, never the room of the controls above it.
inline constexpr int kLongestShownWord = 160;
inline constexpr int kLongestShownLine = 320;

// A tool tip holds at most this many characters, the rest left out in its middle: a tool tip
// cannot scroll, and this many, broken into lines, stay within a 1024 × 700 screen.
inline constexpr int kLongestToolTip = 1200;

// Whether runs longer than kLongestShownRun are shortened (a label of fixed room) or kept whole
// (a sheet, which scrolls).
enum class LongRuns { Shortened, Whole };

// The text with each run longer than kLongestUnbrokenRun characters that gives no line break
// made breakable after every character (a zero-width space), and shortened in its middle ("…")
// to kLongestShownRun characters where it is longer and asked for; every other part as it stands.
QString breakableText(const QString& text, LongRuns runs = LongRuns::Shortened);

// Sheet texts break lines with carriage returns; a label breaks them at line feeds.
QString labelLines(QString text);

// A tool tip for the text: breakable as breakableText gives it, so that the tool tip breaks into
// lines within the screen, and at most kLongestToolTip characters long.
QString toolTipText(const QString& text);

// The text for a line of fixed room: every word (a run between white space: a path breaks at
// each "/" but is one word) longer than kLongestShownWord characters shortened in its middle to
// that many, and the whole to kLongestShownLine characters.
QString shortenedWords(const QString& text);

// Shows the text in the word-wrapping label of fixed room (the line under the bar) as
// shortenedWords and breakableText give it. Where the label shows less of the text, its tool tip
// holds it whole, broken into lines as wide as the label's screen allows; only a text taller than
// that screen even so leaves out its middle. The tool tip is cleared where the label shows it all.
// Does nothing for a null label.
void showBreakable(QLabel* label, const QString& text);

}  // namespace korv::platform
