#pragma once

#include <QtGlobal>

namespace korv::platform {

// A sequential decode keeps libvips' line caches, about a thousand rows of the stored picture,
// in the decoding thread's heap, which the program keeps once freed for the next photo's use
// (reusePictureMemory). Called once a decode of a picture stored width × height with `bands`
// samples a pixel has dropped its pipeline: caches wider than ordinary photos' (a panorama's are
// half its picture) go back to the system, as kept they would stay beside every picture the
// photo holds after its decode, and beside the other photos' after it, counted by no budget.
void giveBackLineCaches(qint64 width, qint64 height, int bands);

}  // namespace korv::platform
