#pragma once
// Differences of game-clock times. The clock counts milliseconds in 32 bits
// and wraps; times are compared through their signed difference.
#include <cstdint>

namespace korvex {

// later - earlier in game-clock milliseconds, wrapping like the clock does.
constexpr std::int32_t timeDiff(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

// The time `ms` milliseconds after `time`, wrapping like the clock does.
constexpr std::int32_t timeAfter(std::int32_t time, std::int32_t ms) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) +
                                     static_cast<std::uint32_t>(ms));
}

// True when `time` lies before `now`. Both the root's and the other tasks'
// wake times are compared this way, so waits behave the same across the
// clock's wrap.
constexpr bool isBefore(std::int32_t time, std::int32_t now) { return timeDiff(time, now) < 0; }

}  // namespace korvex
