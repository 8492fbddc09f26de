/*
 * Covers script values from the pool up: how CellPool hands out and takes back cells, what
 * allocation and pushing do when none are left, which message a missing or unsuitable value
 * produces, and how reals become integers. The fixture tests share one engine per test and give
 * back the cells they hold. Boxes are compared as caption and text joined by a bar.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::EngineFixture;
using testing::runSource;

TEST(CellPool, FreeListRunsInOrderAndReusesLastInFirstOut) {
    CellPool pool;
    pool.init(4);
    ValueCell* a = pool.take();
    ValueCell* b = pool.take();
    EXPECT_EQ(b - a, 1);
    EXPECT_EQ(a->type, TypeUnused);
    // Released cells are reused before untouched ones, the last released first: b, then a, then
    // the two cells never taken. The fifth take finds nothing and returns null.
    pool.release(a);
    pool.release(b);
    EXPECT_EQ(pool.take(), b);
    EXPECT_EQ(pool.take(), a);
    EXPECT_NE(pool.take(), nullptr);
    EXPECT_NE(pool.take(), nullptr);
    EXPECT_EQ(pool.take(), nullptr);
    EXPECT_EQ(pool.inUse(), 4);
}

class ValuesTest : public EngineFixture {};

TEST_F(ValuesTest, ExhaustedPoolWarnsPerFailedAllocation) {
    std::vector<ValueCell*> held;
    for (int i = 0; i < CellPool::kStartCapacity; ++i)
        held.push_back(allocCell(engine));
    EXPECT_NE(held.back(), nullptr);  // the 32768th is the last one
    EXPECT_TRUE(host.boxes.empty());
    // Both failures must show a box; the warning is not limited to the first one.
    EXPECT_EQ(allocCell(engine), nullptr);
    EXPECT_EQ(allocCell(engine), nullptr);
    EXPECT_EQ(host.boxes,
              (std::vector<std::string>(2, "システムの警告|変数使用数が最大値を超えました")));
    for (ValueCell* cell : held)
        engine.cellPool.release(cell);
}

TEST_F(ValuesTest, PushWithoutCellsPushesAnEmptyEntry) {
    start("push 1\npush $0\ncall end");
    // The script is loaded but has not run, so its task exists with an empty stack. Draining with
    // take() raises no box, which leaves the one counted below to pushInt.
    std::vector<ValueCell*> held;
    while (ValueCell* cell = engine.cellPool.take())
        held.push_back(cell);
    ScriptTask& task = *engine.taskTable[0];
    pushInt(task, 5);
    EXPECT_EQ(task.paramTop, 1);
    EXPECT_EQ(task.paramStack[0], nullptr);
    EXPECT_EQ(ngetint(task), 0);  // an empty entry is a missing value, without message
    EXPECT_EQ(host.boxes.size(), 1u);
    for (ValueCell* cell : held)
        engine.cellPool.release(cell);
}

TEST(Variables, ReadingMissingValues) {
    // The number in brackets is the code position after the failing call: in these scripts a push
    // or call counts 5 and push void 1, so two pushes and a call give 15. An index is pushed
    // before its variable; with dim 2, index 1 exists but has no value, while 2 and -1 are out of
    // range.
    const std::pair<const char*, const char*> cases[] = {
        {"push $3\ncall int", "ngetvar in -1(10:autoexec)|未使用変数を使用しました"},
        {"push $700\ncall int", "ngetvar in -1(10:autoexec)|未使用変数を使用しました"},
        {"push $3\npush 2\ncall dim\npush 1\npush $3\ncall int",
         "ngetvar in -1(30:autoexec)|未初期化変数を使用しました"},
        {"push $3\npush 2\ncall dim\npush 2\npush $3\ncall int",
         "findreg in -1(30:autoexec)|配列参照が範囲外です"},
        {"push $3\npush 2\ncall dim\npush -1\npush $3\ncall int",
         "findreg in -1(30:autoexec)|配列参照が範囲外です"},
        {"call int", "ngetvar in -1(5:autoexec)|パラメータがたりません"},
        {"push void\ncall int", "ngetint in -1(6:autoexec)|パラメータがありません"},
        {"push \"1\"\ncall int", "ngetint in -1(10:autoexec)|整数化できないパラメータです"},
        {"push 1\ncall dim", "ngetbody in -1(10:autoexec)|変数名がありません"},
        {"push 5\npush 1\ncall dim", "ngetbody in -1(15:autoexec)|変数名ではありません"},
        {"push $512\npush 1\ncall dim", "ngetbody in -1(15:autoexec)|変数番号が範囲外です"},
    };
    for (auto [source, box] : cases) {
        // Only the first box is compared, since a run may go on to show others.
        testing::FakeHost run = runSource(source);
        ASSERT_FALSE(run.boxes.empty()) << source;
        EXPECT_EQ(run.boxes[0], box) << source;
    }
}

TEST(Variables, RealsTruncateTowardZero) {
    testing::FakeHost run = runSource(R"(
        push -1.5
        call int
        push 2.9
        call int
        push 3e9
        call int
        push real 0x7fc00000
        call int
        call title "{pop} {pop} {pop} {pop}"
        call end
    )");
    // Popped in reverse: the NaN 0x7fc00000 and 3e9, which is above the int32 range, both give the
    // smallest int32; then come 2 and -1.
    EXPECT_EQ(run.titleChanges.at(0), "-2147483648 -2147483648 2 -1");
}

TEST_F(ValuesTest, CopiesOwnTheirText) {
    start(R"(
        push $0
        push "text"
        assign
        push $1
        push $0
        assign
        call wait 100000
    )");
    // The long wait keeps the task and its variables alive for the checks. Two cells in use means
    // the stack entries of both assignments were given back.
    runTurns(2);
    ASSERT_TRUE(variable(0) && variable(1));
    EXPECT_STREQ(variable(1)->value.s, "text");
    EXPECT_NE(variable(0)->value.s, variable(1)->value.s);
    EXPECT_EQ(engine.cellPool.inUse(), 2);
}

}  // namespace
}  // namespace korvex
