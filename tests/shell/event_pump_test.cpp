/*
 * Runs the event pump on simulated microseconds to check when it pumps the window and how long it
 * sleeps. The tests set the shared clock by hand, then read back what the window recorded: the
 * times it was pumped and the length of each wait. Pumping and waiting depend on each other, since
 * a wait that an event cuts short must let the next pump through.
 */
#include "shell/event_pump.h"

#include <gtest/gtest.h>

#include "support/simulated_time.h"

namespace korvex {
namespace {

using testing::SimulatedClock;
using testing::SimulatedWindow;

// Counts the repaints; every other event is ignored.
struct Repaints final : platform::WindowEvents {
    int exposed = 0;
    void windowExposed() override { ++exposed; }
    void windowClosed() override {}
    void endRequested() override {}
    void windowActivated(bool) override {}
    void windowSized(bool) override {}
    void displaySettingsChanged() override {}
    void altEnterPressed() override {}
    void fullScreenPointer(std::int32_t, bool) override {}
    void menuInitialisation() override {}
    void menuLoopEntered() override {}
    void menuLoopLeft() override {}
    void menuCommand(std::int32_t) override {}
    void mouseMoved(platform::PixelPoint) override {}
    void mouseButton(platform::MouseButton, bool) override {}
    void mouseWheel(std::int32_t) override {}
    void charactersTyped(std::string_view) override {}
};

struct EventPumpTest : ::testing::Test {
    // Members are built in this order, so the clock has to stay above the objects constructed from
    // it.
    SimulatedClock clock;
    SimulatedWindow window{clock};
    GameClock gameClock{clock};
    EventPump pump{window, clock, gameClock};
    Repaints receiver;
};

TEST_F(EventPumpTest, PumpsAtMostOncePerMillisecond) {
    clock.now_us = 5'000;
    for (int i = 0; i < 5; ++i)
        pump.pump(receiver);
    // Still millisecond 5, so six calls make one pump; 6'000 begins the next.
    clock.now_us = 5'999;
    pump.pump(receiver);
    EXPECT_EQ(window.pumpedAt.size(), 1u);
    clock.now_us = 6'000;
    pump.pump(receiver);
    EXPECT_EQ(window.pumpedAt.size(), 2u);
}

// The sleep ends in the millisecond of the deadline: a long sleep to 1 ms
// before it, then short ones, the last of which ends at the deadline with
// the cycle counter.
TEST_F(EventPumpTest, SleepsUntilTheDeadline) {
    for (bool cycles : {true, false}) {
        SCOPED_TRACE(cycles);
        gameClock.useCycleCounter = cycles;
        // The fixture lives through both passes, so the recorded waits and the time start over
        // here.
        window.waitsFor.clear();
        clock.now_us = 100'300;
        ASSERT_TRUE(pump.waitUntil(120));
        EXPECT_EQ(clock.now_us / 1000, 120);
        ASSERT_GE(window.waitsFor.size(), 2u);
        // From 100'300 this first sleep ends at 119'300, leaving 700 microseconds for the short
        // ones.
        EXPECT_EQ(window.waitsFor[0], 19'000);
        for (std::size_t i = 1; i < window.waitsFor.size(); ++i)
            EXPECT_LE(window.waitsFor[i], 250);
        EXPECT_FALSE(pump.waitUntil(120));  // due now: no sleep
    }
}

TEST_F(EventPumpTest, AnEventEndsTheSleepAndIsPumpedAtOnce) {
    clock.now_us = 1'000;
    pump.pump(receiver);
    // The event falls in millisecond 1, which has already been pumped; without an exception to the
    // limit its repaint would be held back.
    window.events = {1'400};
    ASSERT_TRUE(pump.waitUntil(30));
    EXPECT_LT(clock.now_us, 1'410);
    pump.pump(receiver);  // the same millisecond as the last pump
    EXPECT_EQ(receiver.exposed, 1);
}

TEST_F(EventPumpTest, AWindowWithoutEventsIsNeverWaitedForNorTimed) {
    window.waits = false;
    pump.pump(receiver);
    pump.pump(receiver);
    // Returns at once even for a far deadline, so a caller that loops on it spins instead of
    // sleeping.
    EXPECT_FALSE(pump.waitUntil(1'000'000));
    EXPECT_EQ(window.pumpedAt.size(), 2u);
    EXPECT_TRUE(window.waitsFor.empty());
    EXPECT_EQ(clock.readings, 0);
}

}  // namespace
}  // namespace korvex
