#pragma once
// Input that plays by itself, for soak runs (--random-input SEED): the
// platform's keyboard and window are wrapped so that everything of the real
// ones still passes through, and at random moments of the platform's clock
// (every 5 to 200 ms) one more thing happens: a key of those games read is
// pressed (and released 20 to 500 ms later, with its typed character), a
// mouse button likewise, the pointer moves to a point of the client area, the
// wheel turns a notch, or a short text (ASCII or Japanese) is typed. The
// events reach the window's receiver from pumpEvents(), the pointer and the
// key states answer through the wrapped window and keyboard, so the engine
// sees them as it sees a player's.
//
// The same seed gives the same input at the same clock readings: a headless
// run (whose clock is virtual) plays the same way every time.
#include <cstdint>

#include "platform/platform.h"

namespace korvex::platform {

// Wraps platform.keyboard and platform.window; platform.clock paces the input.
void addRandomInput(Platform& platform, std::uint64_t seed);

}  // namespace korvex::platform
