#pragma once
// The screen update, once per turn of the main loop: the pacing test decides
// whether a new picture may be shown yet, the frame step advances the frame
// counter that frame waits wait for, the composition draws the sprites into
// the screen picture, and the present applies the brightness, draws the
// statistics overlay and hands the changed area to the window. Each step is
// timed into the engine's load statistics.
#include <cstdint>

#include "platform/presenter.h"

namespace korvex {

struct Display;
struct Screen;

// What the window shows now, through whichever device presents.
const platform::RgbImage& shownPicture(const Display& display);

// One update of the graphics state's Screen; false (doing nothing) without one.
bool updateScreen(Display& display);

// The first game time, from `now` on, at which an update would do more than
// an idle one: count a frame, show a picture, take a paced step (which moves
// the pacing's reference time), pick up a brightness or palette change.
// `now` when that is now. The main loop sleeps until then when nothing else
// is due; the updates in between would all have been idle ones, whose only
// trace is the time of the last update step.
std::int32_t screenUpdateDue(const Display& display, std::int32_t now);

// The steps of the update, in order; `now` is the game clock.
// Not now: quitting, or, without a redraw request, too soon for the frame-rate
// limit, (an inactive window) within a second of the last step, or (the
// accelerated device) a blit or flip still in progress; and with the
// accelerated device a missing primary surface or a lost surface that
// cannot be restored (a lost primary has the surfaces made again).
bool pacingAllows(Display& display, std::int32_t now);
// Advances the brightness fade; then the frame counter with every step that
// has something to show, and at most every 33 ms otherwise. True when there
// is something to show.
bool frameStep(Display& display, std::int32_t now);
// Brightness, the accelerated device's 8-bit palette, overlay and the
// hand-off of the screen: a GDI transfer zoomed as the display is, or a flip
// or blit of the accelerated device.
void present(Display& display, Screen& screen);

// The statistics overlay (frame rate, sprites and frame memory, load rates)
// in the top right corner of the screen picture; it also updates the
// average frame rate. Nothing when the latest present interval is not positive.
void drawStatisticsOverlay(Display& display, Screen& screen);

}  // namespace korvex
