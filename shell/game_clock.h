#pragma once
// The game clock: the engine's single millisecond time base. It stands still
// while a menu is open; its source is the platform's millisecond timer or,
// once CPU detection found one, the cycle counter scaled by the counter's
// own rate (known to the platform, so the clock never waits for the
// measurement of the processor clock).
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "script/time_difference.h"

namespace korvex {

class GameClock {
public:
    explicit GameClock(platform::Clock& source) : source_(source) {}

    // Set by CPU detection; before it, the millisecond timer is used.
    bool useCycleCounter = false;

    std::int32_t rawClock();
    std::int32_t runningClock() { return timeDiff(rawClock(), clockOffset_); }
    std::int32_t gameClock() { return latest_ = frozen_ ? frozenTime_ : runningClock(); }
    // The value gameClock() last returned, without reading the source (a
    // virtual source would move on): what the sound's pacing follows.
    std::int32_t latestGameClock() const { return latest_; }

    // Microseconds of real time until the clock reads `time` (0 when it
    // does), where the source tells time finer than milliseconds (the cycle
    // counter); none with the millisecond timer or while the clock stands
    // still.
    std::optional<std::int64_t> microsecondsUntil(std::int32_t time);

    // Pauses do not nest: freezing again stores the frozen value again.
    void freezeClock();
    void unfreezeClock();

private:
    std::uint64_t cyclesPerMs() const {
        return std::max<std::uint64_t>(source_.cyclesPerSecond() / 1000, 1);
    }

    platform::Clock& source_;
    std::int32_t clockOffset_ = 0;  // total paused time
    // The paused state is its own flag rather than frozenTime >= 0, so that a
    // clock reading that happens to be negative still pauses.
    bool frozen_ = false;
    std::int32_t frozenTime_ = -1;
    std::int32_t latest_ = 0;
};

}  // namespace korvex
