// The real main window when the desktop's mode changes while the game runs:
// in a window it is centred on the new desktop, or goes to full screen when
// the desktop became too small for it; in full screen it covers the new
// display with the picture letterboxed again; on a bare X server and under a
// window manager, with either device. Skipped without Xvfb, Xephyr and
// xrandr (and openbox and wmctrl for the window manager).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/menu.h"
#include "support/real_window.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using platform::kMenuBarHeight;
using platform::PixelRect;

// A 320 x 240 screen: blue with a red 16 x 16 square at the top left.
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
    call title "Desktop test"
loop:
    push $9
    call waitframe
    assign
    push @loop
    call goto
)";

constexpr std::uint32_t kBlue = 0x3366CC, kRed = 0xFF0000;

// The device, and whether a window manager runs (it decorates the window and
// makes it full screen itself).
struct Desktop {
    bool accelerated;
    bool windowManager;
};

class DesktopChange : public testing::RealWindowTest,
                      public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (IsSkipped()) return;
        if (!testing::haveResizableDesktop()) GTEST_SKIP() << "Xephyr or xrandr is not installed";
        if (GetParam().windowManager &&
            std::system("command -v openbox >/dev/null && command -v wmctrl >/dev/null") != 0) {
            GTEST_SKIP() << "openbox or wmctrl is not installed";
        }
        xvfb_ = std::make_unique<testing::Xvfb>(testing::Xvfb::Resizable{});
        ASSERT_TRUE(xvfb_->running());
        useDisplay(GetParam().accelerated);
    }
    // Starts the scene (after the window manager, as a desktop has it) and
    // waits for its caption.
    void startScene() {
        if (GetParam().windowManager) {
            xvfb_->run("openbox >/dev/null 2>&1 &");
            for (int tries = 0; tries < 50 && xvfb_->run("wmctrl -m").empty(); ++tries)
                std::this_thread::sleep_for(100ms);
        }
        game_.writeScript("autoexec", kScene);
        std::vector<std::string> args{std::string(KORVEX_BINARY_DIR) + "/korvex",
                                      game_.root().string()};
        korvex_ = std::make_unique<testing::Program>(xvfb_->display(), args, errors_);
        // By name at any depth: a window manager's frame holds the window.
        for (int tries = 0; tries < 100 && window_ == 0; ++tries) {
            std::string id = xvfb_->run("xdotool search --name '^Desktop test$'");
            if (!id.empty()) window_ = std::stoul(id);
            if (window_ == 0) std::this_thread::sleep_for(100ms);
        }
        ASSERT_NE(window_, 0u);
    }
    // The top left of the red square on the desktop: where the picture
    // starts (found in the picture itself, as a window manager's frame makes
    // the window's reported place unreliable).
    std::optional<PixelRect> redCorner() const {
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        for (std::int32_t y = 0; screen && y < screen->height; ++y) {
            for (std::int32_t x = 0; x < screen->width; ++x) {
                if (screen->at(x, y) == kRed) return PixelRect{x, y, 0, 0};
            }
        }
        return std::nullopt;
    }
    // Waits until the window has the size of `expected` and shows the
    // picture's top left at (pictureX, pictureY); false after five seconds.
    bool waitForPlace(PixelRect expected, std::int32_t pictureX, std::int32_t pictureY) const {
        std::string seen;
        for (int tries = 0; tries < 25; ++tries) {
            PixelRect r = xvfb_->geometry(window_);
            std::optional<PixelRect> corner = redCorner();
            if (r.width == expected.width && r.height == expected.height && corner &&
                corner->x == pictureX && corner->y == pictureY) {
                return true;
            }
            seen = std::to_string(r.width) + "x" + std::to_string(r.height) + ", picture at " +
                   (corner ? std::to_string(corner->x) + "," + std::to_string(corner->y)
                           : std::string("nowhere"));
            std::this_thread::sleep_for(200ms);
        }
        ADD_FAILURE() << "the window is " << seen << ", not " << expected.width << "x"
                      << expected.height << " with the picture at " << pictureX << "," << pictureY;
        return false;
    }
    // In window mode: the window's client area at `expected`, the picture
    // below the bar.
    bool waitForWindow(PixelRect expected) const {
        return waitForPlace(expected, expected.x, expected.y + kMenuBarHeight);
    }
    // Full screen: the window covers the display, the picture at (x, y).
    bool waitForFullScreen(std::int32_t width, std::int32_t height, std::int32_t x,
                           std::int32_t y) const {
        return waitForPlace({0, 0, width, height}, x, y);
    }
    // The desktop's pixel at (x, y) once it is `expected` (a busy machine
    // may repaint late), or as it still is after three seconds.
    std::uint32_t pixel(std::int32_t x, std::int32_t y, std::uint32_t expected) const {
        std::uint32_t seen = 0xDEADu;
        for (int tries = 0; tries < 15 && seen != expected; ++tries) {
            std::optional<platform::RgbImage> screen = xvfb_->screenshot();
            seen = screen && x < screen->width && y < screen->height ? screen->at(x, y) : 0xDEADu;
            if (seen != expected) std::this_thread::sleep_for(200ms);
        }
        return seen;
    }
    // The window centred on a desktop of this size, with its menu bar.
    static PixelRect centred(std::int32_t width, std::int32_t height) {
        std::int32_t h = 240 + kMenuBarHeight;
        return {(width - 320) / 2, (height - h) / 2, 320, h};
    }
    std::string errors() const {
        std::ifstream in(errors_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path errors_ = game_.root() / "stderr.txt";
    std::unique_ptr<testing::Program> korvex_;
    unsigned long window_ = 0;
};

TEST_P(DesktopChange, TheWindowFollowsTheDesktopInWindowAndFullScreen) {
    startScene();
    ASSERT_TRUE(waitForWindow(centred(1024, 768)));

    // A smaller desktop that still holds the window: centred on it again.
    ASSERT_TRUE(xvfb_->setDesktopSize(800, 600));
    PixelRect r = centred(800, 600);
    ASSERT_TRUE(waitForWindow(r));
    EXPECT_EQ(pixel(r.x + 200, r.y + kMenuBarHeight + 120, kBlue), kBlue);

    // One too small for the window with its bar: full screen, the screen at
    // its own size covering the display, the bar hidden.
    ASSERT_TRUE(xvfb_->setDesktopSize(320, 240));
    ASSERT_TRUE(waitForFullScreen(320, 240, 0, 0));
    EXPECT_EQ(pixel(200, 120, kBlue), kBlue);

    // Full screen stays full screen on a larger desktop and covers it, the
    // screen twice its size in the middle: (80, 60) to (720, 540).
    ASSERT_TRUE(xvfb_->setDesktopSize(800, 600));
    ASSERT_TRUE(waitForFullScreen(800, 600, 80, 60));
    EXPECT_EQ(pixel(80 + 2 * 16, 60 + 2 * 8, kBlue), kBlue);  // right of the square
    EXPECT_EQ(pixel(40, 300, 0u), 0u);                        // the border

    // Back in the window: centred on the desktop as it is now.
    xvfb_->run("xdotool mousemove --window " + std::to_string(window_) + " 200 150");
    xvfb_->run("xdotool key --window " + std::to_string(window_) + " alt+Return");
    ASSERT_TRUE(waitForWindow(r));

    // None of this is an error: no box was shown.
    EXPECT_EQ(errors().find("korvex:"), std::string::npos) << errors();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopChange,
                         ::testing::Values(Desktop{false, false}, Desktop{true, false},
                                           Desktop{false, true}, Desktop{true, true}),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.accelerated ? "Accelerated"
                                                                       : "Software") +
                                    (info.param.windowManager ? "WithWindowManager" : "");
                         });

}  // namespace
}  // namespace korvex
