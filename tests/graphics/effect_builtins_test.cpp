/*
 * Checks that each effect command of the script language hands its arguments to the matching C++
 * function in the right places. A script draws four known frames and runs one command; the test
 * draws the same frames itself, calls the function directly and compares frame 0 pixel by pixel.
 * Each entry of kCalls holds both forms of one call and feeds two parameterised tests, one with
 * valid frames and one with a frame number that names none. The comparison holds only while the
 * script text in kFrames and drawFrames paint the same pictures.
 */
#include "graphics/effect_builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/filters.h"
#include "graphics/pixels.h"
#include "graphics/transitions.h"
#include "script/random.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::boxes;

// Frames 0..3 of every script: 16 x 8, 32 bits, each with stripes of its
// own colours so that a swapped argument shows.
constexpr const char* kFrames = R"(
    push $9
    call frame 16 8 32 1
    assign
    push $9
    call frame 16 8 32 1
    assign
    push $9
    call frame 16 8 32 1
    assign
    push $9
    call frame 16 8 8 1
    assign
    call fill 0 0 0 16 8 0x101010
    call fill 0 3 0 2 8 0xF0E0D0
    call fill 1 0 0 16 8 0x2040C0
    call fill 1 0 2 16 2 0xC04020
    call fill 2 0 0 16 8 0x80FF80
    call fill 2 5 0 5 8 0x0000FF
    call fill 3 0 0 16 8 40
    call fill 3 0 3 16 3 220
)";

// Must repeat the kFrames script fill for fill, since any difference would look like an error in
// the effect. The frames are looked up as 0 to 3, so they have to be the first four created in
// this Graphics. Frame 3 has 8 bits and serves as the mask or map.
void drawFrames(Graphics& g) {
    for (int n = 0; n < 4; ++n)
        newFrame(g, 16, 8, n == 3 ? 8 : 32, 1);
    auto f = [&](int n) -> Frame& { return *g.frames.get(n); };
    fill(g, f(0), 0, 0, 16, 8, 0x101010);
    fill(g, f(0), 3, 0, 2, 8, 0xF0E0D0);
    fill(g, f(1), 0, 0, 16, 8, 0x2040C0);
    fill(g, f(1), 0, 2, 16, 2, 0xC04020);
    fill(g, f(2), 0, 0, 16, 8, 0x80FF80);
    fill(g, f(2), 5, 0, 5, 8, 0x0000FF);
    fill(g, f(3), 0, 0, 16, 8, 40);
    fill(g, f(3), 0, 3, 16, 3, 220);
}

// Lists the pixels row by row without the size, which is enough here because the frames compared
// are all 16 x 8.
std::vector<std::uint32_t> pixelsOf(const Frame& f) {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x)
            v.push_back(getPixel(f, x, y));
    }
    return v;
}

// The script names its frames by number while the direct call receives them as references, so each
// entry states the expected argument order twice, independently.
struct Call {
    const char* name;
    const char* script;  // into frame 0
    std::function<void(Graphics&, Frame& to, Frame& f1, Frame& f2, Frame& f3)> direct;
};

// Scripts give the sources first and the destination after them; the functions take the
// destination first. In dissolvecopy, "1 3 2 0 1 0 12 6" means frame 1 from (3, 2) into frame 0 at
// (1, 0), 12 x 6 pixels, which becomes to, 1, 0, f1, 3, 2, 12, 6. A new entry needs a one-digit
// frame number as its first argument, because the test with missing frames replaces exactly that
// one character and its spaces.
const Call kCalls[] = {
    {"dissolvefill", "call dissolvefill 0 2 1 9 5 0x336699 10 150",
     [](Graphics& g, Frame& to, Frame&, Frame&, Frame&) {
         dissolveFill(g, to, 2, 1, 9, 5, 0x336699, 10, 150);
     }},
    {"dissolvecopy", "call dissolvecopy 1 3 2 0 1 0 12 6 20 200",
     [](Graphics& g, Frame& to, Frame& f1, Frame&, Frame&) {
         dissolveCopy(g, to, 1, 0, f1, 3, 2, 12, 6, 20, 200);
     }},
    {"crossfade", "call crossfade 1 2 1 2 0 0 0 1 1 9 5 100",
     [](Graphics& g, Frame& to, Frame& f1, Frame& f2, Frame&) {
         crossfade(g, to, 1, 1, f1, 2, 1, f2, 0, 0, 9, 5, 100);
     }},
    {"blur", "call blur 1 1 2 0 3 1 10 5",
     [](Graphics& g, Frame& to, Frame& f1, Frame&, Frame&) { blur(g, to, 3, 1, f1, 1, 2, 10, 5); }},
    {"alphacopy", "call alphacopy 2 1 0 0 2 2 12 5 96",
     [](Graphics& g, Frame& to, Frame&, Frame& f2, Frame&) {
         alphaCopy(g, to, 2, 2, f2, 1, 0, 12, 5, 96);
     }},
    {"ripple", "call ripple 1 0 1 2 1 0 0 1 0 14 7 6 40 30",
     [](Graphics& g, Frame& to, Frame& f1, Frame& f2, Frame&) {
         ripple(g, to, 1, 0, f1, 0, 1, f2, 1, 0, 14, 7, 6, 40, 30);
     }},
    {"stretch", "call stretch 1 1 1 6 3 0 12 7 -10 -6",
     [](Graphics& g, Frame& to, Frame& f1, Frame&, Frame&) {
         // The destination size is negative, so the signs have to survive the way from script to
         // function as well.
         stretch(g, to, 12, 7, -10, -6, f1, 1, 1, 6, 3);
     }},
    {"mosaic", "call mosaic 2 1 1 0 0 1 14 6 3 1",
     [](Graphics& g, Frame& to, Frame&, Frame& f2, Frame&) {
         mosaic(g, to, 0, 1, f2, 1, 1, 14, 6, 3, 1);
     }},
    {"maskfade", "call maskfade 1 1 0 2 0 1 3 2 2 0 2 1 11 6 -60 30",
     [](Graphics& g, Frame& to, Frame& f1, Frame& f2, Frame& f3) {
         maskFade(g, to, 2, 1, f1, 1, 0, f2, 0, 1, f3, 2, 2, 11, 6, -60, 30);
     }},
    {"displace", "call displace 1 0 0 3 1 0 0 2 1 12 6 24",
     [](Graphics& g, Frame& to, Frame& f1, Frame&, Frame& f3) {
         displace(g, to, 2, 1, f1, 0, 0, f3, 1, 0, 12, 6, 24);
     }},
    {"subpixelcopy", "call subpixelcopy 1 1.25 0.5 0 2 1 10 5 1.8",
     [](Graphics& g, Frame& to, Frame& f1, Frame&, Frame&) {
         // Position and gamma are fractions; a command that cut them to whole numbers would draw
         // different pixels.
         subpixelCopy(g, to, 2, 1, f1, 1.25, 0.5, 10, 5, 1.8);
     }},
};

class EffectBuiltin : public ::testing::TestWithParam<Call> {};

TEST_P(EffectBuiltin, TakesItsArgumentsInPushOrder) {
    const Call& c = GetParam();
    testing::GameRun game;
    auto lines = game.run(std::string(kFrames) + c.script + "\n");
    EXPECT_TRUE(boxes(lines).empty());
    Graphics g;
    RandomGenerator random;
    // An effect that reads the dither matrix can match only if this matrix equals the one in the
    // game, so it is built from a generator in its starting state.
    g.ditherMatrix = buildDitherMatrix(random);
    drawFrames(g);
    Frame& before = *g.frames.get(0);
    std::vector<std::uint32_t> untouched = pixelsOf(before);
    c.direct(g, before, *g.frames.get(1), *g.frames.get(2), *g.frames.get(3));
    std::vector<std::uint32_t> got = pixelsOf(*game.graphics().frames.get(0));
    // Guards against an empty success: if the arguments made the effect draw nothing, both sides
    // would agree whatever the order. The reference named before already holds the result of the
    // direct call here; untouched is the earlier copy.
    EXPECT_NE(pixelsOf(before), untouched) << c.name << " should change frame 0";
    EXPECT_EQ(got, pixelsOf(before)) << c.name;
}

TEST_P(EffectBuiltin, DoesNothingWhenAFrameNumberNamesNoFrame) {
    const Call& c = GetParam();
    std::string script = c.script;
    // The first argument, a frame number, becomes 99 or -1: the command does nothing.
    for (const char* missing : {" 99 ", " -1 "}) {
        std::string changed = script;
        // The search starts after the five characters of "call ", so it finds the space behind the
        // command name. Three characters, space, digit and space, are then replaced: "call blur 1
        // 1 2" becomes "call blur 99 1 2".
        std::size_t at = changed.find(' ', 5);  // before the first argument
        changed.replace(at, 3, missing);
        testing::GameRun game;
        auto lines = game.run(std::string(kFrames) + changed + "\n");
        EXPECT_TRUE(boxes(lines).empty()) << changed;
        // No dither matrix is needed, because no effect runs on this side: the expected picture is
        // just the freshly drawn frame 0.
        Graphics g;
        drawFrames(g);
        EXPECT_EQ(pixelsOf(*game.graphics().frames.get(0)), pixelsOf(*g.frames.get(0))) << changed;
    }
}

// The entry name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Effects, EffectBuiltin, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The calls try a position that is not a number, an infinite one and a negative gamma, one after
// the other on the same frames. A single comparison at the end covers all three, since any pixel
// drawn would remain.
TEST(EffectBuiltins, SubpixelCopyWithANanPositionDrawsNothing) {
    testing::GameRun game;
    auto lines = game.run(std::string(kFrames) + R"(
    call subpixelcopy 1 real 0x7FC00000 0.5 0 0 0 16 8 1.0
    call subpixelcopy 1 0.5 inf 0 0 0 16 8 1.0
    call subpixelcopy 1 0.5 0.5 0 0 0 16 8 -2.0
)");
    EXPECT_TRUE(boxes(lines).empty());
    Graphics g;
    drawFrames(g);
    EXPECT_EQ(pixelsOf(*game.graphics().frames.get(0)), pixelsOf(*g.frames.get(0)));
}

}  // namespace
}  // namespace korvex
