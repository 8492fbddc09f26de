#pragma once
// The main loop's side of the window's events. A turn takes microseconds and
// a pump is a round trip to the window system, so the pump runs at most once
// per millisecond; the idle wait sleeps until a deadline of the game clock
// or the next event. A window that never has events (headless) is pumped as
// asked and never waited for, and no clock is read for it.
#include <cstdint>

#include "platform/clock.h"
#include "platform/window.h"
#include "shell/game_clock.h"

namespace korvex {

class EventPump {
public:
    EventPump(platform::Window& window, platform::Clock& timer, GameClock& gameClock)
        : window_(window), timer_(timer), gameClock_(gameClock) {}

    // Dispatches the pending events, unless it did so in this millisecond.
    void pump(platform::WindowEvents& receiver);

    // Sleeps until game time `deadline` or until an event is pending. False
    // when it did not sleep (the deadline has come, or the window cannot be
    // waited for).
    bool waitUntil(std::int32_t deadline);

private:
    platform::Window& window_;
    platform::Clock& timer_;
    GameClock& gameClock_;
    bool pumped_ = false;         // pumpedAt_ holds the millisecond of the last pump
    std::uint32_t pumpedAt_ = 0;  // on the platform's millisecond timer, which
                                  // runs on while the game clock stands still
};

}  // namespace korvex
