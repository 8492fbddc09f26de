/*
 * Runs short scripts against a fake host and checks the text that print makes of each value. The
 * first argument picks the place: -2 changes the window title and -1 opens an information box.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::runSource;

TEST(Print, FormatsValuesForTitleAndInformation) {
    const std::pair<const char*, const char*> cases[] = {
        {"push 12", "12"},     {"push 1.5", "1.500000"},    {"push \"文字\"", "文字"},
        {"push void", "VOID"}, {"push @x\nx:", "(lab:40)"},
    };
    for (auto [value, text] : cases) {
        // The value is pushed last, after seven numbers, which matches the order of arguments in
        // the one-line call form used below.
        testing::FakeHost run =
            runSource(std::string("push -2\npush 0\npush 0\npush 16\npush 16\npush 0\npush 0\n") +
                      value + "\ncall print\ncall end");
        EXPECT_TRUE(run.boxes.empty()) << value;
        EXPECT_EQ(run.titleChanges, std::vector<std::string>{text}) << value;
    }
    testing::FakeHost info =
        runSource("call print -1 0 0 16 16 0 0 42\ncall title \"went on\"\ncall end");
    EXPECT_EQ(info.boxes, std::vector<std::string>{"情報 in -1(45:autoexec)|42"});
    EXPECT_EQ(info.titleChanges, std::vector<std::string>{"went on"});
}

TEST(Print, MissingValueShowsUnusedVariable) {
    testing::FakeHost run = runSource("call print -2 0 0 16 16 0 0 $7\ncall end");
    EXPECT_EQ(run.titleChanges, std::vector<std::string>{"未使用変数"});
}

}  // namespace
}  // namespace korvex
