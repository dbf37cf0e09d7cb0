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
// Then texts typed into the Text tab whose cost must be the photo's, not the text's: 3,659
// characters (60 lines of 60 "W") at 400 points at the top left with the shadow at (-22000, 25000),
// its source inside the text, on photos of
// 640 x 480, 1 x 1 and 10000 x 8000; a caption of 3,999 characters at 200 points, outlined, on
// 640 x 480; the caption turned 45 degrees, embossed, outlined and with a shadow on 24 and 80
// megapixels. For each, the same figures without the goal of 2 s and 300 MB, and for every
// photo the longest the live preview held the window's thread (the goal: under 0.5 s).
bool printLongTextRuns(const QString& folder);

}  // namespace korv::bench
