/*
 * Checks the game's clock against a source set by hand. Freezing holds the reading, and unfreezing
 * continues from it, so the time spent frozen is left out of later readings. The raw reading comes
 * from the millisecond timer or, once selected, from the cycle counter.
 */
#include "shell/game_clock.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

class ManualClock : public platform::Clock {
public:
    // Time moves only when a test sets it or through sleep, which leaves the cycle count alone.
    std::uint32_t ms = 0;
    std::uint64_t cycleCount = 0;
    std::uint32_t milliseconds() override { return ms; }
    std::uint64_t cycles() override { return cycleCount; }
    std::uint64_t cyclesPerSecond() const override { return 1'500'000'000; }
    platform::LocalTime localTime() override { return {}; }
    void sleep(std::uint32_t t) override { ms += t; }
};

TEST(GameClock, StandsStillWhileFrozen) {
    ManualClock source;
    GameClock clock(source);
    source.ms = 1000;
    EXPECT_EQ(clock.gameClock(), 1000);
    clock.freezeClock();
    source.ms = 6000;  // a menu open for five seconds
    EXPECT_EQ(clock.gameClock(), 1000);
    clock.unfreezeClock();
    EXPECT_EQ(clock.gameClock(), 1000);
    source.ms = 7000;
    // 7000 less the 5000 spent frozen.
    EXPECT_EQ(clock.gameClock(), 2000);
}

TEST(GameClock, FreezingTwiceResumesFromTheFirstFreeze) {
    ManualClock source;
    GameClock clock(source);
    source.ms = 100;
    clock.freezeClock();
    source.ms = 200;
    clock.freezeClock();  // stores the frozen value again: still 100
    source.ms = 300;
    clock.unfreezeClock();
    EXPECT_EQ(clock.gameClock(), 100);
    clock.unfreezeClock();  // not frozen: nothing happens
    EXPECT_EQ(clock.gameClock(), 100);
}

TEST(GameClock, FreezesAlsoAtNegativeReadings) {
    ManualClock source;
    GameClock clock(source);
    // A frozen value below zero must still count as frozen, so the sign cannot serve as the mark
    // for it.
    source.ms = 0xFFFFFF00u;  // reads as -256
    clock.freezeClock();
    source.ms = 0xFFFFFFF0u;
    EXPECT_EQ(clock.gameClock(), -256);
    clock.unfreezeClock();
    // 16 milliseconds to the wrap and 16 after it make the 32 expected below.
    source.ms = 0x00000010u;  // across the wrap
    EXPECT_EQ(clock.gameClock(), -256 + 32);
}

TEST(GameClock, CycleCounterScaledByItsRate) {
    ManualClock source;
    GameClock clock(source);
    source.ms = 5;
    // Two seconds' worth of cycles, a count too large for a signed 32-bit value.
    source.cycleCount = 3'000'000'000;
    EXPECT_EQ(clock.rawClock(), 5);  // the timer until detection chose the counter
    clock.useCycleCounter = true;
    EXPECT_EQ(clock.rawClock(), 2000);  // the counter's 1.5 GHz
}

}  // namespace
}  // namespace korvex
