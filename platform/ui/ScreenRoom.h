#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

namespace korv::platform {

// Where a top-level window may lie on its screen, frame included. A window manager frames a
// window only once it is shown and tells its frame a moment later: until then Qt counts no frame
// at all. So the room for a window's contents leaves an allowance for a frame until the window
// manager has told the window's own, and a window placed from that room is placed again once it
// has (placeAgainWhenFramed).

// A frame as large as the title bars and borders desktops draw.
inline constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// The frame the window manager reports for the window, or kFrameAllowance while it reports none
// (also where no window manager frames windows at all).
QMargins frameOf(const QWidget* window);

// The largest size the window's contents may take so that the window, frame included, lies
// within the available area of its screen.
QSize roomOnScreen(const QWidget* window);

// Moves the window so that it, frame included, lies within the available area of its screen; a
// window larger than the area lies at the area's top left.
void keepOnScreen(QWidget* window);

// Moves the shown window so that its frame lies at `place`, or as near it as the available area
// of its screen allows; leaves it where it is when its frame lies there. Unlike keepOnScreen it
// never starts from where the window is now: while the window manager frames a window, the place
// and the frame Qt last heard of can be passing ones, and a window kept from those could be sent
// to the screen's corner.
void placeOnScreen(QWidget* window, QPoint place);

// Runs `place` each time the window manager reports another frame for the shown window (the
// first time once it has framed it), so that the window can size and place itself for that
// frame. Moving or resizing the window keeps its frame and runs nothing. A later call for the
// same window replaces the function.
void placeAgainWhenFramed(QWidget* window, std::function<void()> place);

}  // namespace korv::platform
