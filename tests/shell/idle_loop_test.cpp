// The main loop sleeps when nothing is due; the tasks must still run in the
// milliseconds they ran in while the loop spun. Both runs go through the
// whole runtime on simulated real time, with the same window events.
#include <gtest/gtest.h>

#include <sstream>

#include "support/simulated_time.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::SimulatedClock;
using testing::SimulatedWindow;

// Every reading of the clock by a task goes into global array $10.
constexpr const char* kRecord = R"(
    push $11
    push $10
    call time
    assign
    push $11
    inc
)";

std::string rootScript() {
    return std::string(R"(
    push $10
    call global
    push $11
    call global
    call dim $10 400
    push $11
    push 0
    assign
    call screen 64 48 32 4
    push $12
    call spawn "child"
    assign
    push $0
    push 0
    assign
loop:
    call wait 16
)") + kRecord +
           R"(
    push @nofade
    push $0
    push 10
    ne
    call nifgoto
    call 0x305 0 150
nofade:
    push @noframe
    push $0
    push 3
    mod
    call nifgoto
    push $13
    call waitframe
    assign
)" + kRecord +
           R"(
noframe:
    push $0
    inc
    push @loop
    push $0
    push 40
    lt
    call nifgoto
    call end
)";
}

std::string childScript() {
    return std::string("loop:\n    call wait 7\n") + kRecord + "    call goto @loop\n";
}

struct Outcome {
    std::vector<std::int32_t> times;
    std::int64_t presents = 0;
    std::size_t pumps = 0;
};

struct Conditions {
    const char* name;
    std::int32_t frameRateLimit;
    bool active;
};

Outcome run(const testing::TempGame& game, const Conditions& conditions, bool waits) {
    std::ostringstream sink;
    platform::Platform simulated = platform::makeHeadlessPlatform(sink);
    auto clock = std::make_unique<SimulatedClock>();
    clock->readCost_us = 2;
    auto window = std::make_unique<SimulatedWindow>(*clock);
    SimulatedWindow& w = *window;
    w.waits = waits;
    w.active = conditions.active;
    // Repaints in the middle of a millisecond: each presents and counts a
    // frame. (One that comes at the very end of a millisecond in which the
    // loop wakes may be dispatched in the next one, as with the pump's limit
    // of once per millisecond.)
    w.events = {1'150'500, 1'333'500, 1'501'500};
    simulated.clock = std::move(clock);
    simulated.window = std::move(window);
    Runtime runtime(std::move(simulated), game.root());
    runtime.display().state.frameRateLimit = conditions.frameRateLimit;
    EXPECT_EQ(runtime.run({}), kExitNormal);

    Outcome out;
    const ValueArray* times = runtime.engine().globalVariables.find(10);
    for (const ValueCell* cell : times->cells) {
        if (cell) out.times.push_back(cell->value.i);
    }
    out.presents = runtime.display().state.presentCount;
    out.pumps = w.pumpedAt.size();
    return out;
}

TEST(IdleLoop, TasksRunInTheSameMillisecondsAsWithASpinningLoop) {
    testing::TempGame game;
    game.writeScript("autoexec", rootScript());
    game.writeScript("child", childScript());
    for (const Conditions& conditions :
         {Conditions{"no limit", 0, true}, Conditions{"30 per second", 30, true},
          Conditions{"inactive", 0, false}}) {
        SCOPED_TRACE(conditions.name);
        Outcome spinning = run(game, conditions, false);
        Outcome sleeping = run(game, conditions, true);
        ASSERT_GT(spinning.times.size(), 80u);
        EXPECT_EQ(sleeping.times, spinning.times);
        // The number of pictures may differ a little: where a millisecond
        // begins inside a spinning turn, after its pass was skipped, that
        // turn's update shows a brightness step that a loop waking at the
        // millisecond's start shows together with the pass's picture.
        EXPECT_NEAR(sleeping.presents, spinning.presents, spinning.presents / 20);
        // Sleeping, the loop pumps a few times per wake, not in every turn.
        EXPECT_LT(sleeping.pumps * 20, spinning.pumps);
    }
}

}  // namespace
}  // namespace korvex
