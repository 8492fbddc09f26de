// Every transition and filter drawn into the base frame of a small screen,
// compared with its stored picture in tests/golden/ (each looked at when it
// was written). Two pictures, a day and a night scene, are mixed or filtered;
// a mask wipes diagonally and a map ripples sideways.
#include <gtest/gtest.h>

#include <string>

#include "shell/runtime.h"
#include "support/golden.h"

namespace korvex {
namespace {

// $0 the base frame (shown), $1 the day picture, $2 the night picture, $3
// an 8-bit mask in bands of rising weights, $4 an 8-bit displacement map,
// $5 a 32-bit picture with an alpha channel. `DEPTH` is replaced.
constexpr const char* kPictures = R"(
    call screen 96 64 DEPTH 4
    push $0
    call frame 96 64 DEPTH 1
    assign
    call fill $0 0 0 96 64 0x404040
    push $1
    call frame 96 64 DEPTH 1
    assign
    call fill $1 0 0 96 40 0x3870D0
    call fill $1 0 12 96 6 0x5890E0
    call fill $1 0 40 96 24 0x40A040
    call fill $1 0 52 96 3 0x60C060
    call fill $1 62 6 16 16 0xF8E048
    call fill $1 12 28 20 16 0xC04030
    call fill $1 16 32 4 4 0xFFFFFF
    push $2
    call frame 96 64 DEPTH 1
    assign
    call fill $2 0 0 96 44 0x101838
    call fill $2 0 44 96 20 0x182810
    call fill $2 18 8 12 12 0xE0E0F0
    call fill $2 50 24 30 20 0x503020
    call fill $2 56 30 6 6 0xF0C040
    call fill $2 70 30 6 6 0x0000FF
    push $3
    call frame 96 64 8 1
    assign
    call fill $3 0 0 96 64 0
    call fill $3 12 0 84 64 36
    call fill $3 24 0 72 64 72
    call fill $3 36 0 60 64 108
    call fill $3 48 0 48 64 144
    call fill $3 60 0 36 64 180
    call fill $3 72 0 24 64 216
    call fill $3 84 0 12 64 252
    call fill $3 0 48 96 16 128
    push $4
    call frame 96 64 8 1
    assign
    call fill $4 0 0 96 64 0x88
    call fill $4 0 8 96 8 0x8B
    call fill $4 0 24 96 8 0x85
    call fill $4 0 40 96 8 0x8C
    call fill $4 0 56 96 8 0x84
    call fill $4 40 0 16 64 0
    push $5
    call frame 40 24 32 2
    assign
    call fill $5 0 0 40 24 0x00000000
    call fill $5 0 0 40 8 0xFFFF4040
    call fill $5 0 8 40 8 0x8040FF40
    call fill $5 0 16 40 8 0x404040FF
    call fill $5 10 0 4 24 0x00FFFFFF
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
)";

constexpr const char* kEnd = R"(
    push $9
    call waitframe
    assign
    call end
)";

struct Scene {
    const char* name;
    std::int32_t depth;
    std::int32_t translucencyMode;
    const char* body;
};

const Scene kScenes[] = {
    {"dissolvefill", 32, 2,
     "call dissolvefill $1 0 0 96 64 0x000000 0 100\n"
     "call copy $1 0 0 $0 0 0 96 64\n"},
    // The night picture's blue window is not copied.
    {"dissolvecopy", 32, 2,
     "call copy $1 0 0 $0 0 0 96 64\n"
     "call dissolvecopy $2 0 0 $0 0 0 96 64 0 150\n"},
    {"crossfade", 32, 2, "call crossfade $1 0 0 $2 0 0 $0 0 0 96 64 96\n"},
    {"crossfade_dithered", 32, 0, "call crossfade $1 0 0 $2 0 0 $0 0 0 96 64 96\n"},
    {"maskfade", 32, 2, "call maskfade $1 0 0 $2 0 0 $3 0 0 $0 0 0 96 64 -60 0\n"},
    {"ripple", 32, 2, "call ripple $1 0 0 $2 0 0 $0 0 0 96 64 12 20 300\n"},
    // Each strip a third of the height: crossfade, mask fade and ripple.
    {"transitions16", 16, 2,
     "call crossfade $1 0 0 $2 0 0 $0 0 0 96 21 128\n"
     "call maskfade $1 0 21 $2 0 21 $3 0 21 $0 0 21 96 21 -40 0\n"
     "call ripple $1 0 42 $2 0 42 $0 0 42 96 22 8 30 50\n"},
    {"maskfade16_dithered", 16, 1, "call maskfade $1 0 0 $2 0 0 $3 0 0 $0 0 0 96 64 -60 0\n"},
    {"blur", 32, 2, "call blur $1 0 0 $0 0 0 96 64\n"},
    {"alphacopy", 32, 2,
     "call copy $2 0 0 $0 0 0 96 64\n"
     "call alphacopy $5 0 0 $0 8 8 40 24 256\n"
     "call alphacopy $5 0 0 $0 50 36 40 24 128\n"},
    // Half size, mirrored, and upside down.
    {"stretch", 32, 2,
     "call stretch $1 0 0 96 64 $0 0 0 48 32\n"
     "call stretch $1 0 0 96 64 $0 95 0 -48 32\n"
     "call stretch $1 0 0 96 64 $0 0 63 48 -32\n"},
    // Kinds 0 to 3, one quadrant each.
    {"mosaic", 32, 2,
     "call mosaic $1 0 0 $0 0 0 48 32 6 0\n"
     "call mosaic $1 48 0 $0 48 0 48 32 6 1\n"
     "call mosaic $1 0 32 $0 0 32 48 32 6 2\n"
     "call mosaic $1 48 32 $0 48 32 48 32 6 3\n"},
    {"displace", 32, 2, "call displace $1 0 0 $4 0 0 $0 0 0 96 64 40\n"},
    // Half a pixel across and a quarter down: plain bilinear on the left,
    // in linear light on the right.
    {"subpixelcopy", 32, 2,
     "call subpixelcopy $1 0.5 0.25 $0 0 0 48 64 1.0\n"
     "call subpixelcopy $1 48.5 0.25 $0 48 0 48 64 2.2\n"},
};

class EffectGolden : public ::testing::TestWithParam<Scene> {};

TEST_P(EffectGolden, MatchesItsStoredPicture) {
    const Scene& scene = GetParam();
    std::string source = std::string(kPictures) + scene.body + kEnd;
    for (std::size_t at; (at = source.find("DEPTH")) != std::string::npos;)
        source.replace(at, 5, std::to_string(scene.depth));
    auto shot = testing::runGoldenScene(
        source, [&](Runtime& r) { r.graphics().translucencyMode = scene.translucencyMode; });
    ASSERT_TRUE(shot);
    testing::compareWithGolden(std::string("effect_") + scene.name, *shot);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectGolden, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex
