#pragma once
// A fixture for tests of the real main window: a private Xvfb server, a game
// folder with the system font the screen loads, installed in the test's own
// registry file, and the runtime started against both. Skipped without Xvfb, xdotool or
// ImageMagick's import.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "shell/registry.h"
#include "shell/settings_file.h"
#include "support/settings_fixture.h"
#include "support/test_game.h"
#include "support/xvfb.h"

namespace korvex::testing {

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0) {
            GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
        }
        xvfb_ = std::make_unique<Xvfb>();
        ASSERT_TRUE(xvfb_->running());
        // The system font the screen loads; without it a box would wait.
        std::filesystem::create_directories(game_.root() / "parts");
        std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/demo/parts/sysfont.bmp",
                                   game_.root() / "parts" / "sysfont.bmp");
        // Installed, with the save folder the settings file is written to,
        // so that neither the start-up dialog nor a warning box waits.
        std::filesystem::create_directories(game_.root() / "save");
        ASSERT_TRUE(registerGame(*platform::makeRegistryFile(platform::userRegistryFile()),
                                 game_.root(), 3));
        useDisplay(true);
    }
    // The device the game presents with, on a 32-bit desktop, and its screen
    // in a window: the registry's DirectX values and a settings file that
    // chose the window.
    void useDisplay(bool accelerated) {
        auto registry = platform::makeRegistryFile(platform::userRegistryFile());
        ASSERT_TRUE(registry->writeValues(
            kRegistryKey, {{"DD_Mode", accelerated ? "1" : "0"}, {"DD_ColorDepth", "32"}}));
        OwnedSettings settings;
        settings.display.screenMode = kModeWindow;  // written as the next start's mode
        std::ofstream(game_.root() / "save" / "Halvoran.cfg", std::ios::binary)
            << formatSettingsFile(settings.view);
    }
    // The runtime with these options on the game folder.
    std::unique_ptr<Program> start(const std::vector<std::string>& options) {
        std::vector<std::string> args{std::string(KORVEX_BINARY_DIR) + "/korvex"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(game_.root().string());
        return std::make_unique<Program>(xvfb_->display(), args);
    }
    TempGame game_;
    std::unique_ptr<Xvfb> xvfb_;
};

}  // namespace korvex::testing
