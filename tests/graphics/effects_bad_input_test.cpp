// Every transition and filter with extreme arguments, one argument at a
// time: no crash, no time spent on pixels outside the frames, sources left
// as they were. (Under the sanitizers this also shows that nothing is read
// or written outside a frame.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/transitions.h"
#include "support/effect_scene.h"

namespace korvex {
namespace {

using Args = std::vector<std::int32_t>;
using testing::EffectScene;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Besides the ends of the 32-bit range there are values that overflow only when combined: 100000
// fits easily, but 100000 * 100000 does not. The small values 0, 1 and 3 lie inside the frames and
// reach the ordinary paths.
const std::int32_t kExtremes[] = {kMin, -100000, -1, 0, 1, 3, 100000, kMax};

// Frames 0 (the destination) and 1..3 (sources; 3 is the 8-bit mask or map).
struct Effect {
    const char* name;
    // A call that works, whose entries are replaced one at a time. run indexes this list without a
    // check, so it must be at least as long as the highest index used there.
    Args defaults;
    std::function<void(EffectScene&, const Args&)> run;
};

const Effect kEffects[] = {
    {"dissolvefill",
     {1, 1, 8, 5, 0x123456, 0, 200},
     [](EffectScene& s, const Args& a) {
         // The colour travels as a signed number like the other arguments; the cast wraps, so -1
         // becomes 0xFFFFFFFF.
         dissolveFill(s.g, s.f(0), a[0], a[1], a[2], a[3], static_cast<std::uint32_t>(a[4]), a[5],
                      a[6]);
     }},
    {"dissolvecopy",
     {1, 1, 2, 0, 8, 5, 0, 200},
     [](EffectScene& s, const Args& a) {
         dissolveCopy(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], a[4], a[5], a[6], a[7]);
     }},
    {"crossfade",
     {1, 1, 0, 0, 2, 1, 8, 5, 100},
     [](EffectScene& s, const Args& a) {
         crossfade(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], s.f(2), a[4], a[5], a[6], a[7],
                   a[8]);
     }},
    {"maskfade",
     {1, 1, 0, 0, 2, 1, 1, 1, 8, 5, 10, 20},
     [](EffectScene& s, const Args& a) {
         maskFade(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], s.f(2), a[4], a[5], s.f(3), a[6],
                  a[7], a[8], a[9], a[10], a[11]);
     }},
    {"ripple",
     {1, 1, 0, 0, 2, 1, 9, 6, 7, 30, 60},
     [](EffectScene& s, const Args& a) {
         ripple(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], s.f(2), a[4], a[5], a[6], a[7], a[8],
                a[9], a[10]);
     }},
    {"blur",
     {1, 1, 0, 0, 8, 5},
     [](EffectScene& s, const Args& a) {
         blur(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], a[4], a[5]);
     }},
    {"alphacopy",
     {1, 1, 0, 0, 8, 5, 128},
     [](EffectScene& s, const Args& a) {
         alphaCopy(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], a[4], a[5], a[6]);
     }},
    {"stretch",
     {1, 1, 9, 6, 0, 0, 4, 3},
     [](EffectScene& s, const Args& a) {
         stretch(s.g, s.f(0), a[0], a[1], a[2], a[3], s.f(1), a[4], a[5], a[6], a[7]);
     }},
    // A source width of 0 keeps every destination pixel on source column sx,
    // however wide the destination is.
    {"stretch_from_one_column",
     {1, 1, kMax, 6, 0, 0, 0, 3},
     [](EffectScene& s, const Args& a) {
         stretch(s.g, s.f(0), a[0], a[1], a[2], a[3], s.f(1), a[4], a[5], a[6], a[7]);
     }},
    {"mosaic",
     {1, 1, 0, 0, 8, 5, 3, 0},
     [](EffectScene& s, const Args& a) {
         // The kind is looped over here and not taken from the list, so each extreme value meets
         // all four kinds.
         for (std::int32_t kind = 0; kind < 4; ++kind)
             mosaic(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], a[4], a[5], a[6], kind);
     }},
    {"displace",
     {1, 1, 0, 0, 1, 0, 8, 5, 30},
     [](EffectScene& s, const Args& a) {
         displace(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], s.f(3), a[4], a[5], a[6], a[7],
                  a[8]);
         // Runs a second time with frame 2 as the map, which has 24 or 32 bits, to cover a map
         // that is not 8-bit.
         displace(s.g, s.f(0), a[0], a[1], s.f(1), a[2], a[3], s.f(2), a[4], a[5], a[6], a[7],
                  a[8]);
     }},
    {"subpixelcopy",
     {1, 1, 0, 0, 8, 5},
     [](EffectScene& s, const Args& a) {
         // The factor takes the position far outside 32 bits: 3 becomes 3000000000.25, and the
         // largest argument about 2.1e18. Adding 0.5 in double cannot overflow as an integer sum
         // would.
         subpixelCopy(s.g, s.f(0), a[0], a[1], s.f(1), a[2] + 0.5, a[3] * 1e9 + 0.25, a[4], a[5],
                      2.2);
     }},
};

class ExtremeArguments : public ::testing::TestWithParam<Effect> {};

// Tries every argument with every extreme at four destination depths, while the other arguments
// keep their defaults.
TEST_P(ExtremeArguments, StayInsideTheFramesAndLeaveTheSourcesAlone) {
    const Effect& e = GetParam();
    for (std::int32_t depth : {8, 16, 24, 32}) {
        testing::SceneSpec spec;
        // All sizes differ, so a limit taken from the wrong frame can show. Frame 2 differs in
        // depth from the destination except when that has 24 bits, which brings in the conversion
        // between depths.
        spec.frames = {{12, 7, depth}, {10, 6, depth}, {9, 8, depth == 8 ? 32 : 24}, {11, 5, 8}};
        for (std::size_t k = 0; k < e.defaults.size(); ++k) {
            for (std::int32_t extreme : kExtremes) {
                // A new scene for each value keeps what one call drew out of the next check.
                EffectScene scene(spec, 0);
                auto sources = scene.pixels();
                Args a = e.defaults;
                a[k] = extreme;
                e.run(scene, a);
                auto after = scene.pixels();
                // Starts at 1 because frame 0 is the destination and may change.
                for (std::size_t n = 1; n < after.size(); ++n)
                    EXPECT_EQ(after[n], sources[n])
                        << e.name << " argument " << k << " = " << extreme;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ExtremeArguments, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex
