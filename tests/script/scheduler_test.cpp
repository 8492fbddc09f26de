#include "script/scheduler.h"

#include <gtest/gtest.h>

#include "script/time_difference.h"
#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::EngineFixture;

class SchedulerTest : public EngineFixture {
protected:
    SchedulerTest() { host.tick_ms = 0; }  // the tests move the clock themselves
    void turnAt(std::int32_t now) {
        host.now_ms = now;
        runTurn(engine);
    }
};

TEST_F(SchedulerTest, ChildrenRunOnlyWhenTheRootIsDue) {
    // The child counts its runs in global 0 and waits 10 ms each time.
    game.writeScript("child", R"(
    again:
        push $0
        inc
        call wait 10
        call goto @again
    )");
    start(R"(
        push $0
        call global
        push $0
        push 0
        assign
        push $1
        push "child"
        call spawn
        assign
    again:
        call wait 1000
        call goto @again
    )");
    for (std::int32_t t = 1; t <= 3001; t += 5)
        turnAt(t);
    // The child ran in the turns at 1000, 2000 and 3000 only, once each.
    EXPECT_EQ(variable(0, -1)->value.i, 3);
}

TEST_F(SchedulerTest, SpawnedTasksRunAfterTheRootNewestFirst) {
    game.writeScript("a", "call title \"a\"\ncall end");
    game.writeScript("b", "call title \"b\"\ncall end");
    start(R"(
        push $1
        push "a"
        call spawn
        assign
        push $1
        push "b"
        call spawn
        assign
        call wait 5
        call title "root"
        call wait 1000
    )");
    turnAt(1);  // the root spawns both and waits; the children are not due yet
    EXPECT_TRUE(host.titleChanges.empty());
    turnAt(10);
    EXPECT_EQ(host.titleChanges, (std::vector<std::string>{"root", "b", "a"}));
    EXPECT_EQ(engine.taskTable[0]->nextTask, -1);  // both unlinked when they ended
}

TEST_F(SchedulerTest, TaskEndingInTheMiddleKeepsTheRestRunning) {
    game.writeScript("quick", "call title \"quick\"\ncall end");
    game.writeScript("slow", "again:\ncall title \"slow\"\ncall wait 5\ncall goto @again");
    start(R"(
        push $1
        push "slow"
        call spawn
        assign
        push $1
        push "quick"
        call spawn
        assign
    again:
        call wait 5
        call goto @again
    )");
    turnAt(1);
    turnAt(10);
    turnAt(20);
    EXPECT_EQ(host.titleChanges, (std::vector<std::string>{"quick", "slow", "slow"}));
    EXPECT_EQ(engine.taskTable[0]->nextTask, 1);  // root -> slow; quick's slot is free
    EXPECT_EQ(engine.taskTable[2], nullptr);
}

TEST_F(SchedulerTest, WaitsKeepTheirRhythmAndCatchUp) {
    start(R"(
        call wait 0
        call time
        call title "{pop}"
        push -100
        call wait
        push -100
        call wait
        call wait 1000000
    )");
    // Loaded at 0; at 50 a wait of 0 lies in the past and catches up with the
    // clock, which makes the task yield until the next turn.
    turnAt(50);
    EXPECT_EQ(engine.taskTable[0]->wakeTime, 50);
    EXPECT_TRUE(host.titleChanges.empty());
    turnAt(51);
    EXPECT_EQ(host.titleChanges, std::vector<std::string>{"51"});
    EXPECT_EQ(engine.taskTable[0]->wakeTime, 150);
    // Late at 400, the two negative waits still move 100 ms each (to 250,
    // still due), and the long wait then counts from there, not from 400.
    turnAt(400);
    EXPECT_EQ(engine.taskTable[0]->wakeTime, 250 + 1000000);
}

TEST_F(SchedulerTest, FrameWaitHoldsEveryTaskUntilTheCounterChanges) {
    host.hasScreen = true;
    start(R"(
        push $0
        call global
        push $0
        push 0
        assign
    again:
        push $0
        inc
        push $9
        call 0x107
        assign
        call goto @again
    )");
    // Builtin 0x107 is not registered yet in this engine: stand in with a frame wait.
    engine.builtins.add<[](ScriptTask& task) {
        task.frameWait = task.engine.frameCounter;
        pushInt(task, 30);
    }>(0x107);
    turnAt(1);
    turnAt(2);
    turnAt(3);
    // Each turn's screen update advanced the counter, so the root ran once per turn.
    EXPECT_EQ(variable(0, -1)->value.i, 3);
    EXPECT_EQ(host.screenUpdates, 3);
}

TEST_F(SchedulerTest, QuitStateEndsTheLoop) {
    start("again:\ncall wait 10\ncall goto @again");
    turnAt(1);
    engine.quitState = 2;
    host.now_ms = 100;
    EXPECT_FALSE(runTurn(engine));
}

TEST_F(SchedulerTest, LoadStatisticsAreSampledEvery500ms) {
    start("again:\ncall wait 10\ncall goto @again");
    engine.load.add(Load::scripts, 250);
    turnAt(400);
    EXPECT_EQ(engine.load.rateOf(Load::scripts), 0);
    turnAt(501);
    EXPECT_EQ(engine.load.rateOf(Load::scripts), 499);  // 250 ms of 501
}

TEST(TimeDifference, WrapsLikeTheClock) {
    EXPECT_TRUE(isBefore(0x7FFFFFFF, INT32_MIN));  // just before the wrap
    EXPECT_FALSE(isBefore(INT32_MIN, 0x7FFFFFFF));
    EXPECT_EQ(timeDiff(INT32_MIN + 5, 0x7FFFFFFF), 6);
}

// A host whose waits can be watched: each records its deadline and says it
// slept; pumps are counted.
class WaitingHost final : public testing::FakeHost {
public:
    std::vector<std::int32_t> deadlines;
    std::optional<std::int32_t> screenDue;
    int pumps = 0;
    void pumpMessages() override { ++pumps; }
    bool waitForEvents(std::int32_t deadline) override {
        deadlines.push_back(deadline);
        return true;
    }
    std::optional<std::int32_t> nextScreenUpdate(std::int32_t) override { return screenDue; }
};

// The loop sleeps until the first of the root's wake time, the statistics
// sample and the screen's next step; the turn after a sleep pumps nothing
// (and does not sleep), the one after it pumps again.
TEST(IdleTurns, SleepUntilTheFirstDueTimeThenPumpBeforeTheNextSleep) {
    testing::TempGame game;
    game.writeScript("autoexec", "again:\n    call wait 100\n    call goto @again\n");
    WaitingHost host;
    host.tick_ms = 0;
    Engine engine(host, GameFiles(game.root()));
    registerControlBuiltins(engine.builtins);
    registerTimeBuiltins(engine.builtins);
    host.now_ms = 10;
    ASSERT_TRUE(startRootTask(engine, "autoexec"));
    host.now_ms = 20;
    runTurn(engine);  // the root runs and waits until 110
    ASSERT_EQ(engine.taskTable[0]->wakeTime, 110);
    EXPECT_EQ(host.deadlines, (std::vector<std::int32_t>{111}));
    int pumps = host.pumps;
    runTurn(engine);  // after the sleep: no pump, no sleep
    EXPECT_EQ(host.pumps, pumps);
    EXPECT_EQ(host.deadlines.size(), 1u);
    // Each further pair of turns: one that pumps and sleeps, one after it.
    auto sleepingTurns = [&] {
        runTurn(engine);
        runTurn(engine);
    };
    sleepingTurns();
    EXPECT_GT(host.pumps, pumps);
    host.screenDue = 40;
    sleepingTurns();
    host.screenDue.reset();
    engine.lastSampleTime = -450;  // the sample is due at 51
    sleepingTurns();
    EXPECT_EQ(host.deadlines, (std::vector<std::int32_t>{111, 111, 40, 51}));
    // A root waiting for a frame leaves its wake time to the screen.
    engine.taskTable[0]->frameWait = engine.frameCounter;
    engine.lastSampleTime = 20;
    host.deadlines.clear();
    sleepingTurns();
    EXPECT_EQ(host.deadlines, (std::vector<std::int32_t>{521}));
}

}  // namespace
}  // namespace korvex
