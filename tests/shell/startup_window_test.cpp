// Start-up with a real display under a private Xvfb server: the start-up
// settings dialog, and a second copy bringing the first one's window to the
// front. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/game_folder.h"
#include "platform/registry.h"
#include "shell/registry.h"
#include "support/png_image.h"
#include "support/real_window.h"
#include "support/test_game.h"
#include "support/xvfb.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using testing::Program;
using testing::TempGame;
using testing::Xvfb;

// Shows a 320 x 240 screen, names itself, and waits.
constexpr const char* kGame = R"(
    call screen 320 240 32 4
    call title "playing"
again:
    call wait 1000
    call goto @again
)";

class StartupWindow : public testing::RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        // A skip or a fatal failure in the base class returns only from its own SetUp, so it has
        // to be checked here before the rest goes on.
        if (IsSkipped() || HasFatalFailure()) return;
        game_.writeScript("autoexec", kGame);
        // Without a key the settings dialog opens. Removing both files also lets nothingWritten()
        // prove that the run did not create them.
        std::filesystem::remove(platform::userRegistryFile());  // not installed
        std::filesystem::remove(game_.root() / "save" / "Halvoran.cfg");
    }
    std::unique_ptr<Program> start() {
        return std::make_unique<Program>(
            xvfb_->display(), std::vector<std::string>{std::string(KORVEX_BINARY_DIR) + "/korvex",
                                                       game_.root().string()});
    }
    unsigned long dialog() {
        unsigned long window = xvfb_->findWindow("^ゲームの設定$");
        EXPECT_NE(window, 0u);
        EXPECT_TRUE(xvfb_->waitViewable(window));
        // Viewable means only that the window is mapped; the pause leaves the program time to draw
        // it and to take keys before the test goes on.
        std::this_thread::sleep_for(300ms);
        return window;
    }
    bool nothingWritten() {
        return !std::filesystem::exists(game_.root() / "save" / "Halvoran.cfg") &&
               !std::filesystem::exists(platform::userRegistryFile());
    }
};

TEST_F(StartupWindow, WithoutARegistryKeyTheDialogComesFirstAndEnterStartsTheGame) {
    auto korvex = start();
    unsigned long window = dialog();
    platform::PixelRect area = xvfb_->geometry(window);
    std::optional<platform::RgbImage> screen = xvfb_->screenshot();
    ASSERT_TRUE(screen);
    // Set this variable to a file name to keep a picture of the dialog; the checks do not depend
    // on it.
    if (const char* keep = std::getenv("KORVEX_KEEP_SCREENSHOT")) {
        xvfb_->run(std::string("import -window root ") + keep);
    }
    EXPECT_GT(area.width, 300);
    // Centred on the 1024 x 768 screen with whole-number division: a dialog 401 wide would have to
    // start at 311.
    EXPECT_EQ(area.x, (1024 - area.width) / 2);
    EXPECT_EQ(area.y, (768 - area.height) / 2);
    // Enter presses the default button, which starts the game.
    xvfb_->run("xdotool key --window " + std::to_string(window) + " Return");
    unsigned long main = xvfb_->findWindow("^playing$");
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(xvfb_->waitViewable(main));
    ASSERT_TRUE(xvfb_->closeWindow(main));
    // Closing the game's window does not end it at once: a question comes first, and Enter answers
    // it so that the program ends with 0.
    unsigned long question = xvfb_->findWindow("^Halvoran for Win32$");
    ASSERT_NE(question, 0u);
    xvfb_->run("xdotool key --window " + std::to_string(question) + " Return");
    EXPECT_EQ(korvex->wait(30s), std::optional<int>(0));
    EXPECT_TRUE(nothingWritten());  // still no key: nothing is saved
}

TEST_F(StartupWindow, ComingBackLaterEndsWithZeroAndWritesNothing) {
    // Each way of leaving gets a program of its own, since the first one has ended. The click's
    // height is counted up from the bottom edge, so it meets the last row whatever the height of
    // the dialog.
    for (const char* how : {"click", "Escape"}) {
        auto korvex = start();
        unsigned long window = dialog();
        platform::PixelRect area = xvfb_->geometry(window);
        std::string id = std::to_string(window);
        if (std::string(how) == "click") {
            // The second button of the last row: right of the 120-pixel first one.
            xvfb_->run("xdotool mousemove --window " + id + " 200 " +
                       std::to_string(area.height - 19) + " click 1");
        } else {
            xvfb_->run("xdotool key --window " + id + " Escape");
        }
        EXPECT_EQ(korvex->wait(30s), std::optional<int>(0)) << how;
        EXPECT_TRUE(nothingWritten()) << how;
    }
}

TEST_F(StartupWindow, ASecondCopyBringsTheFirstOneToTheFront) {
    // With mode 3 registered, neither the dialog nor the disc question stands before the game's
    // window.
    ASSERT_TRUE(
        registerGame(*platform::makeRegistryFile(platform::userRegistryFile()), game_.root(), 3));
    auto first = start();
    unsigned long main = xvfb_->findWindow("^playing$");
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(xvfb_->waitViewable(main));
    testing::CoveringWindow cover(xvfb_->display());  // another program's window over it
    // Must hold before the second copy starts, or finding the window on top later would prove
    // nothing.
    ASSERT_TRUE(xvfb_->isAbove(cover.id(), main));

    Program second(xvfb_->display(),
                   {std::string(KORVEX_BINARY_DIR) + "/korvex", game_.root().string()});
    EXPECT_EQ(second.wait(30s), std::optional<int>(1));
    bool raised = false;
    // The window may come to the front only after the second copy has ended, so this looks again
    // every 50 ms for about 5 seconds and stops as soon as it is on top.
    for (int tries = 0; tries < 100 && !raised; ++tries) {
        std::this_thread::sleep_for(50ms);
        raised = xvfb_->isAbove(main, cover.id());
    }
    EXPECT_TRUE(raised);
}

}  // namespace
}  // namespace korvex
