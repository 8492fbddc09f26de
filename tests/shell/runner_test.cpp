// The runner as tests and tools use it: the korvex program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "support/test_game.h"

namespace korvex {
namespace {

using testing::quoted;

testing::ProgramRun korvex(const std::string& args) { return testing::runKorvex(args); }

TEST(Runner, HelpVersionAndUsage) {
    // Status 0 is success and 2 a command line that cannot be used, which includes a folder that
    // does not exist.
    EXPECT_EQ(korvex("--help").status, 0);
    EXPECT_NE(korvex("--help").out.find("--headless"), std::string::npos);
    EXPECT_EQ(korvex("--version").out.rfind("korvex ", 0), 0u);
    EXPECT_EQ(korvex("--bogus").status, 2);
    EXPECT_EQ(korvex("--headless /nonexistent/folder").status, 2);
}

TEST(Runner, BoxesAndTitlesAreLinesOnStandardError) {
    testing::TempGame game;
    game.writeScript("autoexec", R"(
        call title "back\\slash"
        push 3
        push "x"
        add
        call end
    )");
    // Adding a number and a string gives a warning box, but the script goes on to its end, so the
    // status is still 0.
    testing::ProgramRun run = korvex("--headless " + quoted(game.root()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "title\tback\\\\slash\n"
              "box\twarning\t演算(+)エラー in -1(10:autoexec)\t演算できない型です\n");
}

TEST(Runner, TurnLimitAndStartupFailure) {
    testing::TempGame game;
    // The folder has no autoexec script yet, and that is a failure to start, status 4. Once there
    // is one that never ends, the turn limit stops it with status 3.
    EXPECT_EQ(korvex("--headless " + quoted(game.root())).status, 4);
    game.writeScript("autoexec", "again:\ncall wait 1000\ncall goto @again");
    EXPECT_EQ(korvex("--headless --max-turns 100 " + quoted(game.root())).status, 3);
}

TEST(Runner, VirtualTimeIsDeterministicAndFast) {
    // Waits a minute of game time in steps, showing the clock each second.
    testing::TempGame game;
    game.writeScript("autoexec", R"(
        push $0
        push 0
        assign
    again:
        call wait 1000
        call time
        call title "{pop}"
        push $0
        inc
        push @again
        push $0
        push 60
        lt
        call nifgoto
        call end
    )");
    // The titles contain the clock, so two equal outputs mean that the time comes from the game's
    // own waits and not from the machine's speed.
    testing::ProgramRun first = korvex("--headless " + quoted(game.root()));
    testing::ProgramRun second = korvex("--headless " + quoted(game.root()));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    // $0 goes from 0 to 60 and a round shows one title, which makes 60 lines.
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 60);
}

}  // namespace
}  // namespace korvex
