#include "shell/event_pump.h"

#include <algorithm>

namespace korvex {
namespace {

// The long wait ends this early and short ones take the rest: a sleeper
// can wake late on a busy machine, which would make what is due run late.
// Events are looked for after every short wait.
constexpr std::int32_t kMargin_ms = 1;
constexpr std::int32_t kShortWait_us = 250;
// Waking early is harmless: no wait is longer than this.
constexpr std::int32_t kLongestWait_ms = 1000;

}  // namespace

void EventPump::pump(platform::WindowEvents& receiver) {
    if (window_.canWait()) {
        std::uint32_t ms = timer_.milliseconds();
        if (pumped_ && ms == pumpedAt_) return;
        pumped_ = true;
        pumpedAt_ = ms;
    }
    window_.pumpEvents(receiver);
}

bool EventPump::waitUntil(std::int32_t deadline) {
    if (!window_.canWait()) return false;
    std::int32_t ahead = timeDiff(deadline, gameClock_.gameClock());
    if (ahead <= 0) return false;
    std::int32_t longWait = std::min(ahead, kLongestWait_ms) - kMargin_ms;
    bool pending = longWait > 0 && window_.waitForEvent(longWait * 1000);
    // The short waits stop after a few milliseconds of real time when the
    // game clock stands still (a menu is open).
    std::uint32_t start = timer_.milliseconds();
    while (!pending && isBefore(gameClock_.gameClock(), deadline) &&
           timer_.milliseconds() - start <= kMargin_ms) {
        // With the cycle counter the last one ends at the deadline.
        std::int64_t rest = gameClock_.microsecondsUntil(deadline).value_or(kShortWait_us);
        pending = window_.waitForEvent(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(rest, 1, kShortWait_us)));
    }
    pumped_ = false;  // whatever woke it is dispatched at the next pump
    return true;
}

}  // namespace korvex
