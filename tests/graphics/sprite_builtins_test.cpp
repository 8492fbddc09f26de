/*
 * Runs scripts that set up a screen, frames and sprites, then inspects the state they leave
 * behind. The commands build on each other: screen makes the sprite table, spget takes an entry,
 * spsource gives it a frame, and spput links it into the list of shown sprites. The head of that
 * list decides the base frame, and placing a sprite or drawing into the base frame widens the
 * screen's dirty rectangle. Titles and error boxes come back as lines from the run, while picture
 * loading is replaced by a recorder.
 */
#include "graphics/sprite_builtins.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::boxes;
using testing::TempGame;
using testing::TestRuntime;
using testing::titles;

// A game whose picture loader only records what it was asked.
struct Game : testing::GameRun {
    std::vector<std::string> calls;
    std::vector<std::string> run(const std::string& autoexec) {
        // The recorder must be in place before the script runs, because the screen command itself
        // loads a picture. It captures this, so the Game has to outlive any load.
        return GameRun::run(autoexec, [this](Runtime& runtime) {
            runtime.graphics().loadPicture =
                [this](Engine&, Graphics&, Frame& frame, std::int32_t x, std::int32_t y,
                       std::string_view name, std::int32_t a, std::int32_t b, std::int32_t c) {
                    // One line for each load: name, frame size, position and the three trailing
                    // numbers. Nothing is drawn, so the frame keeps the pixels it had before the
                    // load.
                    calls.push_back(std::string(name) + " " + std::to_string(frame.width) + "x" +
                                    std::to_string(frame.height) + " " + std::to_string(x) + "," +
                                    std::to_string(y) + " " + std::to_string(a) + " " +
                                    std::to_string(b) + " " + std::to_string(c));
                };
        });
    }
    // Valid only after a script that has called screen, since the pointer is followed without a
    // test.
    Screen& screen() { return *graphics().screen; }
};
TEST(ScreenBuiltin, MakesTheSpriteTableAndTheSystemFontFrame) {
    Game game;
    // Slots 0 and 1 are taken and 0 is freed again, so the lowest free slot differs from the next
    // unused one, which would be 2.
    auto lines = game.run(R"(
        call frame 1 1 8 2
        call frame 1 1 8 2
        call killframe 0
        call screen 320 200 16 5
    )");
    Screen& screen = game.screen();
    EXPECT_EQ(screen.width(), 320);
    EXPECT_EQ(screen.height(), 200);
    EXPECT_EQ(screen.bitsPerPixel(), 16);
    EXPECT_EQ(screen.picture.redMask, 0x7C00u);
    EXPECT_EQ(screen.transparentPixel(), 0x03E0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(screen.picture.bits) % 16, 0u);
    EXPECT_EQ(screen.spriteCount(), 5);
    EXPECT_EQ(screen.head, nullptr);
    // A fresh entry is free, has priority -1 and names no frame. The later tests take these as the
    // starting values.
    for (const Sprite& s : screen.sprites) {
        EXPECT_EQ(s.inUse, 0);
        EXPECT_EQ(s.priority, -1);
        EXPECT_EQ(s.frameSlot, kNoFrame);
    }
    // The font frame takes the lowest free slot, at the screen's depth,
    // filled with 255 and then loaded.
    ASSERT_EQ(screen.fontFrame, 0);
    Frame& font = *game.graphics().frames.get(0);
    EXPECT_EQ(font.width, 128);
    EXPECT_EQ(font.height, 72);
    EXPECT_EQ(font.bitsPerPixel, 16);
    EXPECT_EQ(font.pictureName, "..\\parts\\sysfont");
    // The recorder draws nothing, so the fill is still visible and two distant pixels must match.
    EXPECT_EQ(getPixel(font, 5, 5), getPixel(font, 127, 71));
    EXPECT_EQ(game.calls, std::vector<std::string>{"..\\parts\\sysfont 128x72 0,0 0 0 1"});
    // The screen buffer is not frame memory: the 1 x 1 frame left and the font frame are.
    EXPECT_EQ(game.graphics().frameMemory, 1 + (16 + 7) * 72 * 128 / 8);
    EXPECT_TRUE(boxes(lines).empty());
}

TEST(ScreenBuiltin, ANewScreenKeepsTheOldFontFrameAndEmptiesTheList) {
    Game game;
    game.run(R"(
        call screen 64 48 32 4
        call spget
        call spsource 0 0 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call screen 64 48 8 2
    )");
    // The first font frame holds slot 0 and is not released, so the second goes to slot 1 with the
    // new depth of 8 bits.
    EXPECT_EQ(game.screen().fontFrame, 1);
    EXPECT_NE(game.graphics().frames.get(0), nullptr);
    EXPECT_EQ(game.graphics().frames.get(1)->bitsPerPixel, 8);
    // The head points into the sprite table, so it has to be dropped when the table is made anew.
    // With no shown sprite left there is no base frame either, hence the -1 below.
    EXPECT_EQ(game.screen().head, nullptr);
    EXPECT_EQ(game.screen().spriteCount(), 2);
    EXPECT_EQ(game.graphics().baseFrame, -1);
}

TEST(ScreenBuiltin, AFullFrameTableLeavesTheScreenWithoutAFontFrame) {
    Game game;
    std::string script;
    // The loop makes 1 x 1 frames while $0 is below 512, which uses up the frame table before the
    // screen is made.
    script += R"(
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
        push 512
        lt
        call nifgoto
        call screen 16 16 32 2
        call title "made"
    )";
    auto lines = game.run(script);
    // A missing font frame is not an error: the script goes on to its title, the slot is -1, and
    // no load is attempted.
    EXPECT_EQ(titles(lines), std::vector<std::string>{"made"});
    EXPECT_EQ(game.screen().fontFrame, -1);
    EXPECT_TRUE(game.calls.empty());
}

TEST(SpriteBuiltins, SpgetTakesTheLowestFreeEntryUntilNoneIsLeft) {
    Game game;
    // Entries 0 and 1 are taken, then 0 is given back, so the third spget returns 0 again and the
    // fourth returns 2. All three entries are then in use and the fifth call fails, so the second
    // title is not shown.
    auto lines = game.run(R"(
        call screen 8 8 32 3
        push $0
        call spget
        assign
        push $1
        call spget
        assign
        call spreset 0
        push $2
        call spget
        assign
        push $3
        call spget
        assign
        call title "{$0} {$1} {$2} {$3}"
        push $4
        call spget
        assign
        call title "{$4}"
    )");
    // The error ends the task after its step.
    EXPECT_EQ(titles(lines), (std::vector<std::string>{"0 1 0 2"}));
    // ASSERT stops the test here if there is no box, because the next lines index the first one.
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("spget in"), std::string::npos);
    EXPECT_NE(boxes(lines)[0].find("スプライトが足りません"), std::string::npos);
    // Entry 0 was reset and taken again: it is in use, but its priority is back at -1 until spput
    // shows it.
    const Sprite& taken = game.screen().sprites[0];
    EXPECT_EQ(taken.inUse, 1);
    EXPECT_EQ(taken.priority, -1);
}

TEST(SpriteBuiltins, SpgetOfAnEmptyTableIsTheError) {
    Game game;
    auto lines = game.run(R"(
        call screen 8 8 32 0
        call spget
    )");
    // A table of zero entries is accepted by screen itself; the error appears only when an entry
    // is asked for.
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("スプライトが足りません"), std::string::npos);
}

TEST(SpriteBuiltins, SpresetOfAFreeEntryIsAnErrorNamingTheNumber) {
    Game game;
    auto lines = game.run(R"(
        call screen 8 8 32 4
        call spreset 2
        call title "not reached"
    )");
    // Entry 2 lies inside the table of 4 but was never taken, and that ends the script. A number
    // outside the table is ignored instead, as a later test shows.
    EXPECT_TRUE(titles(lines).empty());
    ASSERT_EQ(boxes(lines).size(), 1u);
    EXPECT_NE(boxes(lines)[0].find("spreset in"), std::string::npos);
    EXPECT_NE(boxes(lines)[0].find("2は使用していないスプライト番号です"), std::string::npos);
}

TEST(SpriteBuiltins, SpresetUnlinksAShownSpriteAndMovesTheHead) {
    Game game;
    game.run(R"(
        call screen 8 8 32 4
        call frame 2 2 32 2
        call frame 2 2 32 2
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 2 0 0 0 0
        call spput 0 0 0 0 0 0 0 0.0
        call spput 1 0 0 0 0 0 1 0.0
        call spreset 0
    )");
    Screen& screen = game.screen();
    // Sprite 1 is now alone in the list, so its prev must be null and the removed sprite must not
    // keep a link to it.
    EXPECT_EQ(screen.head, &screen.sprites[1]);
    EXPECT_EQ(screen.sprites[1].prev, nullptr);
    EXPECT_EQ(screen.sprites[0].next, nullptr);
    EXPECT_EQ(screen.sprites[0].inUse, 0);
    // The font frame has slot 0, so the script's frames are 1 and 2. The base frame has followed
    // the head to sprite 1's source, slot 2.
    EXPECT_EQ(game.graphics().baseFrame, 2);
}

TEST(SpriteBuiltins, SpsourceTakesTheFrameSizeForNonPositiveSizes) {
    Game game;
    game.run(R"(
        call screen 8 8 32 4
        call frame 30 20 32 2
        call spget
        call spget
        call spget
        call spsource 0 1 3 4 0 -1
        call spsource 1 1 3 4 5 6
        call spsource 2 77 0 0 0 0
    )");
    const auto& s = game.screen().sprites;
    EXPECT_EQ(s[0].frameSlot, 1);
    EXPECT_EQ(s[0].srcX, 3);
    EXPECT_EQ(s[0].srcY, 4);
    // The full frame size is taken, not what remains from the source point: 30 and 20, although
    // the source starts at (3, 4).
    EXPECT_EQ(s[0].srcW, 30);
    EXPECT_EQ(s[0].srcH, 20);
    EXPECT_EQ(s[1].srcW, 5);
    EXPECT_EQ(s[1].srcH, 6);
    EXPECT_EQ(s[2].frameSlot, 77);  // an empty slot: size 0
    EXPECT_EQ(s[2].srcW, 0);
    EXPECT_EQ(s[2].srcH, 0);
}

TEST(SpriteBuiltins, NumbersOutsideTheTableAreIgnored) {
    Game game;
    // The first spput comes before any screen exists and is ignored as well. After that, 2 is the
    // first number past a table of two sprites, and 4 the first past the layer offsets, whose
    // index 3 is used in the next test.
    auto lines = game.run(R"(
        call spput 0 0 0 0 0 0 0 0.0
        call screen 8 8 32 2
        call spsource 2 0 0 0 0 0
        call spsource -1 0 0 0 0 0
        call spput 5 0 0 0 0 0 0 0.0
        call spput -1 0 0 0 0 0 0 0.0
        call spreset 9
        call spmove 2 1 1
        call layeroffset 4 1 1
        call title "ignored"
    )");
    EXPECT_EQ(titles(lines), std::vector<std::string>{"ignored"});
    EXPECT_TRUE(boxes(lines).empty());
    EXPECT_EQ(game.screen().head, nullptr);
}

TEST(SpriteBuiltins, SpwaveTakesRealsAndLayeroffsetSetsAPair) {
    Game game;
    game.run(R"(
        call screen 8 8 32 2
        call spwave 12 3 400 2.5 0.25 7
        call layeroffset 3 -4 9
    )");
    const WaveSettings& wave = game.graphics().composition.wave;
    EXPECT_EQ(wave.amplitude, 12);
    EXPECT_EQ(wave.firstRow, 3);
    EXPECT_EQ(wave.endRow, 400);
    // The script's reals are exact in binary, so plain equality works on the stored floats. The
    // whole number 7 is accepted as a real too.
    EXPECT_EQ(wave.envelopeFrequency, 2.5f);
    EXPECT_EQ(wave.timeFrequency, 0.25f);
    EXPECT_EQ(wave.rowPhase, 7.0f);
    EXPECT_EQ(game.graphics().composition.layerOffsets[3].x, -4);
    EXPECT_EQ(game.graphics().composition.layerOffsets[3].y, 9);
}

TEST(ScreenDirty, PointsWidenTheRectangleClampedToTheScreen) {
    Game game;
    game.run("call screen 100 50 32 2");
    Screen& screen = game.screen();
    EXPECT_TRUE(screen.dirty.empty());
    markScreenDirty(screen, 10, 20);
    // The y of -1 is ignored rather than clamped; clamping it to 0 would have pulled top from 20
    // to 0.
    markScreenDirty(screen, 5, -1);  // the vertical bounds stay
    EXPECT_EQ(screen.dirty.left, 5);
    EXPECT_EQ(screen.dirty.right, 10);
    EXPECT_EQ(screen.dirty.top, 20);
    EXPECT_EQ(screen.dirty.bottom, 20);
    markScreenDirty(screen, 300, 70);
    // Points beyond the screen are clamped to its last column and row, 100 - 1 and 50 - 1.
    EXPECT_EQ(screen.dirty.right, 99);
    EXPECT_EQ(screen.dirty.bottom, 49);
    EXPECT_EQ(screen.dirty.left, 5);
    // A first point beyond the screen stays inside it on both bounds.
    screen.dirty.clear();
    markScreenDirty(screen, 300, 70);
    EXPECT_EQ(screen.dirty.left, 99);
    EXPECT_EQ(screen.dirty.right, 99);
    EXPECT_EQ(screen.dirty.top, 49);
}

TEST(ScreenDirty, SpriteCommandsMarkOldAndNewPlacesAndTheBaseFrameFeedsIt) {
    Game game;
    game.run(R"(
        call screen 100 50 32 2
        call frame 4 4 32 2
        call frame 4 4 32 2
        call spget
        call spget
        call spsource 0 1 0 0 0 0
        call spsource 1 2 0 0 0 0
        call spput 0 0 10 10 0 0 0 0.0
    )");
    Screen& screen = game.screen();
    Graphics& g = game.graphics();
    // The 4 x 4 sprite at (10, 10) marks its two corners, so the lower bound is 10 + 4 = 14.
    EXPECT_EQ(screen.dirty.left, 10);
    EXPECT_EQ(screen.dirty.bottom, 14);

    // spmove marks nothing; drawing into a frame that is not the base frame neither.
    screen.dirty.clear();
    // Sprite 0 is the only one shown, so its frame is the base frame. Frame 2 belongs to sprite 1,
    // which has a source but was never placed.
    ASSERT_EQ(g.baseFrame, 1);
    fill(g, *g.frames.get(2), 0, 0, 4, 4, 1);
    EXPECT_TRUE(screen.dirty.empty());
    // Drawing into the base frame marks what it drew.
    fill(g, *g.frames.get(1), 1, 2, 2, 1, 1);
    // The marks are in the frame's own coordinates: the sprite's place at (10, 10) is not added.
    // The filled area starts at (1, 2) and is 2 x 1, so it ends at (3, 3).
    EXPECT_EQ(screen.dirty.left, 1);
    EXPECT_EQ(screen.dirty.top, 2);
    EXPECT_EQ(screen.dirty.right, 3);
    EXPECT_EQ(screen.dirty.bottom, 3);
}

TEST(ScreenDirty, SpputMarksTheOldRectangleWhereSpmoveLeftIt) {
    Game game;
    game.run(R"(
        call screen 100 50 32 2
        call frame 4 4 32 2
        call spget
        call spsource 0 1 0 0 0 0
        call spput 0 0 10 10 0 0 0 0.0
        call spmove 0 60 30
        call spput 0 0 40 5 0 0 0 0.0
    )");
    // (10, 10)-(14, 14), then the old place (60, 30)-(64, 34) and the new (40, 5)-(44, 9).
    const DirtyRect& dirty = game.screen().dirty;
    EXPECT_EQ(dirty.left, 10);
    EXPECT_EQ(dirty.right, 64);
    EXPECT_EQ(dirty.top, 5);
    EXPECT_EQ(dirty.bottom, 34);
}

}  // namespace
}  // namespace korvex
