/*
 * Runs small scripts and judges the frame commands by what the script reports and by the frames
 * left behind. A script stores results with push, call and assign, then prints them with call
 * title; an error shows up as a message box and ends the task, so a later title is missing. Tests
 * that need prepared frames or their own picture loader set up a TestRuntime themselves before
 * running it, and the others go through Game.
 */
#include "graphics/frame_builtins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixels.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::boxes;
using testing::TempGame;
using testing::TestRuntime;
using testing::titles;

// Runs autoexec in a game folder prepared by the caller.
using Game = testing::GameRun;

TEST(FrameBuiltins, FrameMakesFramesInTheLowestFreeSlotAndFrameInfoReadsThem) {
    Game game;
    auto lines = game.run(R"(
        push $0
        call frame 30 20 0 0
        assign
        push $1
        call frame 4 5 16 2
        assign
        call killframe $0
        push $2
        call frame 1 1 8 1
        assign
        push $3
        call frameinfo $1 0
        assign
        push $4
        call frameinfo $1 1
        assign
        push $5
        call frameinfo $1 2
        assign
        push $6
        call frameinfo $2 2
        assign
        push $7
        call frameinfo 99 0
        assign
        call title "{$0} {$1} {$2} {$3} {$4} {$5} {$6} {$7}"
    )");
    // The third number is 0 again because killframe freed that slot, while frame 1 stays where it
    // is. Next come width, height and depth of frame 1 and the depth of the new frame 0. Asking
    // about frame 99 yields 0 and, as the next line checks, no error box.
    EXPECT_EQ(titles(lines), std::vector<std::string>{"0 1 0 4 5 16 8 0"});
    EXPECT_TRUE(boxes(lines).empty());
}

TEST(FrameBuiltins, FrameInfoWithAnUnknownSelectorYieldsNothing) {
    Game game;
    auto lines = game.run(R"(
        push $0
        call frame 2 2 32 2
        assign
        call frameinfo 0 3
        eos
        call frameinfo 0 2
        eos
    )");
    // Only the second statement leaves a value behind.
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("帰り値を代入していません"), std::string::npos);
}

// The loop asks for up to 513 frames while the slots run from 0 to 511. The last request fails and
// stops the task, so the title after the loop does not appear, but the frames already made remain.
TEST(FrameBuiltins, AFullTableIsAnErrorOfTheTask) {
    Game game;
    auto lines = game.run(R"(
        push $0
        push 0
        assign
    again:
        push $1
        call frame 1 1 8 2
        assign
        push $0
        inc
        push @again
        push $0
        push 513
        lt
        call nifgoto
        call title "not reached"
    )");
    EXPECT_TRUE(titles(lines).empty());
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("frame in "), std::string::npos);
    EXPECT_NE(boxes(lines)[0].find("フレーム枚数が最大数を越えました。"), std::string::npos);
    EXPECT_NE(game.graphics().frames.get(511), nullptr);
}

// A number outside the table is passed over, whereas a valid number without a frame stops the
// task. The first title proves that the script got past 600 and -1.
TEST(FrameBuiltins, KillFrameOfAnEmptySlotIsAnErrorAndOutOfRangeIsIgnored) {
    Game game;
    auto lines = game.run(R"(
        call killframe 600
        call killframe -1
        call title "ignored"
        call killframe 3
        call title "not reached"
    )");
    EXPECT_EQ(titles(lines), std::vector<std::string>{"ignored"});
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("killframe in"), std::string::npos);
    EXPECT_NE(boxes(lines)[0].find("無効なフレーム番号です"), std::string::npos);
}

TEST(FrameBuiltins, PsetAndPgetWorkOnFrameNumbers) {
    Game game;
    auto lines = game.run(R"(
        call frame 4 4 32 2
        call frame 4 4 8 2
        call pset 0 1 2 0x80FF0000
        call pset 1 3 3 0x1234
        call pset 7 0 0 5
        push $0
        call pget 0 1 2
        assign
        push $1
        call pget 1 3 3
        assign
        push $2
        call pget 0 4 0
        assign
        push $3
        call pget 7 0 0
        assign
        call title "{$0} {$1} {$2} {$3}"
    )");
    // 0x80FF0000 over black: red (255 * 128) / 255 = 128.
    EXPECT_EQ(titles(lines), std::vector<std::string>{"8388608 52 -1 -1"});
}

TEST(FrameBuiltins, DrawingCommandsReachTheirFrames) {
    Game game;
    // The order matters, as later commands read what earlier ones drew. Frame 0 becomes green with
    // a red start of row 0 and a mixed row 7, and the copies then take their pixels from there
    // into frame 1.
    game.run(R"(
        call frame 8 8 24 2
        call frame 8 8 24 2
        call fill 0 0 0 8 8 0x00FF00
        call line 0 0 0 3 0 0xFF0000
        call alphafill 0 0 7 8 1 0x80FFFFFF
        call copy 0 0 0 1 4 4 2 1
        call tcopy 0 0 0 1 0 0 8 8
        call invcopy 0 0 7 1 7 7 1 1
        call tintcopy 0 1 0 1 1 1 1 1 0xFF0000FF
    )");
    Graphics& g = game.graphics();
    const Frame& a = *g.frames.get(0);
    const Frame& b = *g.frames.get(1);
    EXPECT_EQ(getPixel(a, 3, 0), 0xFF0000u);
    // Half-transparent white over green gives 127 in red and blue here, not the 128 that pset
    // gives for the same alpha over black.
    EXPECT_EQ(getPixel(a, 0, 7), 0x7FFF7Fu);
    // Set by copy before tcopy ran over the whole frame. Row 4 of the source is green, so tcopy
    // left it alone.
    EXPECT_EQ(getPixel(b, 4, 4), 0xFF0000u);
    EXPECT_EQ(getPixel(b, 5, 4), 0xFF0000u);  // tcopy wrote row 0 except green
    EXPECT_EQ(getPixel(b, 6, 0), 0u);         // green skipped
    EXPECT_EQ(getPixel(b, 7, 7), 0x800080u);  // inverted 0x7FFF7F
    EXPECT_EQ(getPixel(b, 1, 1), 0x000069u);  // red tinted blue: L = 5 * 255, 255 * L / 3060 = 106
}

TEST(FrameBuiltins, FrameLostAnswersContentLostUntilTheNextDrawing) {
    TempGame folder;
    folder.writeScript("autoexec", R"(
        push $0
        call framelost 0
        assign
        call pset 0 0 0 1
        push $1
        call framelost 0
        assign
        push $2
        call framelost 9
        assign
        call title "{$0} {$1} {$2}"
        call end
    )");
    TestRuntime test(folder.root());
    Graphics& g = test.runtime().graphics();
    // The frame is made and restored before the script runs, so the script finds frame 0 in the
    // lost state. It reads 1 at first and 0 after its pset; the missing frame 9 reads 0 as well.
    restoreFrame(g, *g.frames.get(newFrame(g, 2, 2, 32, 2)));  // recreated blank
    test.run(1000);
    EXPECT_EQ(titles(test.lines()), std::vector<std::string>{"1 0 0"});
}

// bmpload with frame number -1 sizes the new frame from the picture header.
TEST(BmpLoad, SizesNewFramesFromTheHeaderOrTheStub) {
    Game game;
    // Pads to 54 bytes, the length of a BMP file header with its info header, leaving the unset
    // fields zero.
    auto header = [](std::vector<std::uint8_t> start) {
        start.resize(54, 0);
        return start;
    };
    std::vector<std::uint8_t> bmp = header({'B', 'M'});
    // Little-endian fields: 0x40 + 0x01 x 256 = 320.
    bmp[18] = 0x40, bmp[19] = 0x01;  // width 320
    bmp[22] = 0xF0;                  // height 240
    bmp[28] = 8;
    game.folder.writeFile("pic/bm.bmp", bmp);
    // Width 12 and height 7 follow the two letters directly; this kind stands for 8 bits per
    // pixel.
    game.folder.writeFile("pic/p8.bmp", header({'8', 'P', 12, 0, 7, 0}));
    // Here the depth, 24, comes before width 9 and height 3.
    game.folder.writeFile("pic/fc.bmp", header({'F', 'd', 24, 0, 9, 0, 3, 0}));
    game.folder.writeFile("pic/stub.xxx", std::vector<std::uint8_t>{5, 0, 6, 0});
    // Cut off after the low byte of the width. The missing bytes count as zero, so the frame
    // becomes 2 x 0.
    game.folder.writeFile("pic/short.bmp", std::vector<std::uint8_t>{'8', 'P', 2});
    auto lines = game.run(R"(
        push $0
        call bmpload -1 0 0 "bm" 0 0 0
        assign
        push $1
        call bmpload -1 0 0 "p8" 0 0 2
        assign
        push $2
        call bmpload -1 0 0 "fc" 0 0 2
        assign
        push $3
        call bmpload -1 0 0 "stub" 0 0 2
        assign
        push $4
        call bmpload -1 0 0 "missing" 0 0 2
        assign
        push $5
        call bmpload -1 0 0 "short" 0 0 2
        assign
        call title "{$0} {$1} {$2} {$3} {$4} {$5}"
    )");
    // The missing picture gives -1 and uses up no slot, which is why the short one gets number 4.
    EXPECT_EQ(titles(lines), std::vector<std::string>{"0 1 2 3 -1 4"});
    Graphics& g = game.graphics();
    struct Expect {
        int n, w, h, depth;
    };
    for (Expect e : {Expect{0, 320, 240, 32}, Expect{1, 12, 7, 8}, Expect{2, 9, 3, 24},
                     Expect{3, 5, 6, 24}, Expect{4, 2, 0, 8}}) {
        const Frame* f = g.frames.get(e.n);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->width, e.w) << e.n;
        EXPECT_EQ(f->height, e.h) << e.n;
        EXPECT_EQ(f->bitsPerPixel, e.depth) << e.n;  // other places take the screen depth
    }
    EXPECT_EQ(g.frames.get(0)->pictureName, "bm");
    EXPECT_EQ(getPixel(*g.frames.get(0), 3, 3), 255u);  // filled with colour 255
    EXPECT_EQ(g.frames.get(5), nullptr);
}

TEST(BmpLoad, CallsThePictureLoaderWithTheLoaderParameters) {
    Game game;
    game.folder.writeFile("pic/stub.xxx", std::vector<std::uint8_t>{5, 0, 6, 0});
    std::vector<std::string> calls;
    game.folder.writeScript("autoexec", R"(
        call bmpload -1 3 4 "stub" 10 20 2
        call bmpload 0 -1 -2 "again" 30 40 2
        call bmpload 9 0 0 "nowhere" 0 0 2
        call end
    )");
    TestRuntime test(game.folder.root());
    // Set before run, so the script's bmpload calls reach this recorder. It notes the position,
    // the three numbers and the width of the frame it is handed.
    test.runtime().graphics().loadPicture = [&](Engine&, Graphics&, Frame& f, std::int32_t x,
                                                std::int32_t y, std::string_view name,
                                                std::int32_t a, std::int32_t b, std::int32_t c) {
        calls.push_back(std::string(name) + " " + std::to_string(x) + " " + std::to_string(y) +
                        " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(c) + " " + std::to_string(f.width));
    };
    test.run(1000);
    // The last number passed on is 1 for a frame that bmpload has just made and 0 for one that
    // existed. Nothing is recorded for "nowhere", since frame 9 does not exist. "again" has no
    // file in the folder and still reaches the loader, because an existing frame needs no size
    // from a header.
    EXPECT_EQ(calls, (std::vector<std::string>{"stub 3 4 10 20 1 5", "again -1 -2 30 40 0 5"}));
    EXPECT_EQ(test.runtime().graphics().frames.get(0)->pictureName, "again");
}

TEST(BmpLoad, AFullTableIsAnErrorAndMakesNothing) {
    Game game;
    game.folder.writeFile("pic/stub.xxx", std::vector<std::uint8_t>{5, 0, 6, 0});
    game.folder.writeScript("autoexec", R"(
        call bmpload -1 0 0 "stub" 0 0 2
        call title "not reached"
        call end
    )");
    TestRuntime test(game.folder.root());
    Graphics& g = test.runtime().graphics();
    // Fills every slot, so the -1 in the script finds none free.
    for (int i = 0; i < kFrameCount; ++i)
        newFrame(g, 1, 1, 8, 2);
    test.run(1000);
    auto lines = test.lines();
    EXPECT_TRUE(titles(lines).empty());
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("frame in bmpload in"), std::string::npos);
    // Each 1 x 1 frame of 8 bits counts as (8 + 7) div 8 = 1. The parentheses keep that rounding
    // per frame; the total shows that the failed load added nothing.
    EXPECT_EQ(g.frameMemory, kFrameCount * (15 / 8));
}

}  // namespace
}  // namespace korvex
