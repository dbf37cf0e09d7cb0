#pragma once

#include <QString>

namespace korv::bench {

// Photos whose metadata fill the text watermark with long text: a small JPEG whose EXIF user
// comment holds 60,000 characters and a TIFF whose comment holds 1,020,000, past the bound on
// text, and a 640 × 480 JPEG whose comment holds 4,000, the most a text may be, some 50,000
// pixels wide at 24 points. With the text "<[IMGEUC]>" at 24 points the first two must fail
// alone and the last be drawn where it meets the photo, each quickly and within a small memory
// growth, in a run through the window's process button and in the live preview. Prints, for
// each photo and each of the two, the wall time, the peak resident memory above what the process
// held before, the goal (under 2 s and 300 MB) and the outcome. The photos are made in folder
// with exiftool. False when one could not be made, a goal was missed or an outcome is not the
// expected one.
bool printLongTextRuns(const QString& folder);

}  // namespace korv::bench
