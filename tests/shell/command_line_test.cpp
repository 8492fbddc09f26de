#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(CommandLine, GameFolderDiscProbeAndOptions) {
    CommandLine line = parseCommandLine(
        {"first", "--headless", "-cdsave\\disc.txt", "-x", "my game", "--max-turns", "50"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.gameFolder, "my game");     // the last plain token wins
    EXPECT_EQ(line.discProbe, "save\\disc.");  // cut to 10 characters
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.maxTurns, 50);

    EXPECT_EQ(parseCommandLine({"-cd", "b.txt"}).discProbe, "b.txt");
    EXPECT_EQ(parseCommandLine({}).gameFolder, ".");
    EXPECT_EQ(parseCommandLine({}).discProbe, "save\\b.txt");
}

TEST(CommandLine, ScreenshotOptions) {
    CommandLine line = parseCommandLine(
        {"--final-screenshot", "end.png", "--dump-frames", "frames", "--show-frame-rate", "game"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.finalScreenshot, "end.png");
    EXPECT_EQ(line.dumpFrames, "frames");
    EXPECT_TRUE(line.showFrameRate);
    EXPECT_EQ(line.gameFolder, "game");
    EXPECT_TRUE(parseCommandLine({}).finalScreenshot.empty());
}

TEST(CommandLine, MenuCommandsInOrder) {
    CommandLine line = parseCommandLine({"--menu", "40004,40027", "--menu", "40002"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.menuCommands, (std::vector<std::int32_t>{40004, 40027, 40002}));
}

TEST(CommandLine, Errors) {
    for (auto args : std::vector<std::vector<std::string>>{{"--menu"},
                                                           {"--menu", "40004,"},
                                                           {"--menu", "x"},
                                                           {"--menu", "99999"},
                                                           {"--max-turns"},
                                                           {"--max-turns", "0"},
                                                           {"--max-turns", "x"},
                                                           {"--bogus"},
                                                           {"--final-screenshot"},
                                                           {"--dump-frames", ""}}) {
        EXPECT_FALSE(parseCommandLine(args).error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace korvex
