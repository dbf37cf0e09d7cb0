#pragma once

#include "platform/ui/Controls.h"

// How the engine reads the selection of its option-panel controls. An engine object made for
// one call has no controls connected, and each of them then reads as 0 (the first item, the
// first segment), as every other value of such an object does; a connected control with
// nothing selected still reads -1.
namespace korv {

inline int panelIndex(const QObject* popUp) { return popUp ? platform::indexOfSelectedItem(popUp) : 0; }

inline int panelSegment(const QObject* segments) { return segments ? platform::selectedSegment(segments) : 0; }

}  // namespace korv
