#include "shell/game_clock.h"

#include <algorithm>

namespace korvex {

std::int32_t GameClock::rawClock() {
    if (!useCycleCounter) return static_cast<std::int32_t>(source_.milliseconds());
    std::uint64_t perMs = std::max<std::uint64_t>(source_.cyclesPerSecond() / 1000, 1);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(source_.cycles() / perMs));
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
