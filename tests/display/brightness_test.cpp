/*
 * Tests how the dither matrix is built, how brightness fades move over time, how a level is
 * applied to pixels, and how scripts start and query a fade. The pixel tests build small pictures
 * from a seed, so two with the same seed start out identical and can be compared byte by byte
 * after different treatment. Level 256 is the neutral one throughout: lower levels darken, higher
 * ones whiten. Tests that depend on the generator compare it with a second one seeded with 3.
 */
#include "display/brightness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "display/display_state.h"
#include "graphics/system_palette.h"
#include "script/random.h"
#include "support/display_fixture.h"

namespace korvex {
namespace {

// Finding 0 to 255 after sorting proves that each value occurs exactly once. The seed 12345 is
// there to show that buildDitherMatrix does not depend on the state it is handed, as it seeds the
// generator with 3 itself.
TEST(DitherMatrix, IsAPermutationShuffledFromSeedThree) {
    RandomGenerator random;
    random.seed(12345);
    DitherMatrix m = buildDitherMatrix(random);
    std::vector<std::int32_t> sorted(m.begin(), m.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);

    // The same shuffle by hand, and the generator left at the 257th draw.
    RandomGenerator check;
    check.seed(3);
    DitherMatrix expected;
    for (std::int32_t i = 0; i < 256; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    for (std::size_t i = 0; i < 256; ++i) {
        // Each place is swapped with one of all 256, not just with those still ahead, so the
        // expected order holds only for exactly this use of the low 8 bits.
        std::swap(expected[i], expected[static_cast<std::size_t>(check.draw() & 0xFF)]);
    }
    EXPECT_EQ(m, expected);
    // Equal next draws show that both shuffles used up the same number of values.
    EXPECT_EQ(random.draw(), check.draw());
    // Coordinates wrap at 16: column 17 becomes 1 and row 34 becomes 2, which is entry 33.
    EXPECT_EQ(ditherThreshold(m, 17, 34), m[2 * 16 + 1]);
}

TEST(DitherMatrix, StartUpLeavesTheScriptGeneratorAtThe257thDraw) {
    testing::TempGame game;
    testing::TestRuntime test(game.root());
    RandomGenerator reference;
    reference.seed(3);
    for (int i = 0; i < 256; ++i)
        reference.draw();
    EXPECT_EQ(test.engine().random.draw(), reference.draw());
    // The advanced state of the reference does no harm here, because building the matrix seeds it
    // again.
    EXPECT_EQ(test.runtime().graphics().ditherMatrix, buildDitherMatrix(reference));
}

TEST(DitherMatrix, AnUnseededScriptDrawsThe257thValueFirst) {
    RandomGenerator reference;
    reference.seed(3);
    for (int i = 0; i < 256; ++i)
        reference.draw();
    // Initialised from left to right, so a, b and c are draws 257, 258 and 259.
    std::int32_t a = reference.draw(), b = reference.draw(), c = reference.draw();
    // frnd 32768 is the draw itself; rnd takes the next two.
    testing::ScriptRun run = testing::runScript(R"(
        push $0
        push 32768
        call frnd
        call int
        assign
        push $1
        push 0x40000000
        call rnd
        assign
        call title "{$0} {$1}"
        call end
    )");
    // rnd joins its two draws with the first one on top: b = 1 and c = 2 would print 32770.
    EXPECT_EQ(testing::titles(run.lines),
              (std::vector<std::string>{std::to_string(a) + " " + std::to_string((b << 15) + c)}));
}

TEST(BrightnessFade, InterpolatesAndRestartsFromTheLevelReached) {
    DisplayState d;
    startBrightnessFade(d, 0, 1000, 2000);
    // Before the start the old level still holds; halfway, at 2500, the level is 128, and past the
    // end it stays at the target.
    EXPECT_EQ(brightnessAt(d, 1999), 256);
    EXPECT_EQ(brightnessAt(d, 2500), 128);
    EXPECT_EQ(brightnessAt(d, 2750), 64);
    EXPECT_EQ(brightnessAt(d, 3001), 0);
    // A new fade at 2500 starts from 128, not from the old start.
    startBrightnessFade(d, 512, 100, 2500);
    EXPECT_EQ(d.brightnessFadeFrom, 128);
    // Halfway from 128 to 512: (25600 + 6400) / 100 = 320.
    EXPECT_EQ(brightnessAt(d, 2550), (50 * 512 + 50 * 128) / 100);
    // Duration 0 jumps to the target at once.
    startBrightnessFade(d, 300, 0, 4000);
    EXPECT_EQ(brightnessAt(d, 4000), 300);
    // A negative duration cannot divide by a negative span.
    startBrightnessFade(d, 10, -50, 5000);
    // The fade is over at its own start, so 5000 already gives the target while 4999 still gives
    // the previous level.
    EXPECT_EQ(brightnessAt(d, 5000), 10);
    EXPECT_EQ(brightnessAt(d, 4999), 300);
}

TEST(BrightnessFade, StepSetsPaletteChangedOnANewLevelOrNewPaletteFade) {
    DisplayState d;
    SystemPalette palette;
    // With no fade started the level does not move, so the flag stays clear.
    brightnessFadeStep(d, palette, 10);
    EXPECT_EQ(d.paletteChanged, 0);
    startBrightnessFade(d, 0, 100, 0);
    brightnessFadeStep(d, palette, 50);
    EXPECT_EQ(d.screenBrightness, 128);
    EXPECT_EQ(d.paletteChanged, 1);
    d.paletteChanged = 0;
    // The flag was cleared by hand, so a second step at the same time shows that an unchanged
    // level does not set it again.
    brightnessFadeStep(d, palette, 50);
    EXPECT_EQ(d.paletteChanged, 0);
    // A different end time in the palette counts as a new palette fade, but only once: the last
    // step meets the same 77 and leaves the flag clear.
    palette.fadeEndTime[200] = 77;
    brightnessFadeStep(d, palette, 50);
    EXPECT_EQ(d.paletteChanged, 1);
    d.paletteChanged = 0;
    brightnessFadeStep(d, palette, 50);
    EXPECT_EQ(d.paletteChanged, 0);
}

// A screen picture of varied pixels; 16-bit pixels 5-5-5 with the top bit
// set in some of them.
struct TestPixels {
    TestPixels(std::int32_t bits, std::int32_t width, std::int32_t height, unsigned seed) {
        s.bitsPerPixel = bits;
        s.width = width;
        s.height = height;
        // Rows carry no padding: 37 pixels of 24 bits take 111 bytes.
        s.stride = static_cast<std::size_t>(width * bits / 8);
        storage.resize(s.stride * static_cast<std::size_t>(height));
        std::mt19937 random(seed);
        for (auto& b : storage)
            b = static_cast<std::uint8_t>(random());
        // Points into storage, so tests that assign new bytes keep the size the same, and a copied
        // TestPixels would still refer to the pixels of the first.
        s.bits = storage.data();
        if (bits == 16) {
            s.redMask = 0x7C00, s.greenMask = 0x03E0, s.blueMask = 0x001F;
            s.redShift = 9, s.greenShift = 6, s.blueShift = 3;
        } else {
            s.redMask = 0xFF0000, s.greenMask = 0x00FF00, s.blueMask = 0x0000FF;
        }
    }
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = s.row(y) + static_cast<std::size_t>(x * s.bitsPerPixel / 8);
        // Puts the bytes together lowest first: 0x10, 0x80, 0xF0 read as 0xF08010.
        std::uint32_t v = 0;
        for (std::int32_t i = 0; i < s.bitsPerPixel / 8; ++i)
            v |= std::uint32_t{p[i]} << (8 * i);
        return v;
    }
    ScreenPixels s;
    std::vector<std::uint8_t> storage;
};

DitherMatrix testMatrix() {
    // Needs no seed, since buildDitherMatrix sets its own.
    RandomGenerator r;
    return buildDitherMatrix(r);
}

// Runs both routines on identical pictures and wants identical bytes, unused bits included. The
// levels cover both ends, the neighbours of 256 and two values outside 0-512; 3 depths, 3 modes
// and 10 levels make 90 pairs. The odd width of 37 also reaches a leftover pixel in code that
// works on pairs.
TEST(ApplyBrightness, TablePathsMatchThePerPixelRule) {
    DitherMatrix m = testMatrix();
    unsigned seed = 1;
    for (std::int32_t bits : {16, 24, 32}) {
        for (std::int32_t mode : {0, 1, 2}) {
            for (std::int32_t level : {0, 1, 100, 255, 257, 300, 511, 512, 700, -20}) {
                TestPixels a(bits, 37, 19, seed), b(bits, 37, 19, seed);
                ++seed;
                applyBrightness(a.s, level, mode, m);
                applyBrightnessPerPixel(b.s, level, mode, m);
                ASSERT_EQ(a.storage, b.storage)
                    << bits << " bits, mode " << mode << ", level " << level;
            }
        }
    }
}

TEST(ApplyBrightness, EndsOfTheRangeAndTheMiddleInEveryPath) {
    DitherMatrix m = testMatrix();
    for (std::int32_t bits : {16, 24, 32}) {
        for (std::int32_t mode : {1, 2}) {
            TestPixels same(bits, 13, 5, 7), untouched(bits, 13, 5, 7);
            applyBrightness(same.s, 256, mode, m);
            EXPECT_EQ(same.storage, untouched.storage);
            TestPixels black(bits, 13, 5, 8), white(bits, 13, 5, 9);
            applyBrightness(black.s, 0, mode, m);
            applyBrightness(white.s, 512, mode, m);
            // Limits the check to colour bits, leaving out the top bit of a 5-5-5 pixel and the
            // fourth byte of a 32-bit one.
            std::uint32_t channels = black.s.redMask | black.s.greenMask | black.s.blueMask;
            // Every pixel of every row, the last odd columns included.
            for (std::int32_t y = 0; y < 5; ++y) {
                for (std::int32_t x = 0; x < 13; ++x) {
                    ASSERT_EQ(black.pixel(x, y) & channels, 0u) << bits << " " << mode;
                    ASSERT_EQ(white.pixel(x, y) & channels, channels) << bits << " " << mode;
                }
            }
        }
    }
}

TEST(ApplyBrightness, ArithmeticRuleOnKnownPixels) {
    DitherMatrix m = testMatrix();
    TestPixels p(32, 2, 1, 0);
    p.storage = {0x10, 0x80, 0xF0, 0x00, 0xFF, 0x00, 0x01, 0x00};
    applyBrightness(p.s, 200, 2, m);  // every byte - 56, at least 0
    // 0x80 is 128 - 56 = 72, or 0x48, and 0xFF becomes 199, or 0xC7; 0x10 and 0x01 stop at 0
    // instead of wrapping.
    EXPECT_EQ(p.storage,
              (std::vector<std::uint8_t>{0x00, 0x48, 0xB8, 0x00, 0xC7, 0x00, 0x00, 0x00}));
    TestPixels q(16, 1, 1, 0);
    q.storage = {0xFF, 0x7F};  // 5-5-5 white: channels 248 + 16 -> 255 -> 31
    applyBrightness(q.s, 272, 2, m);
    EXPECT_EQ(q.pixel(0, 0), 0x7FFFu);
    q.storage = {0x21, 0x04};  // 1, 1, 1 in 5 bits: 8 + 16 = 24 -> 3
    applyBrightness(q.s, 272, 2, m);
    // A 3 in each 5-bit field: 3 * 1024 + 3 * 32 + 3 = 0x0C63.
    EXPECT_EQ(q.pixel(0, 0), 0x0C63u);
}

TEST(ApplyBrightness, DitherDarkensFromTheLargestThresholdsAndWhitensFromTheSmallest) {
    DitherMatrix m = testMatrix();
    // A 16 by 16 picture meets each of the 256 thresholds exactly once, which makes the counts
    // below exact.
    TestPixels dark(24, 16, 16, 3), light(24, 16, 16, 4);
    for (auto& b : dark.storage)
        b = 0x80;
    for (auto& b : light.storage)
        b = 0x80;
    applyBrightness(dark.s, 250, 0, m);
    applyBrightness(light.s, 260, 0, m);
    int darkened = 0, whitened = 0;
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            std::int32_t t = ditherThreshold(m, x, y);
            EXPECT_EQ(dark.pixel(x, y) == 0, t >= 250);
            EXPECT_EQ(light.pixel(x, y) == 0xFFFFFF, t <= 4);
            darkened += dark.pixel(x, y) == 0;
            whitened += light.pixel(x, y) == 0xFFFFFF;
        }
    }
    // Thresholds 250 to 255 turn black at level 250, and 0 to 4 turn white at level 260.
    EXPECT_EQ(darkened, 6);
    EXPECT_EQ(whitened, 5);
}

class BrightnessBuiltins : public ::testing::Test, protected testing::TestDisplay {};

TEST_F(BrightnessBuiltins, FadeAndRemainingTimeFollowTheTaskTime) {
    // One millisecond ahead of the task's wakeTime of 1000, so the expected start of 1000 shows
    // that the fade counts from the task's time, not from the clock.
    host.now_ms = 1001;
    game.writeScript("autoexec", R"(
        push $0
        call global
        push $1
        call global
        call 0x305 0 400
        push $0
        call 0x307 -1
        assign
        call wait 500
        push $1
        call 0x307 -1
        assign
        call end
    )");
    ASSERT_TRUE(startRootTask(engine, "autoexec"));
    engine.taskTable[0]->wakeTime = 1000;
    // The bound keeps a script that never ends from hanging the test.
    for (int i = 0; i < 10000 && runTurn(engine); ++i) {
    }
    EXPECT_EQ(display.state.brightnessFadeStart, 1000);
    EXPECT_EQ(display.state.brightnessFadeEnd, 1400);
    EXPECT_EQ(display.state.brightnessFadeTo, 0);
    // The first query runs at task time 1000 with 400 ms left. The wait moves the task to 1500,
    // past the end at 1400, so the second finds 0.
    EXPECT_EQ(engine.globalVariables.find(0)->cells[0]->value.i, 400);
    EXPECT_EQ(engine.globalVariables.find(1)->cells[0]->value.i, 0);
}

}  // namespace
}  // namespace korvex
