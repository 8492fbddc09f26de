/*
 * Halts and resumes game time by adding each pause to clockOffset_, which is subtracted from later
 * readings, so the clock continues from the value it was frozen at.
 */
#include "shell/game_clock.h"

namespace korvex {

std::int32_t GameClock::rawClock() {
    if (!useCycleCounter) return static_cast<std::int32_t>(source_.milliseconds());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(source_.cycles() / cyclesPerMs()));
}

std::optional<std::int64_t> GameClock::microsecondsUntil(std::int32_t time) {
    if (!useCycleCounter || frozen_) return std::nullopt;
    std::uint64_t perMs = cyclesPerMs();
    std::uint64_t cycles = source_.cycles();
    std::uint64_t ms = cycles / perMs;
    std::int32_t now =
        timeDiff(static_cast<std::int32_t>(static_cast<std::uint32_t>(ms)), clockOffset_);
    std::int32_t ahead = timeDiff(time, now);
    if (ahead <= 0) return 0;
    // Counts to the start of the target millisecond, not in whole milliseconds from now: with 1000
    // cycles per ms, cycle 5400 and 2 ms ahead, the boundary is 7000 and the result 1600.
    std::uint64_t boundary = (ms + static_cast<std::uint64_t>(ahead)) * perMs;
    return static_cast<std::int64_t>((boundary - cycles) * 1000 / perMs);
}

void GameClock::freezeClock() {
    frozenTime_ = gameClock();
    frozen_ = true;
}

void GameClock::unfreezeClock() {
    if (!frozen_) return;
    std::int32_t paused = timeDiff(runningClock(), frozenTime_);
    frozen_ = false;
    frozenTime_ = -1;
    clockOffset_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(clockOffset_) +
                                             static_cast<std::uint32_t>(paused));
}

}  // namespace korvex
