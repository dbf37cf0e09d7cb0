#pragma once

#include "engine/ResultLimit.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <optional>

// Turns of a picture about its centre, as the rotation function makes them.

// The transform, numbered like the EXIF orientations, of a counter-clockwise turn by a whole
// number of quarters (1, 8, 3 or 6); nothing for any other angle.
std::optional<int> quarterTurn(double degrees);

// The EXIF-numbered transform of `first` followed by `then` (both 1 to 8).
int composedMove(int first, int then);

// The bounding box of a w × h rectangle turned by the angle.
korv::platform::Size turnedBox(double w, double h, double radians);

// The whole pixels of the canvas turnedOnCanvas() makes for a w × h picture: the turned
// bounding box truncated, or the picture's sides (swapped for an odd number of quarters).
ResultLimit::Size turnedCanvasSize(qint64 w, qint64 h, double degrees);

// The picture turned counter-clockwise by the angle about its centre, drawn on a canvas of the
// turned picture's bounding box (truncated to whole pixels), the uncovered corners left clear
// (black where no canvas with alpha can be made). Tagged with the picture's profile, its point
// size its pixel size. Null when no canvas can be made, refused before drawing where it would
// be over the pixel limit (ResultLimit). For a quarter turn the canvas holds
// exactly the picture moved on its grid (korv::platform::applyOrientation() with the
// quarterTurn() code) with its point size set to its pixel size: that move needs no canvas.
korv::platform::Image turnedOnCanvas(const korv::platform::Image& picture, double degrees);
