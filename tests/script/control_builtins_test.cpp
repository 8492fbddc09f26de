/*
 * Runs short assembler scripts and checks the builtins for jumps, calls, arrays, globals, tasks
 * and error context by what reaches the fake host. runSource runs one script and returns that
 * host; ControlFixture starts a script, runs some turns and lets the test look at the engine's
 * tasks and variables. Operands are pushed on the script stack, a builtin takes them and may leave
 * a result, which {pop} in a title inserts. In these tests an error shows a box and ends the task
 * that caused it.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::EngineFixture;
using testing::runSource;

// Message part of a box. Without a '|', find gives npos, npos + 1 wraps to 0 and the whole text
// comes back.
std::string boxText(const std::string& box) { return box.substr(box.find('|') + 1); }

// The target is pushed before the condition. ifgoto jumps for the integer 0 but not for 0.0 or the
// string "0"; nifgoto jumps for 2 and -1 but not for 0.
TEST(ControlBuiltins, ConditionalJumps) {
    // Each case jumps to @yes or falls through to @no.
    const std::pair<const char*, const char*> cases[] = {
        {"push @yes\npush 0\ncall ifgoto", "yes"},   {"push @yes\npush 1\ncall ifgoto", "no"},
        {"push @yes\npush 0.0\ncall ifgoto", "no"},  {"push @yes\npush \"0\"\ncall ifgoto", "no"},
        {"push @yes\npush 2\ncall nifgoto", "yes"},  {"push @yes\npush 0\ncall nifgoto", "no"},
        {"push @yes\npush -1\ncall nifgoto", "yes"}, {"push @yes\ncall goto", "yes"},
    };
    for (auto [jump, where] : cases) {
        testing::FakeHost run = runSource(std::string(jump) +
                                          "\ncall title \"no\"\ncall end\n"
                                          "yes: call title \"yes\"\ncall end\n");
        EXPECT_TRUE(run.boxes.empty()) << jump;
        EXPECT_EQ(run.titleChanges.at(0), where) << jump;
    }
}

// The reported offset lies behind the failing call: push and call take 5 bytes each, so push,
// push, call gives 15. The jump to -4 is reported at -4, since the position has already moved when
// the target is found missing.
TEST(ControlBuiltins, JumpErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"push 5\ncall goto", "goto in -1(10:autoexec)|パラメータが変です"},
        {"push 5\npush 0\ncall ifgoto", "ifgoto in -1(15:autoexec)|パラメータがありません"},
        {"push @-4\npush 1\ncall nifgoto", "nifgoto in -1(-4:autoexec)|飛び先がありません"},
        {"call return", "return in -1(5:autoexec)|呼び出しのないreturnです"},
        {"call popcall", "popcall in -1(5:autoexec)|呼び出しのないpopcallです"},
        {"push 1\ncall execfile", "execfile in -1(10:autoexec)|引数が文字列ではありません"},
        {"push 1\ncall global", "global in -1(10:autoexec)|変数名ではありません"},
        {"call global", "global in -1(5:autoexec)|変数名がありません"},
        {"push $600\ncall global", "global in -1(10:autoexec)|変数番号が範囲外です"},
        {"push 1\ncall arg", "引数代入エラー in -1(10:autoexec)|代入先が変数になっていません"},
    };
    for (auto [source, box] : cases) {
        testing::FakeHost run = runSource(std::string(source) + "\ncall title \"went on\"\n");
        ASSERT_FALSE(run.boxes.empty()) << source;
        EXPECT_EQ(run.boxes[0], box) << source;
        EXPECT_TRUE(run.titleChanges.empty()) << source;  // the task ended
    }
}

// c is on top of the stack, so the first arg stores it in $1 and argc falls from 3 to 2; $2 and $3
// then take b and a. The value pushed before return is left for the caller's {pop}.
TEST(ControlBuiltins, ArgumentsArriveLastFirst) {
    testing::FakeHost run = runSource(R"(
        push "a"
        push "b"
        push "c"
        gosub @sub
        call title "{pop}"
        call end
    sub:
        call argc
        call title "{pop}"
        push $1
        call arg
        call argc
        call title "{pop}"
        push $2
        call arg
        push $3
        call arg
        call title "{$1}{$2}{$3}"
        push "result"
        call return
    )");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.titleChanges, (std::vector<std::string>{"3", "2", "cba", "result"}));
}

TEST(ControlBuiltins, CallAndReturnBytes) {
    // At offset 100: push 7, call T; at T: arg into $2, return to offset 110.
    std::string source = ".byte";
    for (int i = 0; i < 100; ++i)
        source += " 0x95";  // end-of-statement, harmless
    source += R"(
        push 7
        gosub @T
        call retaddr
        call title "{$2} {pop}"
        call end
    T:
        call retaddr
        call title "{pop}"
        push $2
        call arg
        call return
    )";
    testing::FakeHost run = runSource(source);
    EXPECT_TRUE(run.boxes.empty());
    // push and gosub take 5 bytes each, so the return offset is 100 + 5 + 5 = 110. Back at the top
    // level retaddr gives 0.
    EXPECT_EQ(run.titleChanges, (std::vector<std::string>{"(lab:110)", "7 0"}));
}

TEST(ControlBuiltins, PopcallLeavesTheCallAsIfJumpedInto) {
    testing::FakeHost run = runSource(R"(
        push 1
        push 2
        gosub @sub
        call end
    sub:
        push 99
        call popcall
        call argc
        call retaddr
        call title "{pop} {pop}"
        call end
    )");
    EXPECT_TRUE(run.boxes.empty());
    // Without popcall, argc would give 2 and retaddr an offset; after it both give 0, as at the
    // top level.
    EXPECT_EQ(run.titleChanges.at(0), "0 0");
}

class ControlFixture : public EngineFixture {};

TEST_F(ControlFixture, DimKeepsElementsThatExistInBothShapes) {
    start(R"(
        push $0
        push 5
        assign          ; $0 = 5
        push $0
        push 3
        call dim        ; dim $0[3]: 5 stays in element 0
        push 2
        push $0
        push 7
        assign          ; $0[2] = 7
        push $1
        push 0
        push $0
        assign          ; $1 = $0[0]
        push $0
        push 2
        call dim        ; dim $0[2]: element 2 is released
        push $0
        push 3
        push -2
        call dim        ; dim $0[2][3]: the old elements form row 0
        call wait 1000000
    )");
    // The long wait at the end keeps the task in its slot, so its variables can still be read
    // after the turns.
    runTurns(3);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(variable(1)->value.i, 5);
    const ValueArray* array = findVariable(*engine.taskTable[0], 0);
    ASSERT_EQ(array->cells.size(), 6u);
    // Two sizes are stored as the first one negated and the second in length2, which gives 2 * 3 =
    // 6 cells. Entry i + 2 * j holds (i, j), so the two old elements keep places 0 and 1.
    EXPECT_EQ(array->shape, -2);
    EXPECT_EQ(array->length2, 3);
    ASSERT_NE(array->cells[0], nullptr);
    EXPECT_EQ(array->cells[0]->value.i, 5);
    // A null entry is an unassigned element; entry 2 would reveal the old 7 if shrinking had not
    // dropped it.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(array->cells[i], nullptr) << i;
    EXPECT_EQ(engine.cellPool.inUse(), 2);  // $0[0] and $1; the 7 went back to the pool
}

TEST_F(ControlFixture, DimShapes) {
    start(R"(
        push $0
        push 3
        call dim
        push $1
        push 2
        push -3
        call dim
        push 1
        push 2
        push $1
        push "x"
        assign
        call wait 1000000
    )");
    runTurns(3);
    const ValueArray* one = findVariable(*engine.taskTable[0], 0);
    const ValueArray* two = findVariable(*engine.taskTable[0], 1);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->shape, 3);
    EXPECT_EQ(one->cells.size(), 3u);
    EXPECT_EQ(two->shape, -3);
    EXPECT_EQ(two->length2, 2);
    ASSERT_EQ(two->cells.size(), 6u);
    // The script pushes index 1, then 2, then the variable: the first index comes last, as the
    // first size does for dim.
    ASSERT_NE(two->cells[5], nullptr);  // (2, 1) is entry 2 + 3 * 1
    EXPECT_STREQ(two->cells[5]->value.s, "x");
    EXPECT_TRUE(host.boxes.empty());

    // Shapes beyond the element limit are refused instead of exhausting memory.
    for (const char* dim :
         {"push $2\npush 2\npush -2147483648\ncall dim", "push $2\npush -1\npush -2\ncall dim",
          "push $2\npush 2000000\ncall dim"}) {
        // -2147483648 has no positive int to match it, -1 is refused as a second size, and 2000000
        // is too many as a single size.
        testing::FakeHost run = runSource(dim);
        ASSERT_EQ(run.boxes.size(), 1u) << dim;
        EXPECT_EQ(boxText(run.boxes[0]), "配列の大きさが変です") << dim;
    }
}

TEST_F(ControlFixture, GlobalsAreSharedAndHiddenByLocals) {
    // The child declares nothing: $3 and $4 reach the globals because it has no locals with these
    // numbers.
    game.writeScript("child", R"(
        push $3
        push 7
        assign
        call title "{$3} {$4}"
        call end
    )");
    start(R"(
        push $4
        push 1
        assign
        push $3
        call global
        push $3
        call global
        push $4
        call global
        push $8
        push "child"
        call spawn
        assign
        call wait 10
        call title "{$3} {$4}"
        call end
    )");
    runTurns();
    EXPECT_EQ(engine.globalVariables.count, 2);
    // Root runs first in the turn it wakes in; the child then writes global 3.
    // Root's local 4 hides global 4, which the child sees unassigned.
    EXPECT_EQ(host.titleChanges, (std::vector<std::string>{" 1", "7 "}));
}

// Unlike gosub, spawn hands the arguments over in the order they were pushed: $0 gets 1 and $1
// gets 2. Its result is the new task's slot, here 1, and the child first runs after root has come
// to its wait.
TEST_F(ControlFixture, SpawnPassesArgumentsAndLinksTheTask) {
    game.writeScript("child", R"(
        push $5
        call argc
        assign
        push $0
        call arg
        push $1
        call arg
        call taskid
        call title "{pop} {$5}: {$0} {$1}"
        call end
    )");
    start(R"(
        push $9
        push "child"
        push 1
        push 2
        call spawn
        assign
        call title "spawned {$9}"
        call wait 100
        call end
    )");
    runTurns();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.titleChanges, (std::vector<std::string>{"spawned 1", "1 2: 1 2"}));
}

// The loop repeats while $0 is below 256, so it spawns 256 times. Root holds a slot itself, so the
// attempts outnumber the free slots and the last result, kept in $1, is -1 rather than an error.
TEST_F(ControlFixture, SpawnWithoutFreeSlotGivesMinusOne) {
    game.writeScript("child", "call wait 1000000");
    start(R"(
        push $0
        push 0
        assign
    again:
        push $1
        push "child"
        call spawn
        assign
        push $0
        inc
        push @again
        push $0
        push 256
        lt
        call nifgoto
        call title "{$1}"
        call wait 1000000
    )");
    runTurns(5);
    EXPECT_EQ(host.titleChanges, std::vector<std::string>{"-1"});
    for (int slot = 0; slot < kTaskCount; ++slot)
        EXPECT_NE(engine.taskTable[slot], nullptr);
}

TEST_F(ControlFixture, ChainReplacesFileAndLocals) {
    game.writeScript("next", R"(
        call title "next {$0}"
        call end
    )");
    start(R"(
        push $0
        push 1
        assign
        push "next"
        call chain
    )");
    runTurns();
    // $0 was 1 before the chain and inserts nothing after it.
    EXPECT_EQ(host.titleChanges, std::vector<std::string>{"next "});
    EXPECT_EQ(engine.objectCache.size(), 2u);
}

TEST_F(ControlFixture, FailedChainAndSpawnReportTheFile) {
    start(R"(
        push $9
        push "missing"
        call spawn
        assign
        call title "went on"
        push "gone"
        call chain
    )");
    runTurns();
    // One box proves that the failed spawn ended the task, since the chain to a missing file would
    // have shown a second.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0],
              "ファイル実行(2) in -1(15:autoexec)|実行用ファイル(missing)が読めませんでした\n"
              "インストールしたフォルダに異常がないか\nまたはＣＤに異常がないか\n"
              "確認し直してみてください");
    EXPECT_EQ(engine.taskTable[1], nullptr);

    // Chain has already reset the position when loading fails, so offset 0 is reported instead of
    // that of the call.
    testing::FakeHost chained = runSource("push $0\npush 1\nassign\npush \"gone\"\ncall chain");
    ASSERT_EQ(chained.boxes.size(), 1u);
    EXPECT_EQ(chained.boxes[0].substr(0, chained.boxes[0].find('|')),
              "ファイル実行(1) in -1(0:autoexec)");  // the failed load left the file
}

TEST_F(ControlFixture, ErrorContextBuiltins) {
    start(R"(
        push 42
        call lineno
        push "scene.src"
        call execfile
        push "x"
        push 1
        add
        call end
    )");
    runTurns();
    ASSERT_EQ(host.boxes.size(), 1u);
    // Offset 20 lies behind execfile, after four instructions of 5 bytes: the failing add comes
    // later, but its error carries the position of the last call.
    EXPECT_EQ(host.boxes[0], "演算(+)エラー in 42(20:scene.src)|演算できない型です");
}

TEST(ControlBuiltins, CallBuiltinsWithoutACall) {
    // At the top level there are no arguments; taking one anyway reports the
    // empty stack and leaves the frame base at the bottom.
    testing::FakeHost run = runSource(R"(
        call argc
        call title "{pop}"
        push $0
        call arg
        call argc
        call title "{pop}"
        call end
    )");
    // The failed arg ends the task, so the second title is missing.
    EXPECT_EQ(run.titleChanges, std::vector<std::string>{"0"});
    EXPECT_EQ(run.boxes,
              std::vector<std::string>{"ngetvar in -1(25:autoexec)|パラメータがたりません"});
}

TEST(ControlBuiltins, ScriptNamesThatAreNoStrings) {
    testing::FakeHost run = runSource("push 12\ncall chain");
    ASSERT_EQ(run.boxes.size(), 1u);
    // The number becomes the text of the file name. 25 counts UTF-8 bytes: 7 characters of 3 bytes
    // and 4 of 1.
    EXPECT_EQ(run.boxes[0].substr(run.boxes[0].find('|') + 1, 25), "実行用ファイル(12)");
}

TEST_F(ControlFixture, TitleIgnoresNonStrings) {
    start("push 5\ncall title\npush 1.5\ncall int\ncall title \"{pop}\"\ncall end");
    runTurns();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.titleChanges, std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace korvex
