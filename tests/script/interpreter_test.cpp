/*
 * Runs small scripts through the interpreter and checks the variables, error boxes and stack
 * depths they leave behind. Some cases start a task in the fixture's engine and advance it by
 * turns, so that its state can be inspected or altered between turns. The table of bad
 * instructions instead gives each script a run of its own and looks at the boxes shown.
 */
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::EngineFixture;

class InterpreterTest : public EngineFixture {};

// An operand follows its one-byte opcode as four little-endian bytes. The length of 33 (11 + 17 +
// 5) must be passed because the code contains zero bytes, where a plain C string would end.
TEST_F(InterpreterTest, ExampleBytesAssignAndAdd) {
    // 07 00000000, 00 05000000, 97; then 07 01.., 07 00.., 00 01.., 89, 97; then end.
    game.writeFile("obj/autoexec.o", std::string("\x07\0\0\0\0\x00\x05\0\0\0\x97"
                                                 "\x07\x01\0\0\0\x07\0\0\0\0\x00\x01\0\0\0\x89\x97"
                                                 "\x05\x12\0\0\0",
                                                 33));
    ASSERT_TRUE(startRootTask(engine, "autoexec"));
    runTurns();
    EXPECT_TRUE(host.boxes.empty());
}

// The long wait at the end keeps the task alive, so its variables can still be read from outside.
TEST_F(InterpreterTest, VariablesLiveInTheTaskAfterAStep) {
    start(R"(
        push $0
        push 5
        assign
        push $1
        push $0
        push 1
        add
        assign
        call wait 1000000
    )");
    runTurns(3);
    ASSERT_NE(variable(0), nullptr);
    EXPECT_EQ(variable(0)->type, TypeInt);
    EXPECT_EQ(variable(0)->value.i, 5);
    EXPECT_EQ(variable(1)->value.i, 6);
    EXPECT_EQ(engine.taskTable[0]->localVariables.count, 2);
}

// The address line gives where the failing instruction starts, while the number in the title is
// how far reading got. After the five-byte push, opcode 04 sits at address 5 and is reported with
// 6. An operand cut short by the end of the code leaves both at 0.
TEST_F(InterpreterTest, BadInstructionsEndTheTask) {
    struct Case {
        const char* bytes;
        const char* box;
    } cases[] = {
        {"push 1\n.byte 0x04",
         "実行時のエラー in -1(6:autoexec)|アドレス    5 : おかしな命令「04」を実行しました"},
        {".byte 0x82",
         "実行時のエラー in -1(1:autoexec)|アドレス    0 : おかしな命令「82」を実行しました"},
        {"push void\n.byte 0xff",
         "実行時のエラー in -1(2:autoexec)|アドレス    1 : おかしな命令「ff」を実行しました"},
        {"push 1",
         "実行時のエラー in -1(5:autoexec)|アドレス    5 : プログラムの範囲外を実行しました"},
        {"call goto @99999",
         "実行時のエラー in -1(99999:autoexec)|アドレス99999 : プログラムの範囲外を実行しました"},
        {".byte 0x00 0x01",
         "実行時のエラー in -1(0:autoexec)|アドレス    0 : プログラムの範囲外を実行しました"},
        {"pushs @-3",
         "実行時のエラー in -1(0:autoexec)|アドレス    0 : 文字列データがプログラムの範囲外です"},
        {"call 0x1d",
         "実行時のエラー in -1(5:autoexec)|アドレス    0 : "
         "未定義の組み込み命令「1d」を呼び出しました"},
        {"call 0x7fffffff",
         "実行時のエラー in -1(5:autoexec)|アドレス    0 : "
         "未定義の組み込み命令「7fffffff」を呼び出しました"},
    };
    for (const Case& c : cases) {
        testing::FakeHost run = testing::runSource(c.bytes);
        ASSERT_EQ(run.boxes.size(), 1u) << c.bytes;
        EXPECT_EQ(run.boxes.front(), c.box) << c.bytes;
    }
}

// The title is set once per level entered, so a last title of 255 means 255 nested calls succeeded
// and the next one failed.
TEST_F(InterpreterTest, CallDepthIsLimitedTo255Frames) {
    // A subroutine that calls itself, counting its depth in $0.
    start(R"(
        push $0
        push 0
        assign
        gosub @deeper
        call end
    deeper:
        push $0
        inc
        call title "{$0}"
        gosub @deeper
    )");
    runTurns();
    ASSERT_EQ(host.boxes.size(), 1u);
    // Only the text after the separator is compared, which keeps the check independent of the code
    // position in the title.
    EXPECT_EQ(host.boxes[0].substr(host.boxes[0].find('|') + 1),
              "パラメータスタックレベルを超えました\n不当な再帰呼び出しと思われます");
    EXPECT_EQ(host.titleChanges.back(), "255");
}

TEST_F(InterpreterTest, ReturnStackMessageWhenReturnsRunOut) {
    // Calls raise both depths together, so only a task whose return stack
    // is full while frames are left shows this message; it is made by hand.
    start("gosub @next\nnext: call wait 1000000");
    runTurns(2);
    ScriptTask& task = *engine.taskTable[0];
    task.returnDepth = kStackSize;
    // Back to the gosub at address 0, with the wait cancelled so that it runs again in the next
    // turns.
    task.object.pc = 0;
    task.wakeTime = -1;
    runTurns(2);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0],
              "(call) in -1(1:autoexec)|リターンスタックレベルを超えました\n"
              "不当な再帰呼び出しと思われます");
}

TEST_F(InterpreterTest, ParameterStackOverflowIsReportedOnce) {
    std::string source;
    for (int i = 0; i < 300; ++i)
        source += "push 1\n";
    source += "call end\n";
    start(source);
    runTurns();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "実行時のエラー in -1(0:autoexec)|パラメータスタックがあふれました");
    // Ending the task must give back the cells of the values that did fit on the stack.
    EXPECT_EQ(engine.cellPool.inUse(), 0);
}

TEST_F(InterpreterTest, QuitStateStopsAStepBetweenInstructions) {
    start("push $0\npush 1\nassign\ncall end");
    engine.quitState = 1;
    ScriptTask& task = *engine.taskTable[0];
    // The step is run directly, and the empty parameter stack shows that not even the first push
    // was executed.
    EXPECT_EQ(runStep(task), 0);
    EXPECT_EQ(task.paramTop, 0);
    engine.quitState = 0;
}

}  // namespace
}  // namespace korvex
