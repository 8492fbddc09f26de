#pragma once
// Where the mouse points on the screen. Every conversion between a point of
// the main window and the screen goes through here, so that the window and
// the screen modes change how the screen is shown in one place.
//
// Scripts speak of client points as the original window had them: the
// presented picture's own pixels (the screen, doubled at zoom 2 with the
// plain-memory device). Our window places that picture below its menu bar,
// or scaled and centred on the display in full screen
// (platform/picture_placement.h).
#include "platform/window.h"

namespace korvex {

struct DisplayState;

// The screen pixel under a point of the window: back through the picture's
// placement, then divided by the zoom when the picture was doubled
// (rounding towards zero, also for points left of or above the picture).
platform::PixelPoint screenPointAt(const DisplayState& state, const platform::Window& window,
                                   platform::PixelPoint windowPoint);

// The point of the window that shows a point of the presented picture
// (setmouse, the input method's place).
platform::PixelPoint windowPointOf(const DisplayState& state, const platform::Window& window,
                                   platform::PixelPoint picturePoint);

}  // namespace korvex
