// Small assembled scenes run headless to their end; the final screenshot is
// compared with a stored picture in tests/golden/ (support/golden.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/golden.h"
#include "support/png_image.h"
#include "support/test_game.h"

namespace korvex {
namespace {

// Frames 0..3 of every 32-bit scene: a dark blue background with a lighter
// line every 8 pixels; a red 16 x 16 square with a white corner (its
// orientation); a darker green 16 x 16 square with a yellow stripe; an 8 x 8
// checker of orange and cyan.
constexpr const char* kFrames = R"(
    call screen 64 48 32 8
    push $0
    call frame 64 48 32 2
    assign
    call fill $0 0 0 64 48 0x202040
    call fill $0 0 8 64 1 0x404080
    call fill $0 0 16 64 1 0x404080
    call fill $0 0 24 64 1 0x404080
    call fill $0 0 32 64 1 0x404080
    call fill $0 0 40 64 1 0x404080
    call fill $0 16 0 1 48 0x404080
    call fill $0 32 0 1 48 0x404080
    call fill $0 48 0 1 48 0x404080
    push $1
    call frame 16 16 32 2
    assign
    call fill $1 0 0 16 16 0xD02020
    call fill $1 0 0 4 4 0xFFFFFF
    push $2
    call frame 16 16 32 2
    assign
    call fill $2 0 0 16 16 0x308030
    call fill $2 0 6 16 3 0xF0F040
    push $3
    call frame 8 8 32 2
    assign
    call fill $3 0 0 8 8 0xF08020
    call fill $3 0 0 4 4 0x20C0F0
    call fill $3 4 4 4 4 0x20C0F0
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
    push $11
    call spget
    assign
    push $12
    call spget
    assign
    push $13
    call spget
    assign
    push $14
    call spget
    assign
    call spsource $11 $1 0 0 0 0
    call spsource $12 $2 0 0 0 0
    call spsource $13 $3 0 0 0 0
    call spsource $14 $1 0 0 0 0
)";

constexpr const char* kEnd = R"(
    push $9
    call waitframe
    assign
    call end
)";

struct Scene {
    const char* name;
    const char* body;
};

const Scene kScenes[] = {
    // C and D share priority 20: D, shown later, is drawn over C.
    {"priorities", R"(
    call spput $11 0 8 8 0 0 30 0.0
    call spput $12 0 14 14 0 0 10 0.0
    call spput $13 0 20 10 16 16 20 0.0
    call spput $14 0 30 20 0 0 20 0.0
)"},
    // Flag 1 wraps both coordinates: the square at x = -6 shows its left part
    // at the right edge; flags 3 at the bottom right corner reach all four.
    {"wrap", R"(
    call spput $11 1 -6 4 0 0 10 0.0
    call spput $12 3 56 40 0 0 20 0.0
)"},
    {"scaling", R"(
    call spput $13 0 4 4 24 16 10 0.0
    call spput $11 0 40 8 8 8 20 0.0
    call spput $14 0 20 30 32 8 30 0.0
)"},
    {"rotation", R"(
    call spput $11 0 6 6 16 16 10 0.5
    call spput $12 0 36 14 24 24 20 -1.2
    call spput $13 0 20 30 16 16 30 3.14159
)"},
    // Pair 0 moves everything, pair 1 the sprite with flag 0x10, pair 2 the
    // one with 0x20.
    {"layer_offsets", R"(
    call layeroffset 0 2 2
    call layeroffset 1 5 3
    call layeroffset 2 -4 6
    call spput $11 0x10 10 10 0 0 10 0.0
    call spput $12 0x20 30 10 0 0 20 0.0
    call spput $13 0 20 30 0 0 30 0.0
)"},
    // Without time terms the ripple is sin(row x 0.4) x 3 for rows 8..39.
    {"wave", R"(
    call spwave 3 8 40 0.0 0.0 0.4
    call spput $13 0 24 20 0 0 10 0.0
)"},
};

// An 8-bit screen over a grey ramp: a base of grey 12 and one of grey 3,
// under a square of translucent colour 31, three quarters of its frame's
// black palette colour; the blend finds the nearest ramp entries.
constexpr const char* kTranslucent8 = R"(
    call screen 64 48 8 4
    push $0
    push 1
    assign
ramp:
    push $1
    push $0
    push 16
    mul
    assign
    call palset $0 $1 $1 $1 0 0
    push $0
    inc
    push @ramp
    push $0
    push 16
    lt
    call nifgoto
    call palset 20 255 40 40 0 0
    push $2
    call frame 64 48 8 2
    assign
    call fill $2 0 0 64 48 12
    call fill $2 0 24 64 24 3
    call fill $2 40 0 24 48 20
    push $3
    call frame 24 24 8 2
    assign
    call fill $3 0 0 24 24 31
    call fill $3 8 8 8 8 0
    push $10
    call spget
    assign
    push $11
    call spget
    assign
    call spsource $10 $2 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
    call spsource $11 $3 0 0 0 0
    call spput $11 4 20 12 0 0 10 0.0
)";

class GoldenScene : public ::testing::TestWithParam<Scene> {};

TEST_P(GoldenScene, MatchesItsStoredPicture) {
    const Scene& scene = GetParam();
    std::optional<platform::RgbImage> shot =
        testing::runGoldenScene(std::string(kFrames) + scene.body + kEnd);
    ASSERT_TRUE(shot);
    testing::compareWithGolden(scene.name, *shot);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenScene, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GoldenScenes, EightBitTranslucency) {
    std::optional<platform::RgbImage> shot =
        testing::runGoldenScene(std::string(kTranslucent8) + kEnd);
    ASSERT_TRUE(shot);
    // Grey 192 (entry 12) under 6/8 black: 48, entry 3; grey 48 (entry 3): 12, entry 1.
    EXPECT_EQ(shot->at(22, 14), 0x303030u);
    EXPECT_EQ(shot->at(22, 30), 0x101010u);
    EXPECT_EQ(shot->at(2, 2), 0xC0C0C0u);    // outside the sprite
    EXPECT_EQ(shot->at(30, 20), 0xC0C0C0u);  // the hole of index 0
    testing::compareWithGolden("translucent8", *shot);
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// The numbered frames written by --dump-frames, in frame-counter order.
std::vector<std::filesystem::path> dumpedFrames(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Runs `korvex --headless --dump-frames` on the scene; the pixel at (x, y)
// of every dumped frame.
std::vector<std::uint32_t> fadeThroughFrames(const std::string& source, std::int32_t x,
                                             std::int32_t y) {
    testing::TempGame game;
    game.writeScript("autoexec", source);
    std::filesystem::create_directories(game.root() / "parts");
    std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/demo/parts/sysfont.bmp",
                               game.root() / "parts" / "sysfont.bmp");
    std::filesystem::path frames = game.root() / "frames";
    testing::TestRuntime test(game.root());  // the plain-memory device: 8-bit screens stay 8-bit
    RunOptions options;
    options.dumpFrames = frames;
    EXPECT_EQ(test.runtime().run(options), kExitNormal);
    std::vector<std::uint32_t> values;
    std::int32_t previousNumber = -1;
    for (const auto& file : dumpedFrames(frames)) {
        std::string name = file.filename().string();
        EXPECT_EQ(name.substr(0, 6), "frame-");
        std::int32_t number = std::stoi(name.substr(6, 5));
        EXPECT_GT(number, previousNumber);
        previousNumber = number;
        std::optional<platform::RgbImage> image = testing::readPngFile(file);
        if (!image) {
            ADD_FAILURE() << "unreadable " << file;
            continue;
        }
        values.push_back(image->at(x, y));
    }
    return values;
}

// Frames until the fade is over, then a few more.
constexpr const char* kFadeLoop = R"(
    push $5
    push 0
    assign
loop:
    push $9
    call waitframe
    assign
    push $5
    inc
    push @loop
    push $5
    push 40
    lt
    call nifgoto
    call end
)";

TEST(FadesOverTime, BrightnessFadeDarkensEveryPresentUntilBlack) {
    std::string source = R"(
    call screen 32 24 32 2
    push $0
    call frame 32 24 32 2
    assign
    call fill $0 0 0 32 24 0xC0C0C0
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
    call 0x305 0 300
)" + std::string(kFadeLoop);
    std::vector<std::uint32_t> values = fadeThroughFrames(source, 5, 5);
    ASSERT_GE(values.size(), 10u);
    // Channels of 0xC0 at level L are 0xC0 + L - 256: from 0xC0 down to 0.
    EXPECT_GE(values.front() & 0xFF, 0xB0u);
    EXPECT_EQ(values.back(), 0u);
    int between = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_LE(values[i] & 0xFF, values[i - 1] & 0xFF);
        EXPECT_EQ(values[i] & 0xFF, values[i] >> 16);  // all three channels alike
        between += (values[i] & 0xFF) > 0 && (values[i] & 0xFF) < 0xB0;
    }
    EXPECT_GE(between, 3);
}

TEST(FadesOverTime, PaletteFadeBrightensAnEightBitScreenToItsTarget) {
    std::string source = R"(
    call screen 32 24 8 2
    call palset 7 0 0 40 0 0
    call palset 7 200 100 240 0 300
    push $0
    call frame 32 24 8 2
    assign
    call fill $0 0 0 32 24 7
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
)" + std::string(kFadeLoop);
    std::vector<std::uint32_t> values = fadeThroughFrames(source, 3, 3);
    ASSERT_GE(values.size(), 10u);
    EXPECT_LE(values.front() >> 16, 0x20u);
    EXPECT_EQ(values.back(), 0xC864F0u);
    int between = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_GE(values[i] >> 16, values[i - 1] >> 16);
        between += (values[i] >> 16) > 0x20 && (values[i] >> 16) < 200;
    }
    EXPECT_GE(between, 3);
}

TEST(GoldenScenes, StatisticsOverlayWritesItsLabelsWithTheSystemFont) {
    testing::TempGame game;
    std::string source = std::string(kFrames) + kEnd;
    source.replace(source.find("screen 64 48"), 12, "screen 320 64");
    game.writeScript("autoexec", source);
    std::filesystem::create_directories(game.root() / "parts");
    std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/demo/parts/sysfont.bmp",
                               game.root() / "parts" / "sysfont.bmp");
    testing::TestRuntime test(game.root());
    test.runtime().display().state.showFrameRate = true;
    ASSERT_EQ(test.run(10000), kExitNormal);
    const platform::RgbImage& shown = test.runtime().shownPicture();
    ASSERT_EQ(shown.width, 320);
    // "FPS  : " at (64, 0), "Spr. : " at (64, 12) and "Pow. : " at (64, 24):
    // the labels, whatever the numbers, as a 56 x 36 crop.
    platform::RgbImage labels;
    labels.width = 56;
    labels.height = 36;
    for (std::int32_t y = 0; y < 36; ++y) {
        for (std::int32_t x = 0; x < 56; ++x)
            labels.pixels.push_back(shown.at(64 + x, y));
    }
    testing::compareWithGolden("overlay_labels", labels);
    // Something was written on the fourth line, right of x = 112.
    bool written = false;
    for (std::int32_t x = 112; x < 320; ++x)
        written |= shown.at(x, 42) == 0xFFFFFFu;
    EXPECT_TRUE(written);
}

}  // namespace
}  // namespace korvex
