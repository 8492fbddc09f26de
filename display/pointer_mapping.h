#pragma once
// Where the mouse points on the screen. Every conversion of a point of the
// main window's client area into screen pixels goes through here, so that
// the window and the screen modes can change how the screen is shown in one
// place.
#include "platform/window.h"

namespace korvex {

struct DisplayState;

// The screen pixel under a client point: the window shows the screen from
// its top left corner at `zoom` times its size, so each coordinate is
// divided by the zoom (rounding towards zero, also for points left or above
// the client area).
platform::PixelPoint screenPointAt(const DisplayState& state, platform::PixelPoint client);

}  // namespace korvex
