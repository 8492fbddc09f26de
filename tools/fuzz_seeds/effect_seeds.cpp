// Inputs for the effects target (fuzz/fuzz_effects.cpp): a header (the
// translucency mode, MMX, the row loops, eight frame sizes) and operations,
// each a selector byte (the effect, op % 11), the destination and two
// source frames, twelve arguments (mostlySmall(80, -20)), two levels
// (mostlySmall(700, -200)), and for the mask fade a mask frame byte, for
// the subpixel copy three reals.
#include <cstring>

#include "tools/fuzz_seeds/seeds.h"

namespace korvex::fuzz_seeds {
namespace {

struct Effect {
    int op, destination, a, b;
    std::vector<int> arguments;  // up to 12, the rest 0
    int level = 128, level2 = 0;
    std::vector<std::uint32_t> extra;  // a mask frame byte, or real words
};

constexpr int kMaskFade = 3, kSubpixelCopy = 10;

// The words real() reads as a small fraction x (not as float bits).
std::uint32_t smallReal(double x) { return static_cast<std::uint32_t>((x + 20) * 37 + 0.5); }
std::uint32_t floatBits(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

Bytes effects(int mode, int mmx, int kernels, const std::vector<Effect>& list) {
    SeedInput in;
    in.byte(mode).byte(mmx).byte(kernels);
    const int sizes[8][2] = {{33, 9}, {35, 11}, {34, 10}, {37, 12},
                             {36, 9}, {31, 8},  {20, 6},  {12, 5}};
    for (const auto& s : sizes)
        in.byte(s[0]).byte(s[1]);
    for (const Effect& e : list) {
        in.byte(e.op).byte(e.destination).byte(e.a).byte(e.b);
        for (std::size_t k = 0; k < 12; ++k)
            in.small(k < e.arguments.size() ? e.arguments[k] : 0, 80, -20);
        in.small(e.level, 700, -200).small(e.level2, 700, -200);
        for (std::uint32_t x : e.extra) {
            if (e.op == kMaskFade) {
                in.byte(static_cast<int>(x));
            } else {
                in.word(x);
            }
        }
    }
    return in.take();
}

}  // namespace

void addEffectSeeds(Corpus& corpus) {
    Seeds& seeds = corpus["effects"];
    // Frames: 0 8-bit, 1 16-bit, 2 24-bit, 3 32-bit, 4 16-bit 5-6-5, 5 32-bit
    // with alpha, 6 8-bit, 7 32-bit without pixels.
    seeds["transitions"] =
        effects(2, 1, 1,
                {{0, 3, 0, 0, {1, 1, 30, 9, 0, 10, 150}},
                 {1, 3, 5, 0, {0, 0, 2, 1, 30, 9, 0, 56}},
                 {2, 3, 5, 3, {0, 0, 0, 0, 0, 0, 32, 10}, 100},
                 {kMaskFade, 1, 4, 1, {0, 0, 0, 0, 0, 0, 0, 0, 30, 9}, -40, 20, {6}},
                 {4, 3, 5, 3, {0, 0, 0, 0, 0, 0, 36, 12, 16, 50}, 60}});
    seeds["dithered"] =
        effects(0, 0, 0,
                {{2, 1, 4, 1, {0, 0, 0, 0, 0, 0, 35, 11}, 77},
                 {2, 3, 3, 5, {0, 0, 1, 1, 0, 0, 30, 10}, 200},
                 {kMaskFade, 1, 1, 4, {0, 0, 0, 0, 0, 0, 0, 0, 30, 9}, 0, 30, {0}}});
    seeds["filters"] = effects(1, 1, 1,
                               {{5, 3, 5, 0, {0, 0, 0, 0, 37, 12}},
                                {6, 3, 5, 0, {1, 1, 0, 0, 30, 9}, 160},
                                {7, 3, 5, 0, {36, 0, -20, 12, 0, 0, 20, 6}},
                                {8, 3, 5, 0, {0, 0, 0, 0, 37, 12, 4, 3}},
                                {9, 3, 5, 6, {0, 0, 0, 0, 0, 0, 20, 6, 24}},
                                {kSubpixelCopy,
                                 3,
                                 5,
                                 0,
                                 {0, 0, 30, 9},
                                 128,
                                 0,
                                 {smallReal(0.5), smallReal(0.25), smallReal(2.2)}}});
    constexpr int kMin = -2147483647 - 1;
    seeds["extremes"] =
        effects(2, 0, 1,
                {{0, 3, 0, 0, {kMin, -1, kMin + 5, -1, 0, -5, 50}},
                 {7, 3, 5, 0, {kMin, kMin, kMin, -7, 5, 5, kMin, -3}},
                 {4, 3, 5, 3, {0, 0, 0, 0, 0, 0, kMin, kMin, kMin, 1}, kMin},
                 {kSubpixelCopy,
                  3,
                  5,
                  0,
                  {0, 0, 30, 9},
                  128,
                  0,
                  {floatBits(__builtin_nanf("")), floatBits(-__builtin_inff()), 0x80000000u}}});
}

}  // namespace korvex::fuzz_seeds
