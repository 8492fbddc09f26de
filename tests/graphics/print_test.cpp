/*
 * Runs short scripts that call print and checks where the text lands, which the first argument
 * decides: -2 changes the title, -1 opens an information box, and a frame number draws pixels. The
 * first two tests read what a fake host recorded, while the last runs a game and inspects the
 * frame itself.
 */
#include <gtest/gtest.h>

#include "graphics/pixels.h"
#include "support/engine_fixture.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::runSource;

TEST(Print, FormatsValuesForTitleAndInformation) {
    const std::pair<const char*, const char*> cases[] = {
        {"push 12", "12"},     {"push 1.5", "1.500000"},    {"push \"文字\"", "文字"},
        {"push void", "VOID"}, {"push @x\nx:", "(lab:40)"},
    };
    for (auto [value, text] : cases) {
        // The pushes follow the order of the inline arguments used below, so the value goes last,
        // just before the call.
        testing::FakeHost run =
            runSource(std::string("push -2\npush 0\npush 0\npush 16\npush 16\npush 0\npush 0\n") +
                      value + "\ncall print\ncall end");
        EXPECT_TRUE(run.boxes.empty()) << value;
        EXPECT_EQ(run.titleChanges, std::vector<std::string>{text}) << value;
    }
    // The title call after the box proves that the script carries on.
    testing::FakeHost info =
        runSource("call print -1 0 0 16 16 0 0 42\ncall title \"went on\"\ncall end");
    EXPECT_EQ(info.boxes, std::vector<std::string>{"情報 in -1(45:autoexec)|42"});
    EXPECT_EQ(info.titleChanges, std::vector<std::string>{"went on"});
}

TEST(Print, MissingValueShowsUnusedVariable) {
    // Nothing assigns $7 before print reads it.
    testing::FakeHost run = runSource("call print -2 0 0 16 16 0 0 $7\ncall end");
    EXPECT_EQ(run.titleChanges, std::vector<std::string>{"未使用変数"});
}

// print with a frame number draws into that frame with the text font
// setting; a number that names no frame does nothing.
TEST(Print, DrawsIntoFrames) {
    testing::GameRun game;
    std::vector<std::string> lines = game.run(R"(
        push $0
        call frame 40 20 32 2
        assign
        call fill $0 0 0 40 20 0x000000
        call print $0 2 2 16 16 0xFFFFFF 0x00FF00 12
        call print 7 2 2 16 16 0xFFFFFF 0 12
        call print 600 2 2 16 16 0xFFFFFF 0 12
    )");
    EXPECT_TRUE(lines.empty());
    // Relies on a new game numbering its first frame 0, the number the script keeps in $0.
    const Frame& frame = *game.graphics().frames.get(0);
    int inkLeft = 0, inkRight = 0;  // "1" in its 8-pixel cell, "2" in the next
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            if (getPixel(frame, x, y) == 0) continue;
            // Exact white rules out blended edges and any trace of the 0x00FF00 argument.
            EXPECT_EQ(getPixel(frame, x, y), 0xFFFFFFu);
            EXPECT_TRUE(x >= 2 && x < 18 && y >= 2 && y < 18) << x << "," << y;
            (x < 10 ? inkLeft : inkRight)++;
        }
    }
    EXPECT_GT(inkLeft, 5);
    EXPECT_GT(inkRight, 5);
}

}  // namespace
}  // namespace korvex
