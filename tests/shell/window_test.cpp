// The real main window under a private Xvfb server: its size and caption,
// what it shows, repainting, closing, message boxes. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/png_image.h"
#include "support/real_window.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using testing::Program;
using testing::TempGame;
using testing::Xvfb;

// A 320 x 240 screen: blue with a red 16 x 16 square at the top left. The
// caption is "Halvoran" until the script names it after about a second.
constexpr const char* kScene = R"(
    call screen 320 240 32 4
    push $0
    call frame 320 240 32 2
    assign
    call fill $0 0 0 320 240 0x3366CC
    call fill $0 0 0 16 16 0xFF0000
    push $1
    call spget
    assign
    call spsource $1 $0 0 0 0 0
    call spput $1 0 0 0 0 0 0 0.0
    call wait 1200
    call title "Window test"
loop:
    push $9
    call waitframe
    assign
    push @loop
    call goto
)";

class RealWindow : public testing::RealWindowTest {};

TEST_F(RealWindow, ShowsTheScreenAtItsSizeWithItsCaptionAndClosesAfterAsking) {
    game_.writeScript("autoexec", kScene);
    std::filesystem::path shot = game_.root() / "final.png";
    auto korvex = start({"--final-screenshot", shot.string()});
    ASSERT_NE(xvfb_->findWindow("^Halvoran$"), 0u);
    unsigned long window = xvfb_->findWindow("^Window test$");
    ASSERT_NE(window, 0u);
    platform::PixelRect r = xvfb_->geometry(window);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 240);
    EXPECT_EQ(r.x, (1024 - 320) / 2);  // centred on the 1024 x 768 display
    EXPECT_EQ(r.y, (768 - 240) / 2);
    std::optional<platform::RgbImage> screen = xvfb_->screenshot();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->at(r.x + 8, r.y + 8), 0xFF0000u);
    EXPECT_EQ(screen->at(r.x + 200, r.y + 120), 0x3366CCu);
    EXPECT_EQ(screen->at(r.x - 2, r.y + 120), 0u);  // outside the window

    // Closing asks first: Escape is the box's Cancel, and the game goes on;
    // Enter is OK, and the game ends.
    ASSERT_TRUE(xvfb_->closeWindow(window));
    unsigned long question = xvfb_->findWindow("^Halvoran for Win32$");
    ASSERT_NE(question, 0u);
    xvfb_->run("xdotool key --window " + std::to_string(question) + " Escape");
    EXPECT_EQ(korvex->wait(1s), std::nullopt);
    ASSERT_TRUE(xvfb_->closeWindow(window));
    question = xvfb_->findWindow("^Halvoran for Win32$");
    ASSERT_NE(question, 0u);
    xvfb_->run("xdotool key --window " + std::to_string(question) + " Return");
    EXPECT_EQ(korvex->wait(10s), std::optional<int>(0));
    std::optional<platform::RgbImage> final = testing::readPngFile(shot);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->width, 320);
    EXPECT_EQ(final->at(8, 8), 0xFF0000u);
    EXPECT_EQ(final->at(319, 239), 0x3366CCu);
}

TEST_F(RealWindow, RepaintsWhatItShowedWhenExposed) {
    // Once the script sleeps nothing is presented any more: only the
    // repaint can bring the picture back after the window was unmapped.
    std::string scene = kScene;
    scene.replace(scene.find("loop:"), std::string::npos, "    call wait 100000\n    call end\n");
    game_.writeScript("autoexec", scene);
    auto korvex = start({});
    unsigned long window = xvfb_->findWindow("^Window test$");
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(300ms);
    xvfb_->run("xdotool windowunmap --sync " + std::to_string(window));
    xvfb_->run("xdotool windowmap --sync " + std::to_string(window));
    std::this_thread::sleep_for(500ms);
    platform::PixelRect r = xvfb_->geometry(window);
    std::optional<platform::RgbImage> screen = xvfb_->screenshot();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->at(r.x + 8, r.y + 8), 0xFF0000u);
    EXPECT_EQ(screen->at(r.x + 300, r.y + 200), 0x3366CCu);
}

TEST_F(RealWindow, MessageBoxesAreWindowsAnsweredWithEnter) {
    // A sprite that is not in use: a runtime error box; the task then ends.
    game_.writeScript("autoexec", "call screen 64 48 32 2\ncall spreset 1\ncall wait 100000\n");
    auto korvex = start({});
    unsigned long box = xvfb_->findWindow("^spreset in");
    ASSERT_NE(box, 0u);
    xvfb_->run("xdotool key --window " + std::to_string(box) + " Return");
    // The box is gone and the game, its root task ended, too.
    EXPECT_EQ(korvex->wait(10s), std::optional<int>(0));
}

TEST(NoDisplay, ExitsWithOneClearLine) {
    TempGame game;
    game.writeScript("autoexec", "call end\n");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                          std::string(KORVEX_BINARY_DIR) + "/korvex '" + game.root().string() +
                          "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(out,
              "korvex: cannot open a window (no display: neither DISPLAY nor WAYLAND_DISPLAY is "
              "set); run with --headless to play without one\n");
}

}  // namespace
}  // namespace korvex
