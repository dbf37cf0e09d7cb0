#pragma once

#include "platform/codes/CodeSymbols.h"
#include "platform/graphics/Image.h"

namespace korv::services {

// The picture of a code: the grid stretched over pointWidth × pointHeight points with hard
// module edges (each pixel takes the module under its centre), dark modules black, light ones
// white, opaque. One pixel a point, rounded to the nearest and at least one. A null Image when
// a side is not positive or the picture would have more pixels than the program's pixel limit.
korv::platform::Image codeImage(const korv::platform::ModuleGrid& grid, double pointWidth, double pointHeight);

}  // namespace korv::services
