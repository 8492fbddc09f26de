/*
 * Checks how the 256-entry system palette turns entries, fades and brightness levels into shown
 * colours. Some tests call the palette functions directly with entries and times set by hand; the
 * others run a short script through the engine, then read the palette or the script's global
 * variables. Both ways work on the one palette in the fixture's graphics state, so entries set
 * before a run are what the script sees. Entries are built blue first, then green, red and flags,
 * while the script commands take red first.
 */
#include "display/palette.h"

#include <gtest/gtest.h>

#include "graphics/frame.h"
#include "support/display_fixture.h"

namespace korvex {
namespace {

using testing::TestDisplay;

// Protected inheritance lets the test bodies, which are subclasses, use graphics, engine, host and
// display directly.
class PaletteTest : public ::testing::Test, protected TestDisplay {
protected:
    SystemPalette& palette() { return graphics.systemPalette; }
    // Runs source as autoexec until it ends; its task time is `taskTime`.
    void run(std::string_view source, std::int32_t taskTime = 0) {
        // The clock stands 1 ms past the wake time set below, so the task is already due at its
        // first turn.
        host.now_ms = taskTime + 1;
        // A new name each time: loaded scripts stay cached by name.
        std::string name = "script" + std::to_string(runs_++);
        game.writeScript(name, source);
        ASSERT_TRUE(startRootTask(engine, name));
        // Set after the start, because palset and palframe take the beginning of a fade from the
        // task's time.
        engine.taskTable[0]->wakeTime = taskTime;
        // Ends as soon as runTurn returns false; the limit keeps a script that never ends from
        // hanging the test.
        for (int i = 0; i < 100 && runTurn(engine); ++i) {
        }
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(host.boxes.empty()) << host.boxes.front();
    }
    // Starts at 0 in each test, as gtest builds a new fixture for every one.
    int runs_ = 0;
    std::int32_t global(std::int32_t v) {
        // A missing variable, an empty array and a null cell all give -999, which keeps them apart
        // from a stored 0.
        const ValueArray* a = engine.globalVariables.find(v);
        return a && !a->cells.empty() && a->cells[0] ? a->cells[0]->value.i : -999;
    }
};

// Level 0 is black, 256 leaves the channel alone and 512 is white. The lower half scales the
// channel, the upper half its distance from 255, in integers: 155 / 2 is 77, so 100 at level 384
// becomes 178.
TEST_F(PaletteTest, BrightnessMapsChannelsBetweenBlackAndWhite) {
    for (std::int32_t c : {0, 1, 100, 254, 255}) {
        EXPECT_EQ(brightChannel(c, 0), 0);
        EXPECT_EQ(brightChannel(c, 256), c);
        EXPECT_EQ(brightChannel(c, 512), 255);
    }
    EXPECT_EQ(brightChannel(200, 128), 100);            // 200 * 128 / 256
    EXPECT_EQ(brightChannel(100, 384), 255 - 155 / 2);  // 255 - (255 - 100) * 128 / 256
    // Levels beyond the range clamp instead of wrapping the byte.
    EXPECT_EQ(brightChannel(100, 1000), 255);
    EXPECT_EQ(brightChannel(100, -50), 0);
    // The picture palette's bright half reaches white one level earlier.
    EXPECT_EQ(pictureChannel(0, 511), 255);
    // The distance to white is scaled by 511 - 257 = 254 here: 255 * 254 / 256 is 253, which
    // leaves 2.
    EXPECT_EQ(pictureChannel(0, 257), 255 - 255 * 254 / 256);
    EXPECT_EQ(pictureChannel(200, 256), 200);
}

// An evaluation stores the colour it reached and its time, so the next one covers only the rest of
// the way. The results therefore depend on the order of these calls.
TEST_F(PaletteTest, FadeMovesStepwiseAndSnapsToItsTargetAtTheEnd) {
    SystemPalette& p = palette();
    p.entries[7] = paletteEntry(0, 0, 0, 1);
    p.fadeTarget[7] = {200, 100, 50};
    p.fadeLastTime[7] = 1000;
    p.fadeEndTime[7] = 2000;
    EXPECT_EQ(paletteColour(p, 7, 256, 1500), (Bgr{100, 50, 25}));  // about the midpoint
    EXPECT_EQ(p.fadeLastTime[7], 1500);
    // From the colour of the last evaluation: 100 + (200 - 100) * 250 / 500.
    EXPECT_EQ(paletteColour(p, 7, 256, 1750), (Bgr{150, 75, 37}));
    EXPECT_EQ(entryFlags(p.entries[7]), 1);
    p.changed = false;
    // Past the end the target is taken exactly, the flags are cleared and the two times become
    // equal. The changed mark was reset just before, so it must come from this call.
    EXPECT_EQ(paletteColour(p, 7, 256, 2001), (Bgr{200, 100, 50}));
    EXPECT_EQ(entryFlags(p.entries[7]), 0);
    EXPECT_EQ(p.fadeLastTime[7], p.fadeEndTime[7]);
    EXPECT_TRUE(p.changed);
    // A reading from before the last evaluation leaves the colour alone.
    p.entries[8] = paletteEntry(10, 10, 10);
    p.fadeTarget[8] = {250, 250, 250};
    p.fadeLastTime[8] = 5000;
    p.fadeEndTime[8] = 6000;
    EXPECT_EQ(paletteColour(p, 8, 256, 4000), (Bgr{10, 10, 10}));
    EXPECT_EQ(paletteColour(p, 8, 0, 5500), (Bgr{0, 0, 0}));
    // An index beyond the table gives a zeroed colour instead of reading outside it.
    EXPECT_EQ(paletteColour(p, 300, 256, 0), (Bgr{}));
}

TEST_F(PaletteTest, ScreenColourTableKeepsBlackAndWhiteAtTheEnds) {
    palette().entries.fill(paletteEntry(10, 20, 30));
    // Level 512 turns the inner entries white, yet entry 0 stays black although its stored colour
    // is not.
    auto table = screenColourTable(palette(), 512, 0);
    EXPECT_EQ(table[0], 0x000000u);
    EXPECT_EQ(table[255], 0xFFFFFFu);
    EXPECT_EQ(table[1], 0xFFFFFFu);
    table = screenColourTable(palette(), 256, 0);
    EXPECT_EQ(table[254], 0x1E140Au);
}

// The script leaves its results in globals, which can still be read after it has ended. Entries 0
// and 255 match two of the searches exactly, which shows that the search passes over them.
TEST_F(PaletteTest, RgbAndPalnearClampAndSearchTheInnerEntries) {
    palette().entries[0] = paletteEntry(0, 0, 0);
    palette().entries[5] = paletteEntry(255, 255, 255);
    palette().entries[9] = paletteEntry(255, 255, 255);
    palette().entries[255] = paletteEntry(1, 2, 3);
    run(R"(
        push $0
        call global
        push $1
        call global
        push $2
        call global
        push $3
        call global
        push $0
        call rgb 300 -5 128
        assign
        push $1
        call palnear 0 0 0
        assign
        push $2
        call palnear 255 255 250
        assign
        push $3
        call palnear 3 2 1
        assign
        call end
    )");
    EXPECT_EQ(global(0), 0xFF0080);
    EXPECT_EQ(global(1), 1);  // entries 1..254 are all black but 5 and 9
    EXPECT_EQ(global(2), 5);  // the first of two equals
    EXPECT_EQ(global(3), 1);  // entry 255 is never taken
}

TEST_F(PaletteTest, PalsetSetsAtOnceOrStartsAFadeFromTheTaskTime) {
    run(R"(
        call palset 3 10 20 30 0 0
        call palset 300 1 2 3 5 0
        call palset 4 255 255 255 1 1000
        call end
    )",
        100);
    SystemPalette& p = palette();
    EXPECT_EQ(p.entries[3], paletteEntry(30, 20, 10, 0));
    EXPECT_EQ(p.entries[255], paletteEntry(3, 2, 1, 5));  // index clamped
    EXPECT_EQ(p.fadeLastTime[4], p.fadeEndTime[4] - 1000);
    EXPECT_EQ(entryFlags(p.entries[4]), 1);
    EXPECT_TRUE(p.changed);
    EXPECT_EQ(display.state.paletteChanged, 1);
    std::int32_t start = p.fadeLastTime[4];
    // Halfway through the 1000 ms, 255 * 500 / 1000 is cut to 127. The start is read back from the
    // palette, so the check holds for whatever task time the fade began at.
    EXPECT_EQ(paletteColour(p, 4, 256, start + 500), (Bgr{127, 127, 127}));
}

TEST_F(PaletteTest, PalframeCopiesTheRangeWithoutTransparencyColours) {
    std::int32_t n = newFrame(graphics, 4, 4, 8, kPlacePlainMemory);
    Frame& f = *graphics.frames.get(n);
    f.paletteFirst = 10;
    f.paletteCount = 4;
    f.palette[10] = paletteEntry(100, 100, 100);
    f.palette[11] = paletteEntry(255, 0, 0);  // pure blue
    f.palette[12] = paletteEntry(0, 255, 0);  // pure green
    f.palette[13] = paletteEntry(200, 0, 40, 9);
    f.palette[14] = paletteEntry(1, 1, 1);  // outside the range
    palette().entries[11] = paletteEntry(7, 7, 7);
    palette().entries[12] = paletteEntry(8, 8, 8);
    palette().entries[13] = paletteEntry(0, 0, 0, 3);
    // Level 128 halves the copied channels: 200, 0, 40 becomes 100, 0, 20. The frame's flag value
    // 9 is not copied, and the flag 3 that entry 13 had is replaced by 0.
    run("call palframe 0 128 0\ncall end\n");
    EXPECT_EQ(palette().entries[10], paletteEntry(50, 50, 50));
    EXPECT_EQ(palette().entries[11], paletteEntry(7, 7, 7));
    EXPECT_EQ(palette().entries[12], paletteEntry(8, 8, 8));
    EXPECT_EQ(palette().entries[13], paletteEntry(100, 0, 20, 0));
    EXPECT_EQ(palette().entries[14], 0u);
    EXPECT_TRUE(palette().changed);

    // As a fade: the targets move, the colours wait for their evaluation.
    run("call palframe 0 256 400\ncall 0x307 10\ncall end\n", 1000);
    EXPECT_EQ(palette().fadeTarget[10], (std::array<std::uint8_t, 3>{100, 100, 100}));
    // Still the colour of the first run: neither starting the fade nor asking for its remaining
    // time with 0x307 evaluates it.
    EXPECT_EQ(palette().entries[10], paletteEntry(50, 50, 50));
    EXPECT_EQ(palette().fadeEndTime[10] - palette().fadeLastTime[10], 400);
}

// The result is the end time less the task time, 1300 - 1000 = 300, and not below 0: entry 21 has
// end time 0, long past, and gives 0 instead of -1000.
TEST_F(PaletteTest, RemainingFadeTimeOfAnEntry) {
    palette().fadeEndTime[20] = 1300;
    run(R"(
        push $0
        call global
        push $1
        call global
        push $2
        call global
        push $0
        call 0x307 20
        assign
        push $1
        call 0x307 21
        assign
        push $2
        call 0x307 999
        assign
        call end
    )",
        1000);
    EXPECT_EQ(global(0), 300);
    EXPECT_EQ(global(1), 0);
    EXPECT_EQ(global(2), 0);
}

}  // namespace
}  // namespace korvex
