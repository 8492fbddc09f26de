#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(CommandLine, GameFolderDiscProbeAndOptions) {
    // The disc probe may be joined to -cd or follow as the next token. The unknown -x is passed
    // over without an error, unlike an unknown option with two dashes.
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

TEST(CommandLine, RandomInputTakesASeedOf64Bits) {
    EXPECT_FALSE(parseCommandLine({}).randomInput);
    EXPECT_EQ(parseCommandLine({"--random-input", "0"}).randomInput, 0u);
    EXPECT_EQ(parseCommandLine({"--random-input", "18446744073709551615", "game"}).randomInput,
              18446744073709551615u);
}

TEST(CommandLine, ScreenshotOptions) {
    // File names after an option belong to it, so "end.png" and "frames" do not become the game
    // folder.
    CommandLine line = parseCommandLine(
        {"--final-screenshot", "end.png", "--dump-frames", "frames", "--show-frame-rate", "game"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.finalScreenshot, "end.png");
    EXPECT_EQ(line.dumpFrames, "frames");
    EXPECT_TRUE(line.showFrameRate);
    EXPECT_EQ(line.gameFolder, "game");
    EXPECT_TRUE(parseCommandLine({}).finalScreenshot.empty());
}

TEST(CommandLine, QuotesGroupTheGamesTokens) {
    // A launcher's whole command line in one argument: a quoted folder with
    // a blank, then -cd joined to its file.
    CommandLine line = parseCommandLine({"\"C:/My Games/Halvoran\" -cdsave\\x.txt"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.gameFolder, "C:/My Games/Halvoran");
    EXPECT_EQ(line.discProbe, "save\\x.txt");
    // Quotes may stand inside a token; an argument without one stays whole.
    EXPECT_EQ(parseCommandLine({"a\"b c\"d"}).gameFolder, "ab cd");
    EXPECT_EQ(parseCommandLine({"my game"}).gameFolder, "my game");
    // A token is at most 259 bytes.
    EXPECT_EQ(parseCommandLine({std::string(300, 'g')}).gameFolder, std::string(259, 'g'));
}

TEST(CommandLine, DiscAndRegistration) {
    CommandLine line = parseCommandLine({"--disc", "/media/cd", "game"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.discRoot, std::filesystem::path("/media/cd"));
    EXPECT_FALSE(parseCommandLine({}).discRoot);

    line = parseCommandLine({"--register", "game", "--inst-mode", "1"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.registerFolder, std::filesystem::path("game"));
    EXPECT_EQ(line.instMode, 1);
    EXPECT_EQ(parseCommandLine({"--register", "g"}).instMode, 3);
    EXPECT_TRUE(parseCommandLine({"--unregister"}).unregister);
}

TEST(CommandLine, MenuCommandsInOrder) {
    CommandLine line = parseCommandLine({"--menu", "40004,40027", "--menu", "40002"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.menuCommands, (std::vector<std::int32_t>{40004, 40027, 40002}));
}

TEST(CommandLine, Errors) {
    for (auto args : std::vector<std::vector<std::string>>{{"--disc"},
                                                           {"--register"},
                                                           {"--register", "g", "--inst-mode", "12"},
                                                           {"--register", "g", "--inst-mode", "-1"},
                                                           {"--inst-mode", "2"},
                                                           {"--register", "g", "--unregister"},
                                                           {"--menu"},
                                                           {"--menu", "40004,"},
                                                           {"--menu", "x"},
                                                           {"--menu", "99999"},
                                                           {"--max-turns"},
                                                           {"--max-turns", "0"},
                                                           {"--max-turns", "x"},
                                                           {"--random-input"},
                                                           {"--random-input", "-1"},
                                                           {"--random-input", "7x"},
                                                           {"--random-input", "18446744073709551616"},
                                                           {"--bogus"},
                                                           {"--final-screenshot"},
                                                           {"--dump-frames", ""}}) {
        EXPECT_FALSE(parseCommandLine(args).error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace korvex
