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

}  // namespace
}  // namespace korvex
