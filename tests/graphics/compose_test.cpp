/*
 * Scripts build a screen, frames and sprites, and the tests then call the compositor or the text
 * drawing themselves and read pixels back from the screen picture. Scene runs its script first, so
 * whatever a test changes afterwards (links, sizes, modes, raw pixels) is seen by the next
 * composition. Scene::compose raises the redraw request on each call, while the free compose is
 * called directly where the request itself is under test. The picture keeps its old pixels between
 * compositions, so a test that composes twice either relies on that or clears what it wants to see
 * redrawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/screen.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::TempGame;
using testing::TestRuntime;
using testing::titles;

// Runs a script that makes the screen and its sprites, then composes from
// the test. Frame 0 is the system-font frame of the screen.
struct Scene {
    explicit Scene(const std::string& script) {
        // The script must be on disk before run starts it. The call end is added here, so the
        // scripts in the tests leave it out.
        folder.writeScript("autoexec", script + "\n call end\n");
        test = std::make_unique<TestRuntime>(folder.root());
        test->screenUpdates = false;
        test->run(100000);
    }
    Graphics& graphics() { return test->runtime().graphics(); }
    Engine& engine() { return test->engine(); }
    Screen& screen() { return *graphics().screen; }
    Frame& frame(std::int32_t n) { return *graphics().frames.get(n); }
    std::int32_t compose(std::uint32_t time_ms = 0) {
        // Raised on each call, because in translucency mode 1 a composition without a request
        // draws nothing.
        engine().redrawRequest = 1;
        // Qualified, since the plain name would find this member function and not the free one.
        return korvex::compose(graphics(), engine(), time_ms);
    }
    std::uint32_t at(std::int32_t x, std::int32_t y) { return getPixel(screen().picture, x, y); }
    // The sprite numbers of the display list, head first.
    std::vector<std::int32_t> order() {
        std::vector<std::int32_t> out;
        // The walk ends only at a null link, so it must not be called while a test has a sprite
        // linked to itself.
        for (Sprite* s = screen().head; s; s = s->next) {
            // The links point into the sprites array, so the distance from its start is the sprite
            // number.
            out.push_back(static_cast<std::int32_t>(s - screen().sprites.data()));
        }
        return out;
    }
    // Declared before test, so the runtime that was given this folder's root is destroyed before
    // the folder is.
    TempGame folder;
    std::unique_ptr<TestRuntime> test;
};

// Frame 1..n: w x h frames of 32 bits whose pixel (x, y) is 0x010000 (x + 1) + y.
std::string numberedFrames(int n, int w, int h) {
    // The pset lines address frames as 1..n, so this text must follow call screen, which takes
    // frame 0, and precede any other call frame. Colours are written in decimal: pixel (2, 1) is
    // 0x030001, written as 196609. The x + 1 keeps column 0 from being 0, the value of screen
    // pixels that were not drawn.
    std::string s;
    for (int i = 1; i <= n; ++i) {
        s += "call frame " + std::to_string(w) + " " + std::to_string(h) + " 32 2\n";
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                s += "call pset " + std::to_string(i) + " " + std::to_string(x) + " " +
                     std::to_string(y) + " " + std::to_string(0x010000 * (x + 1) + y) + "\n";
            }
        }
    }
    return s;
}

// Must stay the same formula as in numberedFrames, as the tests use it to tell which source pixel
// arrived at a place.
std::uint32_t numbered(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(0x010000 * (x + 1) + y);
}

// The list grows as 0, then 0 1, then 2 0 1 because priority 3 goes before 5, and ends as 2 0 1 3.
// A new sprite is placed behind those of equal priority that are already listed.
TEST(Compose, SpritesAreDrawnByPriorityAndEqualPrioritiesInTheOrderShown) {
    Scene scene(R"(
        call screen 4 1 32 8
        call frame 1 1 32 2
        call frame 1 1 32 2
        call frame 1 1 32 2
        call frame 1 1 32 2
        call fill 1 0 0 1 1 0x111111
        call fill 2 0 0 1 1 0x222222
        call fill 3 0 0 1 1 0x333333
        call fill 4 0 0 1 1 0x444444
        call spget
        call spget
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 2 0 0 0 0
        call spsource 2 3 0 0 0 0
        call spsource 3 4 0 0 0 0
        call spput 0 0 0 0 0 0 5 0.0
        call spput 1 0 0 0 0 0 5 0.0
        call spput 2 0 0 0 0 0 3 0.0
        call spput 0 0 0 0 0 0 5 0.0
        call spput 3 0 0 0 0 0 5 0.0
    )");
    // Putting sprite 0 again at its own priority leaves it in its place.
    EXPECT_EQ(scene.order(), (std::vector<std::int32_t>{2, 0, 1, 3}));
    // Sprite 2 heads the list and its source is frame 3, which makes that the base frame.
    EXPECT_EQ(scene.graphics().baseFrame, 3);
    EXPECT_EQ(scene.compose(), 0);
    // All four sprites cover this one pixel, so the last in the list shows: sprite 3 with frame 4.
    EXPECT_EQ(scene.at(0, 0), 0x444444u);
    EXPECT_EQ(scene.screen().spritesDrawn, 3);  // the base sprite is not counted
}

// From 0 1 2, priority 9 moves sprite 0 to the end (1 2 0), and priority -1 takes sprite 1 out (2
// 0). Shown again at priority 1, sprite 1 does not regain its old place but queues behind sprite
// 2, its equal.
TEST(Compose, ReprioritisedAndHiddenSpritesLeaveTheirPlace) {
    Scene scene(R"(
        call screen 4 1 32 8
        call frame 1 1 32 2
        call spget
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 1 0 0 0 0
        call spsource 2 1 0 0 0 0
        call spput 0 0 0 0 0 0 1 0.0
        call spput 1 0 0 0 0 0 1 0.0
        call spput 2 0 0 0 0 0 1 0.0
        call spput 0 0 0 0 0 0 9 0.0
        call spput 1 0 0 0 0 0 -1 0.0
        call spput 1 0 0 0 0 0 1 0.0
    )");
    EXPECT_EQ(scene.order(), (std::vector<std::int32_t>{2, 1, 0}));
}

TEST(Compose, ZeroSizeTakesTheSourceSizeUnscaled) {
    Scene scene("call screen 8 4 32 4\n" + numberedFrames(1, 4, 3) + R"(
        call spget
        call spsource 0 1 1 1 0 0
        call spput 0 0 2 1 0 0 0 0.0
    )");
    // The size comes from the whole frame, 4 x 3, even though the source starts at (1, 1). Nothing
    // is subtracted for the start, so the sprite reaches one column and one row beyond the frame.
    const Sprite& s = scene.screen().sprites[0];
    EXPECT_EQ(s.srcW, 4);
    EXPECT_EQ(s.srcH, 3);
    EXPECT_EQ(s.w, 4);
    EXPECT_EQ(s.h, 3);
    scene.compose();
    // Source (1, 1) lands at (2, 1); the rest of the frame follows unscaled.
    EXPECT_EQ(scene.at(2, 1), numbered(1, 1));
    EXPECT_EQ(scene.at(4, 2), numbered(3, 2));
    EXPECT_EQ(scene.at(5, 1), 0u);  // past the source's right edge of the frame
}

TEST(Compose, ANegativeXSkipsColumnsOrWrapsAround) {
    // The same sprite is put twice as a fresh scene, and only the flag value differs: 0 cuts off
    // what lies left of the screen, 1 brings it back at the right edge. The frame is as wide as
    // the screen, so the wrapped case covers all 16 columns.
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        Scene scene("call screen 16 2 32 4\n" + numberedFrames(1, 16, 2) + R"(
            call spget
            call spsource 0 1 0 0 0 0
            call spput 0 )" +
                    std::to_string(flags) +
                    R"( -10 0 0 0 0 0.0
        )");
        scene.compose();
        for (std::int32_t x = 0; x < 16; ++x) {
            SCOPED_TRACE(x);
            if (flags == 0) {
                // Source column 10 on from column 0; nothing right of the sprite.
                EXPECT_EQ(scene.at(x, 1), x < 6 ? numbered(x + 10, 1) : 0u);
            } else {
                // Drawn from 16 - 10 = 6, and its remainder at 0.
                EXPECT_EQ(scene.at(x, 1), x >= 6 ? numbered(x - 6, 1) : numbered(x + 10, 1));
            }
        }
    }
}

TEST(Compose, ScaledSpritesSkipSourceColumnsInProportion) {
    Scene scene("call screen 16 2 32 4\n" + numberedFrames(1, 8, 1) + R"(
        call spget
        call spsource 0 1 0 0 0 0
        call spput 0 0 -4 0 16 2 0 0.0
    )");
    scene.compose();
    // 4 destination columns skip (8 x 4) div 16 = 2 source columns; the rest
    // is 12 columns from 6: the accumulator gives 0,0,0,1,1,2,... from source 2.
    EXPECT_EQ(scene.at(0, 0), numbered(2, 0));
    // Plain division would already give 2 x 6 div 12 = 1 here, so this pixel tells the accumulator
    // from a division per column.
    EXPECT_EQ(scene.at(2, 0), numbered(2, 0));
    EXPECT_EQ(scene.at(3, 0), numbered(3, 0));
    // The last visible column: 11 x 6 div 12 = 5, counted from source 2, is 7, the last column of
    // the frame.
    EXPECT_EQ(scene.at(11, 0), numbered(7, 0));
    // The sprite ends at -4 + 16 = 12, so this column is the first one to its right.
    EXPECT_EQ(scene.at(12, 0), 0u);
}

TEST(Compose, ASpriteWithoutSizeOnScreenDrawsNothing) {
    Scene scene(R"(
        call screen 8 2 32 4
        call frame 4 2 32 2
        call fill 1 0 0 4 2 0xFFFFFF
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 1 0 0 0 0
        call spput 0 1 -3 -1 0 0 0 0.0
        call spput 1 0 -3 -1 0 0 1 0.0
    )");
    // A size of 0 (the source size of a frame that was empty when named) with
    // a negative position: no division by the size, nothing drawn.
    for (Sprite& s : scene.screen().sprites)
        s.w = 0;
    EXPECT_EQ(scene.compose(), 0);
    // Here the width is valid and the height alone is negative, which must draw nothing as well.
    for (Sprite& s : scene.screen().sprites)
        s.w = 4, s.h = -2;
    EXPECT_EQ(scene.compose(), 0);
    for (std::int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(scene.at(x, 0), 0u);
}

// The angle 0.000001 turns nothing visibly, yet it must not be treated as 0.0. The rotated path
// leaves traces of its fixed-point rounding, and the two pixels below make the chosen path
// visible.
TEST(Compose, AnyNonzeroAngleTakesTheRotatedPath) {
    for (const char* angle : {"0.0", "0.000001"}) {
        SCOPED_TRACE(angle);
        Scene scene("call screen 8 8 32 4\n" + numberedFrames(1, 8, 8) + R"(
            call spget
            call spsource 0 1 0 0 0 0
            call spput 0 0 0 0 0 0 0 )" +
                    std::string(angle) +
                    R"(
        )");
        scene.compose();
        if (std::string(angle) == "0.0") {
            EXPECT_EQ(scene.at(6, 4), numbered(6, 4));
            EXPECT_EQ(scene.at(0, 0), numbered(0, 0));
        } else {
            // C = 1023: column q = 2 from the centre reads source 4 + trunc(2046 / 1024).
            EXPECT_EQ(scene.at(6, 4), numbered(5, 4));
            EXPECT_EQ(scene.at(0, 0), 0u);  // the turned square reaches 3 either side
        }
    }
}

TEST(Compose, AnOpaqueThirtyTwoBitBaseLetsPureGreenThrough) {
    Scene scene(R"(
        call screen 3 1 32 4
        call frame 3 1 32 2
        call fill 1 0 0 3 1 0xFF0000
        call spget
        call spsource 0 1 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
    )");
    // This first composition turns the screen red. Pixels that the second one skips keep that red,
    // which shows that they were skipped and not cleared or drawn green.
    scene.compose();
    putPixelRaw(scene.frame(1), 1, 0, 0x00FF00);
    putPixelRaw(scene.frame(1), 2, 0, 0x7700FF00);  // the fourth byte does not matter
    scene.compose();
    // The control pixel, which is red in the frame during both compositions.
    EXPECT_EQ(scene.at(0, 0), 0xFF0000u);
    EXPECT_EQ(scene.at(1, 0), 0xFF0000u);
    EXPECT_EQ(scene.at(2, 0), 0xFF0000u);
}

TEST(Compose, ASpriteLinkedToItselfStopsTheCompositionWithATitle) {
    Scene scene(R"(
        call screen 2 1 32 4
        call frame 1 1 32 2
        call spget
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 1 0 0 0 0
        call spsource 2 1 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call spput 1 0 0 0 0 0 1 0.0
        call spput 2 0 0 0 0 0 2 0.0
    )");
    // The list is 0, 1, 2 by priority. The test bends one link at a time and keeps the old target,
    // so that the list can be put right again before the next case.
    Screen& screen = scene.screen();
    Sprite& one = screen.sprites[1];
    Sprite* after = one.next;
    one.next = &one;
    // A return value of 1 reports the broken list. Without the check, following the link would
    // never end.
    EXPECT_EQ(scene.compose(), 1);
    EXPECT_EQ(screen.spritesDrawn, 1);  // sprite 1 was drawn before the check
    // Repaired before the head is bent, so that the next result comes from the head alone.
    one.next = after;
    Sprite* head = screen.head;
    Sprite* second = head->next;
    head->next = head;
    EXPECT_EQ(scene.compose(), 1);
    // The looping sprite is the base this time, and the base is not counted.
    EXPECT_EQ(screen.spritesDrawn, 0);
    head->next = second;
    // With both links restored the same list composes normally, and sprites 1 and 2 are counted.
    EXPECT_EQ(scene.compose(), 0);
    EXPECT_EQ(screen.spritesDrawn, 2);
    // Two titles for three compositions: one for each broken list and none for the repaired one.
    EXPECT_EQ(titles(scene.test->lines()),
              (std::vector<std::string>{"スプライトリンクがループしています",
                                        "スプライトリンクがループしています"}));
}

TEST(Compose, RunsOnlyOnARedrawRequestOrInTranslucencyModeTwo) {
    Scene scene(R"(
        call screen 2 1 32 4
        call frame 1 1 32 2
        call fill 1 0 0 1 1 0x123456
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 1 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call spput 1 0 1 0 0 0 1 0.0
    )");
    Graphics& g = scene.graphics();
    scene.compose();
    EXPECT_EQ(scene.screen().spritesDrawn, 1);
    // Clearing the base sprite's pixel makes a later redraw visible: it stays 0 until a
    // composition really draws.
    putPixelRaw(scene.screen().picture, 0, 0, 0);
    g.translucencyMode = 1;
    scene.engine().redrawRequest = 0;
    // The free function is used because Scene::compose would raise the request again. Skipping the
    // work is no error, so the result is still 0, and the count drops from 1 to 0.
    EXPECT_EQ(compose(g, scene.engine(), 0), 0);
    EXPECT_EQ(scene.screen().spritesDrawn, 0);
    EXPECT_EQ(scene.at(0, 0), 0u);
    // The request is still not raised here, so the mode alone must bring the drawing about.
    g.translucencyMode = 2;
    compose(g, scene.engine(), 0);
    EXPECT_EQ(scene.at(0, 0), 0x123456u);
    EXPECT_EQ(scene.screen().spritesDrawn, 1);
}

// Sprites 1 and 2 still name frame 2 after killframe has removed it. The composition must pass
// over both and leave them out of the count. Sprite 1 sits alone at x = 1, where anything it drew
// would show.
TEST(Compose, ASpriteWhoseFrameIsGoneDrawsNothingAndIsNotCounted) {
    Scene scene(R"(
        call screen 2 1 32 4
        call frame 1 1 32 2
        call frame 1 1 32 2
        call fill 2 0 0 1 1 0x654321
        call spget
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 2 0 0 0 0
        call spsource 2 2 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call spput 1 0 1 0 0 0 1 0.0
        call spput 2 0 0 0 0 0 1 0.0
        call killframe 2
    )");
    scene.compose();
    EXPECT_EQ(scene.screen().spritesDrawn, 0);
    EXPECT_EQ(scene.at(1, 0), 0u);
}

// The sprites are all put at x = 0, so where each one lands is the sum of its offsets: flags 0
// give 1, flags 0x10 give 1 + 2 = 3, and flags 0x30 give 1 + 2 + 4 = 7. The offsets of 100 and 50
// would push a sprite off the 16 columns, so it would be missing from the list if one of them were
// applied.
TEST(Compose, LayerOffsetsMoveSpritesByTheirFlags) {
    Scene scene(R"(
        call screen 16 1 32 4
        call frame 1 1 32 2
        call fill 1 0 0 1 1 0xABCDEF
        call layeroffset 0 1 0
        call layeroffset 1 2 0
        call layeroffset 2 4 0
        call layeroffset 3 100 0
        call layeroffset 4 50 0
        call layeroffset -1 50 0
        call spget
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 1 0 0 0 0
        call spsource 2 1 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call spput 1 0x10 0 0 0 0 1 0.0
        call spput 2 0x30 0 0 0 0 1 0.0
    )");
    scene.compose();
    std::vector<std::int32_t> drawn;
    for (std::int32_t x = 0; x < 16; ++x) {
        if (scene.at(x, 0) == 0xABCDEF) drawn.push_back(x);
    }
    EXPECT_EQ(drawn, (std::vector<std::int32_t>{1, 3, 7}));
}

// The sprite stands at x = 120 on a screen of 256, so a shift of up to 100 either way keeps its 4
// columns visible. Rows 0 and 5 stay at 120, as the wave range starts at row 1 and stops before
// row 5.
TEST(Compose, TheWaveShiftsBaseRowsByTheTimeTheCallerGives) {
    // Offset of row r: trunc(sin(0.5 t + r) cos(1.0 t) 100) for rows 1..4.
    Scene scene(R"(
        call screen 256 6 32 4
        call frame 4 6 32 2
        call fill 1 0 0 4 6 0x00FFFFFF
        call spget
        call spsource 0 1 0 0 0 0
        call spput 0 0 120 0 0 0 0 0.0
        call spwave 100 1 5 1.0 0.5 1.0
    )");
    auto firstDrawn = [&](std::int32_t y) {
        for (std::int32_t x = 0; x < 256; ++x) {
            if (scene.at(x, y) == 0xFFFFFF) return x;
        }
        // Marks a row in which nothing was drawn, which no expected value can match.
        return -1;
    };
    auto rows = [&] {
        std::vector<std::int32_t> out;
        for (std::int32_t y = 0; y < 6; ++y)
            out.push_back(firstDrawn(y));
        return out;
    };
    scene.compose(2000);
    // 2000 ms is t = 2. Row 1 gives sin 2 x cos 2 x 100 = 0.909 x -0.416 x 100 = -37.8, which is
    // cut towards zero to -37.
    EXPECT_EQ(rows(), (std::vector<std::int32_t>{120, 120 - 37, 120 - 5, 120 + 31, 120 + 39, 120}));
    // Rows drawn at t = 2 would otherwise remain, and firstDrawn would find them wherever they lie
    // further left than the new ones.
    fill(scene.graphics(), scene.screen().picture, 0, 0, 256, 6, 0);
    scene.compose(0);  // t = 0: trunc(sin r x 100)
    EXPECT_EQ(rows(),
              (std::vector<std::int32_t>{120, 120 + 84, 120 + 90, 120 + 14, 120 - 75, 120}));
}

// The opaque base has index 40 and the sprite with flag 4 lies over it with index 3. The result is
// looked up as blendTable[sprite index][index below].
TEST(Compose, TranslucentSpritesBlendOnlyInModeTwo) {
    Scene scene(R"(
        call screen 2 1 8 4
        call frame 1 1 8 2
        call fill 1 0 0 1 1 3
        call frame 1 1 8 2
        call fill 2 0 0 1 1 40
        call spget
        call spget
        call spsource 0 2 0 0 0 0
        call spsource 1 1 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call spput 1 4 0 0 0 0 1 0.0
    )");
    Graphics& g = scene.graphics();
    Frame& translucent = *g.frames.get(1);
    ASSERT_EQ(translucent.paletteBase, 0);  // index 3 is translucent colour 3
    scene.compose();
    EXPECT_EQ(translucent.blendTableState, 3);
    // The raw byte is compared, not at(), because the table holds palette indices of the 8-bit
    // picture.
    EXPECT_EQ(*scene.screen().picture.pixelAddress(0, 0), translucent.blendTable[3][40]);
    // In mode 1 the same sprite is drawn with its index, skipping only 0.
    g.translucencyMode = 1;
    // A planted value: if mode 1 still used the table, the pixel would be 99 and not the plain
    // index 3.
    translucent.blendTable[3][40] = 99;
    scene.compose();
    EXPECT_EQ(*scene.screen().picture.pixelAddress(0, 0), 3);
    EXPECT_EQ(translucent.blendTableState, 1);
}

TEST(DrawText, DrawsFontCellsWithTheTransparentColour) {
    Scene scene(R"(
        call screen 64 20 32 4
    )");
    Graphics& g = scene.graphics();
    Screen& screen = scene.screen();
    ASSERT_EQ(screen.fontFrame, 0);
    Frame& font = *g.frames.get(0);
    // Green is the transparent colour, so after this fill only the two pixels set below can show
    // up on the screen. The frame holds 16 cells of 8 x 12 in a row, and cell 0 is the space: 'A'
    // is 65 - 32 = 33 = 2 x 16 + 1.
    fill(g, font, 0, 0, 128, 72, 0x00FF00);
    // 'A' is cell 33: column 1, row 2; 'B' column 2, row 2.
    putPixelRaw(font, 8, 24, 0xFF0000);
    // The last pixel of the cell, so a cell drawn too narrow or too low would lose it.
    putPixelRaw(font, 16 + 7, 24 + 11, 0x0000FF);
    fill(g, screen.picture, 0, 0, 64, 20, 0x123456);
    // A control byte and a byte of 0x80 or more advance without drawing.
    drawText(g, 10, 5, std::string("A\x01\x81") + "B");
    EXPECT_EQ(scene.at(10, 5), 0xFF0000u);
    EXPECT_EQ(scene.at(11, 5), 0x123456u);  // green in the cell keeps the screen
    // B is the fourth character, so its cell starts at 10 + 3 x 8 = 34.
    EXPECT_EQ(scene.at(10 + 24 + 7, 5 + 11), 0x0000FFu);
    std::int32_t changed = 0;
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 64; ++x)
            changed += scene.at(x, y) != 0x123456;
    }
    // Counting changes over the whole picture also catches stray pixels from the two bytes that
    // have no glyph.
    EXPECT_EQ(changed, 2);

    // Without the font frame nothing is drawn.
    destroyFrame(g, 0);
    drawText(g, 10, 5, "B");
    EXPECT_EQ(scene.at(10 + 7, 5 + 11), 0x123456u);
}

}  // namespace
}  // namespace korvex
