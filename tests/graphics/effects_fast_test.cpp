// The transitions and filters against their plain reference
// (support/effects_reference.h) on random frames of every depth and 16-bit
// layout, random rectangles (cut at every edge, negative starts, frames drawn
// into themselves), random levels, every translucency mode, both 16-bit mask
// fade forms, and every set of row loops this processor runs.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "graphics/effect_kernels.h"
#include "graphics/filters.h"
#include "graphics/pixels.h"
#include "graphics/transitions.h"
#include "support/effect_scene.h"
#include "support/effects_reference.h"

namespace korvex {
namespace {

using testing::EffectScene;
using testing::expectSameAsReference;
using testing::FrameSpec;
using testing::SceneSpec;

// Applies to each test and each set of row loops, so the total number of scenes grows with the
// sets the processor offers.
constexpr int kTrials = 200;

// Source of all random choices in a test. Each draw moves the generator on, so adding, removing or
// reordering a draw changes every scene after it. It is passed by reference; a copy would hand out
// the same numbers twice.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : random_(seed) {}
    // Both ends are included, and low must not be above high, so callers that compute a bound from
    // a frame size have to allow for width 0.
    std::int32_t in(std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }
    // Draws from 0 to 99, so chance(15) is true for the 15 values 0 to 14.
    bool chance(int percent) { return in(0, 99) < percent; }
    std::uint32_t seed() { return random_(); }

private:
    std::mt19937 random_;
};

// Frames of random sizes (wide enough for the vector loops' blocks and
// tails, sometimes without pixels) and depths: often all alike, sometimes
// all 16-bit 5-6-5, sometimes mixed.
SceneSpec randomScene(Dice& dice, int count, const EffectKernels* kernels) {
    SceneSpec spec;
    spec.seed = dice.seed();
    spec.kernels = kernels;
    spec.translucencyMode = dice.in(0, 2);
    spec.mmx = dice.chance(50);
    // The depths with vector loops come up more often.
    const std::int32_t depths[] = {8, 16, 24, 32, 16, 32};
    std::int32_t shared = depths[dice.in(0, 5)];
    bool alike = dice.chance(60), layout565 = dice.chance(15);
    for (int k = 0; k < count; ++k) {
        // Values in braces are evaluated from left to right, so width, height and depth use the
        // random numbers in a fixed order.
        FrameSpec f{dice.in(1, 75), dice.in(2, 12), alike ? shared : depths[dice.in(0, 3)]};
        if (dice.chance(3)) f.width = 0;
        // The 5-6-5 layout is set only on 16-bit frames. Frames that are alike share one decision,
        // so a whole scene can run without converting pixels; in mixed scenes each 16-bit frame
        // decides for itself.
        f.layout565 = f.depth == 16 && (alike ? layout565 : dice.chance(30));
        spec.frames.push_back(f);
    }
    return spec;
}

// Holds only a start corner. Width and height come from randomLength, because the frames of one
// call mostly share a single size.
struct Rect {
    std::int32_t x, y;
};

// A start mostly near a frame's top-left corner, so that most rectangles
// keep pixels after clipping against every frame; sometimes anywhere near it.
Rect randomStart(Dice& dice, const FrameSpec& f) {
    // For a frame of width 0 the range is -3 to 0, still a valid one. A width of 75 gives starts
    // up to 25 and so leaves most of the row to draw.
    if (dice.chance(92)) return {dice.in(-3, f.width / 3), dice.in(-1, f.height / 3)};
    return {dice.in(-20, f.width + 10), dice.in(-8, f.height + 4)};
}
std::int32_t randomLength(Dice& dice, std::int32_t extent) {
    // Mostly at least 1 and up to 10 past the edge, so that clipping on the right and at the
    // bottom has work. One draw in ten can also give 0 or a negative length, for which the
    // function and its reference have to agree as well.
    return dice.chance(90) ? dice.in(1, extent + 10) : dice.in(-5, extent + 30);
}

// Every set of row loops this processor runs, each under its name.
template <class Body>
void forEachKernelSet(Body body) {
    const EffectKernels* sets[8];
    std::int32_t count = availableEffectKernels(sets, 8);
    // Without this check an empty list would let every test pass without comparing anything.
    ASSERT_GE(count, 1);
    for (std::int32_t k = 0; k < count; ++k) {
        SCOPED_TRACE(sets[k]->name);
        body(sets[k]);
    }
}

// Puts everything needed to recognise a failing case into one line. The list holds 64-bit
// integers, so 32-bit arguments can be given in braces without narrowing; fractions cannot and
// have to be added to the text separately.
std::string describe(const SceneSpec& spec, int trial, std::initializer_list<std::int64_t> args) {
    std::ostringstream s;
    s << "trial " << trial << " mode " << spec.translucencyMode << " mmx " << spec.mmx << " frames";
    for (const FrameSpec& f : spec.frames)
        s << " " << f.width << "x" << f.height << "x" << f.depth << (f.layout565 ? "(565)" : "");
    s << " args";
    for (std::int64_t a : args)
        s << " " << a;
    return s.str();
}

// Frame numbers of the destination and up to three sources: the destination
// is often one of the sources, and two sources are sometimes one frame.
struct Roles {
    std::int32_t to, from[3];
};
Roles randomRoles(Dice& dice, int sources) {
    // The destination defaults to the frame right after the sources, so a scene needs one frame
    // more than it has sources: with two sources they are frames 0 and 1, and the destination is
    // 2.
    Roles r{sources, {0, 1, 2}};
    // With this the effect draws into a frame it also reads, and the order of reads and writes
    // becomes visible in the result.
    if (dice.chance(30)) r.to = dice.in(0, sources - 1);
    if (sources > 1 && dice.chance(15)) r.from[1] = r.from[0];
    return r;
}

TEST(EffectsMatchReference, DissolveFillAndCopy) {
    forEachKernelSet([](const EffectKernels* kernels) {
        // Created anew for each set of row loops, so all sets see the same scenes and rectangles,
        // and a failure in just one of them points at its loops.
        Dice dice(11);
        for (int trial = 0; trial < kTrials; ++trial) {
            SceneSpec spec = randomScene(dice, 2, kernels);
            Roles r = randomRoles(dice, 1);
            // Looked up after the roles are drawn, so start and size suit the frame really drawn
            // into, even when that is a source.
            const FrameSpec& d = spec.frames[static_cast<std::size_t>(r.to)];
            auto [dx, dy] = randomStart(dice, d);
            auto [sx, sy] = randomStart(dice, spec.frames[0]);
            std::int32_t w = randomLength(dice, d.width), h = randomLength(dice, d.height);
            // The range may begin below 0, end above 256 or be reversed: 240 can go with 390, and
            // 100 with 80. One trial in five uses the full range from 0 to 256 instead.
            std::int32_t low = dice.in(-10, 240), high = low + dice.in(-20, 150);
            if (dice.chance(20)) low = 0, high = 256;
            // All 32 bits are random, so the byte above the three colour components is filled too.
            auto colour = static_cast<std::uint32_t>(dice.seed());
            std::string what = describe(spec, trial, {r.to, dx, dy, sx, sy, w, h, low, high});
            // Takes a function and returns a runner with the arguments already bound, so the real
            // effect and its reference differ in nothing but the function called. Both need the
            // same parameter order, and an overload of either name would leave the type of fn
            // undecidable.
            auto fill = [=](auto fn) {
                return [=](EffectScene& s) { fn(s.g, s.f(r.to), dx, dy, w, h, colour, low, high); };
            };
            expectSameAsReference(spec, r.to, fill(dissolveFill), fill(reference::dissolveFill),
                                  "fill " + what);
            auto copy = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), sx, sy, w, h, low, high);
                };
            };
            expectSameAsReference(spec, r.to, copy(dissolveCopy), copy(reference::dissolveCopy),
                                  "copy " + what);
        }
    });
}

TEST(EffectsMatchReference, Crossfade) {
    forEachKernelSet([](const EffectKernels* kernels) {
        Dice dice(12);
        for (int trial = 0; trial < kTrials; ++trial) {
            SceneSpec spec = randomScene(dice, 3, kernels);
            Roles r = randomRoles(dice, 2);
            const FrameSpec& d = spec.frames[static_cast<std::size_t>(r.to)];
            auto [dx, dy] = randomStart(dice, d);
            // In three trials of ten the first source starts where the destination does. When both
            // are also the same frame, each pixel is blended over itself in place.
            auto [ax, ay] = dice.chance(30) ? Rect{dx, dy} : randomStart(dice, spec.frames[0]);
            auto [bx, by] = randomStart(dice, spec.frames[1]);
            std::int32_t w = randomLength(dice, d.width), h = randomLength(dice, d.height);
            // Levels normally lie between 0 and 256; the rest, from -50 to 400, check that both
            // sides treat values outside that range alike.
            std::int32_t level = dice.chance(15) ? dice.in(-50, 400) : dice.in(0, 256);
            auto run = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), ax, ay, s.f(r.from[1]), bx, by, w, h,
                       level);
                };
            };
            expectSameAsReference(
                spec, r.to, run(crossfade), run(reference::crossfade),
                describe(spec, trial,
                         {r.to, r.from[0], r.from[1], dx, dy, ax, ay, bx, by, w, h, level}));
        }
    });
}

TEST(EffectsMatchReference, MaskFade) {
    forEachKernelSet([](const EffectKernels* kernels) {
        Dice dice(13);
        for (int trial = 0; trial < kTrials; ++trial) {
            SceneSpec spec = randomScene(dice, 4, kernels);
            // The mask is usually an 8-bit frame; any other depth is read
            // through the first byte of each pixel.
            if (dice.chance(80)) spec.frames[2].depth = 8, spec.frames[2].layout565 = false;
            Roles r = randomRoles(dice, 3);
            const FrameSpec& d = spec.frames[static_cast<std::size_t>(r.to)];
            auto [dx, dy] = randomStart(dice, d);
            auto [ax, ay] = randomStart(dice, spec.frames[0]);
            auto [bx, by] = dice.chance(30) ? Rect{dx, dy} : randomStart(dice, spec.frames[1]);
            auto [mx, my] = randomStart(dice, spec.frames[2]);
            std::int32_t w = randomLength(dice, d.width), h = randomLength(dice, d.height);
            std::int32_t offset = dice.in(-300, 300), phase = dice.in(-300, 300);
            // 2000000000 still leaves room to add a mask byte or a phase without overflow, while
            // the limits on the next line leave none: INT32_MAX plus 1 no longer fits in 32 bits.
            if (dice.chance(10)) offset = dice.chance(50) ? -2000000000 : 2000000000;
            if (dice.chance(4)) offset = dice.chance(50) ? INT32_MIN : INT32_MAX;
            auto run = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), ax, ay, s.f(r.from[1]), bx, by,
                       s.f(r.from[2]), mx, my, w, h, offset, phase);
                };
            };
            expectSameAsReference(spec, r.to, run(maskFade), run(reference::maskFade),
                                  describe(spec, trial,
                                           {r.to, r.from[0], r.from[1], r.from[2], dx, dy, ax, ay,
                                            bx, by, mx, my, w, h, offset, phase}));
        }
    });
}

TEST(EffectsMatchReference, Ripple) {
    forEachKernelSet([](const EffectKernels* kernels) {
        Dice dice(14);
        for (int trial = 0; trial < kTrials; ++trial) {
            SceneSpec spec = randomScene(dice, 3, kernels);
            Roles r = randomRoles(dice, 2);
            const FrameSpec& d = spec.frames[static_cast<std::size_t>(r.to)];
            auto [dx, dy] = randomStart(dice, d);
            auto [ax, ay] = randomStart(dice, spec.frames[0]);
            auto [bx, by] = randomStart(dice, spec.frames[1]);
            std::int32_t w = randomLength(dice, d.width), h = randomLength(dice, d.height);
            // Wavelength and band start at 1 here; zero and negative values are covered by the
            // tests with extreme arguments.
            std::int32_t wavelength = dice.in(1, 40), band = dice.in(1, 300);
            std::int32_t position = dice.in(-60, 500);
            auto run = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), ax, ay, s.f(r.from[1]), bx, by, w, h,
                       wavelength, band, position);
                };
            };
            expectSameAsReference(spec, r.to, run(ripple), run(reference::ripple),
                                  describe(spec, trial,
                                           {r.to, r.from[0], r.from[1], dx, dy, ax, ay, bx, by, w,
                                            h, wavelength, band, position}));
        }
    });
}

TEST(EffectsMatchReference, BlurAlphaCopyAndMosaic) {
    forEachKernelSet([](const EffectKernels* kernels) {
        Dice dice(15);
        for (int trial = 0; trial < kTrials; ++trial) {
            SceneSpec spec = randomScene(dice, 2, kernels);
            // Only 32-bit pixels have a spare byte for alpha, so the flag is tied to that depth.
            spec.frames[0].alpha = spec.frames[0].depth == 32 && dice.chance(50);
            Roles r = randomRoles(dice, 1);
            const FrameSpec& d = spec.frames[static_cast<std::size_t>(r.to)];
            auto [dx, dy] = randomStart(dice, d);
            auto [sx, sy] = randomStart(dice, spec.frames[0]);
            std::int32_t w = randomLength(dice, d.width), h = randomLength(dice, d.height);
            std::int32_t opacity = dice.chance(20) ? 256 : dice.in(-20, 300);
            // The kind goes one step past each end of 0 to 3, so values that name no kind are
            // compared too.
            std::int32_t size = dice.in(0, 9), kind = dice.in(-1, 4);
            std::string what =
                describe(spec, trial, {r.to, dx, dy, sx, sy, w, h, opacity, size, kind});
            // The three effects share one description and one set of rectangles, but each
            // comparison is given the spec and not an already drawn scene, so none builds on the
            // result of another.
            auto blurRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), sx, sy, w, h);
                };
            };
            expectSameAsReference(spec, r.to, blurRun(blur), blurRun(reference::blur),
                                  "blur " + what);
            auto alphaRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), sx, sy, w, h, opacity);
                };
            };
            expectSameAsReference(spec, r.to, alphaRun(alphaCopy), alphaRun(reference::alphaCopy),
                                  "alphacopy " + what);
            auto mosaicRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), sx, sy, w, h, size, kind);
                };
            };
            expectSameAsReference(spec, r.to, mosaicRun(mosaic), mosaicRun(reference::mosaic),
                                  "mosaic " + what);
        }
    });
}

TEST(EffectsMatchReference, StretchDisplaceAndSubpixelCopy) {
    forEachKernelSet([](const EffectKernels* kernels) {
        Dice dice(16);
        for (int trial = 0; trial < kTrials; ++trial) {
            SceneSpec spec = randomScene(dice, 3, kernels);
            // Frame 1 is the map for displace and gets 24 bits more often this way. The 5-6-5 flag
            // has to go along with the old depth, because randomScene may have set it for a 16-bit
            // frame.
            if (dice.chance(40)) spec.frames[1].depth = 24, spec.frames[1].layout565 = false;
            Roles r = randomRoles(dice, 2);
            const FrameSpec& d = spec.frames[static_cast<std::size_t>(r.to)];
            auto [dx, dy] = randomStart(dice, d);
            auto [sx, sy] = randomStart(dice, spec.frames[0]);
            auto [mx, my] = randomStart(dice, spec.frames[1]);
            std::int32_t w = randomLength(dice, d.width), h = randomLength(dice, d.height);
            // Source and destination sizes are drawn separately and may each be negative or 0, so
            // stretching covers enlarging, shrinking, mirroring and empty rectangles. The shared w
            // and h serve only the other two effects.
            std::int32_t sw = dice.in(-90, 90), sh = dice.in(-20, 20);
            std::int32_t dw = dice.in(-90, 90), dh = dice.in(-20, 20);
            std::int32_t strength = dice.in(-80, 80);
            // Quarters are exact in binary, so the position carries no rounding error of its own.
            // The fraction runs from 0 to 1 inclusive, and the last step lands on the next whole
            // pixel.
            double fx = sx + dice.in(0, 4) / 4.0, fy = sy + dice.in(0, 4) / 4.0;
            // A gamma of exactly 1 is drawn on purpose in about a third of the trials; the others
            // range from 0.3 to 3.0.
            double gamma = dice.chance(30) ? 1.0 : dice.in(3, 30) / 10.0;
            std::string what = describe(
                spec, trial, {r.to, dx, dy, sx, sy, mx, my, w, h, sw, sh, dw, dh, strength});
            auto stretchRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, dw, dh, s.f(r.from[0]), sx, sy, sw, sh);
                };
            };
            expectSameAsReference(spec, r.to, stretchRun(stretch), stretchRun(reference::stretch),
                                  "stretch " + what);
            auto displaceRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), sx, sy, s.f(r.from[1]), mx, my, w, h,
                       strength);
                };
            };
            expectSameAsReference(spec, r.to, displaceRun(displace),
                                  displaceRun(reference::displace), "displace " + what);
            auto subpixelRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    fn(s.g, s.f(r.to), dx, dy, s.f(r.from[0]), fx, fy, w, h, gamma);
                };
            };
            expectSameAsReference(
                spec, r.to, subpixelRun(subpixelCopy), subpixelRun(reference::subpixelCopy),
                "subpixelcopy " + what + " at " + std::to_string(fx) + "," + std::to_string(fy));
        }
    });
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// The ripple's circle and the blur's running sums over long rows and many
// rows, where the small random frames do not reach.
TEST(EffectsMatchReference, RippleAndBlurOnLargeFrames) {
    forEachKernelSet([](const EffectKernels* kernels) {
        for (std::int32_t depth : {16, 32}) {
            SceneSpec spec;
            spec.kernels = kernels;
            spec.frames = {{226, 139, depth}, {226, 139, depth}, {226, 139, depth}};
            // Wavelengths 1 and 2 put the cosine at its peak of 64, where the
            // last pixels that are not A's lie right at the edge the program
            // computes for them.
            struct Ripple {
                // The row length is part of each case: 226, 225, 224 and 201 leave 2, 1, 0 and 1
                // pixels after blocks of eight, so the tails of the vector loops are tried as
                // well.
                std::int32_t wavelength, band, position, w;
            };
            // The positions run from -50 to 30000, while the diagonal of a 226 x 139 frame is
            // about 265 pixels, so some cases lie far outside the picture.
            for (const Ripple& r :
                 {Ripple{24, 64, 200, 226}, Ripple{7, 300, 90, 226}, Ripple{1, 1, 30000, 226},
                  Ripple{1, 3, 150, 225}, Ripple{2, 17, 190, 226}, Ripple{1, 64, 100, 201},
                  Ripple{5, 255, -50, 226}, Ripple{3, 2, 700, 224}}) {
                auto run = [=](auto fn) {
                    return [=](EffectScene& s) {
                        fn(s.g, s.f(2), 0, 0, s.f(0), 0, 0, s.f(1), 0, 0, r.w, 139, r.wavelength,
                           r.band, r.position);
                    };
                };
                expectSameAsReference(spec, 2, run(ripple), run(reference::ripple),
                                      "ripple " + std::to_string(depth));
            }
            auto run = [=](auto fn) {
                // The rectangle fits into both frames, 3 + 220 = 223 of 226 columns and 2 + 135 =
                // 137 of 139 rows, so nothing is clipped and the sums run over the full length.
                return [=](EffectScene& s) { fn(s.g, s.f(2), 3, 1, s.f(0), 0, 2, 220, 135); };
            };
            expectSameAsReference(spec, 2, run(blur), run(reference::blur),
                                  "blur " + std::to_string(depth));
        }
    });
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// A frame drawn into itself one pixel further on reads, at every pixel, the
// pixel it has just written: the row smears. Every set of row loops must
// keep that order, the vector ones included.
TEST(EffectsMatchReference, FramesDrawnIntoThemselvesReadWhatTheyJustWrote) {
    forEachKernelSet([](const EffectKernels* kernels) {
        for (std::int32_t depth : {16, 32}) {
            SceneSpec spec;
            spec.kernels = kernels;
            // Frame 0 is source and destination at once; frame 1 is only the map for displace.
            spec.frames = {{70, 6, depth}, {70, 6, 8}};
            auto map = [](EffectScene& s) {
                fill(s.g, s.f(1), 0, 0, 70, 6, 0x87);  // one pixel to the left at strength 16
            };
            auto displaceRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    // The map is filled inside the runner because each run gets a scene with
                    // random pixels; filled anywhere else, it would not reach both the effect and
                    // the reference.
                    map(s);
                    // Both starts are at column 1 and the map moves the read one to the left.
                    // Column 1 reads column 0, then column 2 reads column 1, which already holds
                    // the new value. A loop that loads a whole block before storing would read the
                    // old one.
                    fn(s.g, s.f(0), 1, 0, s.f(0), 1, 0, s.f(1), 0, 0, 69, 6, 16);
                };
            };
            expectSameAsReference(spec, 0, displaceRun(displace), displaceRun(reference::displace),
                                  "displace " + std::to_string(depth));
            auto dissolveRun = [=](auto fn) {
                // Here the shift comes from the starts, destination 1 and source 0. The width of
                // 69 ends exactly at the frame's edge, 1 + 69 = 70.
                return [=](EffectScene& s) { fn(s.g, s.f(0), 1, 0, s.f(0), 0, 0, 69, 6, 0, 256); };
            };
            expectSameAsReference(spec, 0, dissolveRun(dissolveCopy),
                                  dissolveRun(reference::dissolveCopy),
                                  "dissolvecopy " + std::to_string(depth));
            auto crossfadeRun = [=](auto fn) {
                return [=](EffectScene& s) {
                    // Both sources are the frame itself at the same place, so each pixel blends
                    // two reads of the neighbour just written, and both have to see the new value.
                    fn(s.g, s.f(0), 1, 0, s.f(0), 0, 0, s.f(0), 0, 0, 69, 6, 100);
                };
            };
            expectSameAsReference(spec, 0, crossfadeRun(crossfade),
                                  crossfadeRun(reference::crossfade),
                                  "crossfade " + std::to_string(depth));
        }
    });
}

}  // namespace
}  // namespace korvex
