/*
 * Runs a script scene headless in a temporary game folder and hands back its last screen, then
 * checks such a picture pixel by pixel against a stored one. The scene runner returns the picture
 * read back from the screenshot file, and the comparison takes it as its input.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/png_file.h"
#include "support/png_image.h"
#include "support/test_game.h"

namespace korvex::testing {
namespace {

std::filesystem::path goldenPath(const std::string& name) {
    return std::filesystem::path(KORVEX_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
}

}  // namespace

std::optional<platform::RgbImage> runGoldenScene(const std::string& source,
                                                 const std::function<void(Runtime&)>& prepare) {
    TempGame game;
    game.writeScript("autoexec", source);
    std::filesystem::create_directories(game.root() / "parts");
    std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/demo/parts/sysfont.bmp",
                               game.root() / "parts" / "sysfont.bmp");
    TestRuntime test(game.root());
    if (prepare) prepare(test.runtime());
    RunOptions options;
    options.maxTurns = 10000;
    options.finalScreenshot = game.root() / "final.png";
    // A wrong exit code does not stop the function, so the boxes that may explain it are still
    // reported below.
    EXPECT_EQ(test.runtime().run(options), kExitNormal);
    for (const std::string& line : test.lines()) {
        if (line.rfind("box", 0) == 0) ADD_FAILURE() << line;
    }
    return readPngFile(options.finalScreenshot);
}

void compareWithGolden(const std::string& name, const platform::RgbImage& shot) {
    std::filesystem::path golden = goldenPath(name);
    const char* update = std::getenv("KORVEX_UPDATE_GOLDEN");
    // Only the exact value 1 forces a rewrite; with any other value an existing picture is
    // compared.
    if ((update && std::string(update) == "1") || !std::filesystem::exists(golden)) {
        std::string error;
        ASSERT_TRUE(platform::writePng(golden, shot, error)) << error;
        FAIL() << "wrote " << golden << ": look at it, then run again";
    }
    std::optional<platform::RgbImage> expected = readPngFile(golden);
    ASSERT_TRUE(expected) << golden;
    // Sizes must match first, because the loop reads both pictures at the same coordinates.
    ASSERT_EQ(shot.width, expected->width);
    ASSERT_EQ(shot.height, expected->height);
    int differences = 0;
    for (std::int32_t y = 0; y < shot.height; ++y) {
        for (std::int32_t x = 0; x < shot.width; ++x) {
            // The counter moves only on differing pixels and goes on past the limit: with 8 of
            // them, 5 are printed and the final check reports 8.
            if (shot.at(x, y) != expected->at(x, y) && differences++ < 5) {
                ADD_FAILURE() << name << " differs at " << x << "," << y << ": " << std::hex
                              << shot.at(x, y) << " instead of " << expected->at(x, y);
            }
        }
    }
    EXPECT_EQ(differences, 0) << name;
}

}  // namespace korvex::testing
