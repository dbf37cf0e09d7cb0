#pragma once

#include <QString>

namespace korv::bench {

// Photos whose metadata would fill the text watermark with far more text than they can show:
// a small JPEG whose EXIF user comment holds 60,000 characters and a TIFF whose comment holds
// 1,020,000. With the text "<[IMGEUC]>" at 24 points each must fail alone, quickly and within
// a small memory growth, in a run through the window's process button and in the live preview.
// Prints, for each photo and each of the two, the wall time, the peak resident memory above
// what the process held before, the goal (under 2 s and 300 MB) and the reason the run gave.
// The photos are made in folder with exiftool. False when one could not be made or a goal was
// missed.
bool printLongTextRuns(const QString& folder);

}  // namespace korv::bench
