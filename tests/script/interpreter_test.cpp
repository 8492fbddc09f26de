#include <gtest/gtest.h>

#include "script/accessors.h"
#include "script/interpreter.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::runScript;
using testing::titles;

TEST(Interpreter, AssignsIntegerToNewLocal) {
    auto run = runScript(R"(
        push $0
        push 5
        assign
        push $1
        push $0
        push 1
        add
        assign
        call title "{$0} {$1}"
        call end
    )");
    EXPECT_EQ(run.status, kExitNormal);
    EXPECT_EQ(titles(run.lines), std::vector<std::string>{"5 6"});
}

}  // namespace
}  // namespace korvex
