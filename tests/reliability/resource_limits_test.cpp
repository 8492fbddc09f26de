// Scripts that make frames, cells, files, sprites, tasks and strings without
// end: each stops at its limit with its message, and the process's memory
// stays within what the limits allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::GameRun;
using Lines = std::vector<std::string>;

// A loop that runs `body` and counts its rounds in $1 until `until` (a
// condition on the stack, e.g. "push $0\npush -1\neq") holds, then shows
// the count. Body and condition are assembler text.
std::string countingLoop(const std::string& body, const std::string& until) {
    return "push $1\npush 0\nassign\nloop:\n" + body + "\npush @done\n" + until +
           "\ncall nifgoto\npush $1\ninc\npush @loop\ncall goto\ndone:\ncall title \"{$1}\"\n";
}

bool endsWith(const Lines& lines, const std::string& label, const std::string& message) {
    if (lines.empty()) return false;
    const std::string& last = lines.back();
    return last.starts_with("box\twarning\t" + label + " in ") && last.ends_with("\t" + message);
}

TEST(ResourceLimits, FramesStopAtTheTableSize) {
    GameRun game;
    Lines lines = game.run(countingLoop("push $0\ncall frame 16 16 32 2\nassign", "push 0"));
    EXPECT_TRUE(endsWith(lines, "frame", "フレーム枚数が最大数を越えました。")) << lines.back();
    EXPECT_EQ(game.graphics().frames.lowestFree(), -1);
    // bmpload with a size stub wants a frame of its own.
    game.folder.writeFile("pic/big.xxx", std::string("\x10\x00\x10\x00", 4));
    lines = game.run(countingLoop("push $0\ncall bmpload -1 0 0 \"big\" 0 0 2\nassign", "push 0"));
    EXPECT_TRUE(endsWith(lines, "frame in bmpload", "フレーム枚数が最大数を越えました"))
        << lines.back();
}

// Found by fuzzing object files: tall frames made in a loop took the
// machine's memory. Past the frame memory limit frames come without pixels;
// a screen too large for one block has none either.
TEST(ResourceLimits, TallFramesInALoopStayWithinTheFrameMemoryLimit) {
    constexpr std::int64_t kLimit = 64 << 20;
    GameRun game;
    Lines lines = game.run("call screen 64 33554480 32 8\n" +
                               countingLoop("push $0\ncall frame 32 393240 32 2\nassign\n"
                                            "push $0\ncall frame 16 8257552 8 2\nassign",
                                            "push $1\npush 40\neq"),
                           [](Runtime& runtime) { runtime.graphics().frameMemoryLimit = kLimit; });
    EXPECT_EQ(lines.back(), "title\t40");
    EXPECT_LE(game.graphics().frameMemory, kLimit);
    EXPECT_GT(game.graphics().frameMemory, kLimit / 2);
    ASSERT_TRUE(game.graphics().screen);
    EXPECT_FALSE(game.graphics().screen->picture.hasPixels());
    EXPECT_FALSE(game.graphics().frames.get(80)->hasPixels());
}

// Every failed allocation shows the pool's warning and pushes an empty
// entry; here the loop goes on until its index leaves the array.
TEST(ResourceLimits, CellsStopAtThePoolWithItsWarning) {
    GameRun game;
    Lines lines = game.run("call dim $0 40000\n" +
                           countingLoop("push $1\npush $0\npush $1\nassign", "push 0"));
    const std::string warning = "box\tplain\tシステムの警告\t変数使用数が最大値を超えました";
    auto warnings = std::count(lines.begin(), lines.end(), warning);
    EXPECT_GT(warnings, 40000 - 32768) << "one per element that found no cell";
    EXPECT_LT(warnings, 40000 - 32768 + 100);
    EXPECT_EQ(lines.front(), warning);
}

TEST(ResourceLimits, SpritesStopAtTheTableSize) {
    GameRun game;
    Lines lines = game.run("call screen 32 32 32 100\n" +
                           countingLoop("push $0\ncall spget\nassign", "push 0"));
    EXPECT_TRUE(endsWith(lines, "spget", "スプライトが足りません")) << lines.back();
    ASSERT_TRUE(game.graphics().screen);
    for (std::int32_t n = 0; n < game.graphics().screen->spriteCount(); ++n)
        EXPECT_TRUE(game.graphics().screen->sprite(n)->inUse) << n;
}

TEST(ResourceLimits, TasksStopAtTheTableSize) {
    GameRun game;
    game.folder.writeScript("idle", "call wait 1000000");
    Lines lines =
        game.run(countingLoop("push $0\ncall spawn \"idle\"\nassign", "push $0\npush -1\neq"));
    EXPECT_EQ(lines, Lines{"title\t255"});
}

// Open files count their buffers and a little for themselves; past the
// limit fopen gives -1 and writes fail.
TEST(ResourceLimits, OpenFilesStopAtTheMemoryLimit) {
    auto limitTo = [](std::int64_t bytes) {
        return [bytes](Runtime& runtime) { runtime.engine().dataFiles.memoryLimit = bytes; };
    };
    GameRun game;
    std::filesystem::create_directories(game.folder.root() / "data");
    Lines lines =
        game.run(countingLoop("push $0\ncall fopen \"x\" 1\nassign", "push $0\npush -1\neq"),
                 limitTo(100 * DataFileTable::kFileOverhead));
    EXPECT_EQ(lines, Lines{"title\t100"});

    game.folder.writeFile("data/big.dat", std::string(20000, 'b'));
    lines =
        game.run(countingLoop("push $0\ncall fopen \"big.dat\" 0\nassign", "push $0\npush -1\neq"),
                 limitTo(100000));
    EXPECT_EQ(lines, Lines{"title\t4"}) << "each holds 20000 bytes and 256 for itself";

    lines = game.run(R"(
        push $0
        push "x"
        assign
        push $9
        call fopen "a.dat" 3
        assign
        call fwrite $9 $0 50000
        call title "written"
        call fwrite $9 $0 60000
        call title "not reached"
    )",
                     limitTo(100000));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "title\twritten");
    EXPECT_TRUE(endsWith(lines, "fwrite", "ファイルが大きすぎます")) << lines[1];
}

// 2 bytes doubled 23 times fit in 16 MiB, the 24th doubling does not: the
// join fails and pushes nothing, so the assignment after it fails too.
TEST(ResourceLimits, DoublingAStringStopsAtTheJoinLimit) {
    GameRun game;
    Lines lines = game.run(
        "push $0\npush \"ab\"\nassign\n" +
        countingLoop("push $0\npush $0\npush $0\nadd\nassign\ncall title \"{$1}\"", "push 0"));
    // The task ends after the step, which runs on to the title.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[22], "title\t22");
    EXPECT_EQ(lines[25], "title\t23");
    EXPECT_TRUE(lines[23].starts_with("box\twarning\t演算(+)エラー in ")) << lines[23];
    EXPECT_TRUE(lines[23].ends_with("\t文字列が長すぎます")) << lines[23];
    EXPECT_TRUE(lines[24].starts_with("box\twarning\t代入エラー in ")) << lines[24];
}

// The peak resident memory of this process, from /proc.
std::int64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}

// One script that makes large frames, cells, open files and sprites until
// each runs out (one task per kind, as each limit ends its task): what the
// process takes stays within the limits plus a little for the rest.
TEST(ResourceLimits, ARunawayGameStaysWithinTheMemoryLimits) {
    constexpr std::int64_t kFrameLimit = 96 << 20, kFileLimit = 32 << 20, kSlack = 48 << 20;
    GameRun game;
    std::filesystem::create_directories(game.folder.root() / "data");
    game.folder.writeScript("frames",
                            countingLoop("push $0\ncall frame 1024 1024 32 2\nassign", "push 0"));
    game.folder.writeScript(
        "cells",
        "call dim $0 40000\n" + countingLoop("push $1\npush $0\npush \"cell\"\nassign", "push 0"));
    game.folder.writeScript(
        "files", "push $2\npush \"data\"\nassign\n" +
                     countingLoop("push $0\ncall fopen \"x\" 1\nassign\ncall fwrite $0 $2 100000",
                                  "push $0\npush -1\neq"));
    game.folder.writeScript("sprites", countingLoop("push $0\ncall spget\nassign", "push 0"));
    std::int64_t before = peakResidentBytes();
    ASSERT_GT(before, 0);
    Lines lines = game.run(R"(
        call screen 640 480 32 4096
        push $0
        call spawn "frames"
        assign
        push $0
        call spawn "files"
        assign
        push $0
        call spawn "sprites"
        assign
        push $0
        call spawn "cells"
        assign
        call wait 100
    )",
                           [&](Runtime& runtime) {
                               runtime.graphics().frameMemoryLimit = kFrameLimit;
                               runtime.engine().dataFiles.memoryLimit = kFileLimit;
                           });
    std::int64_t grown = peakResidentBytes() - before;
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    for (const char* message : {"フレーム枚数が最大数を越えました。", "スプライトが足りません",
                                "変数使用数が最大値を超えました", "ファイルが大きすぎます"}) {
        EXPECT_NE(all.find(message), std::string::npos) << message << "\n" << all;
    }
    EXPECT_LE(game.graphics().frameMemory, kFrameLimit);
    EXPECT_LE(game.runtime().engine().dataFiles.memoryInUse(), kFileLimit);
    EXPECT_LT(grown, kFrameLimit + kFileLimit + kSlack) << grown / (1 << 20) << " MiB";
    std::cout << "peak resident memory grew by " << grown / (1 << 20) << " MiB\n";
}

}  // namespace
}  // namespace korvex
