// The real main window when the desktop's mode changes while the game runs:
// in a window it is centred on the new desktop, or goes to full screen when
// the desktop became too small for it; in full screen it covers the new
// display with the picture letterboxed again. Skipped without Xvfb, Xephyr
// and xrandr.
#include <gtest/gtest.h>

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

bool operator==(PixelRect a, PixelRect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string describe(PixelRect r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

class DesktopChange : public testing::RealWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (IsSkipped()) return;
        if (!testing::haveResizableDesktop()) GTEST_SKIP() << "Xephyr or xrandr is not installed";
        xvfb_ = std::make_unique<testing::Xvfb>(testing::Xvfb::Resizable{});
        ASSERT_TRUE(xvfb_->running());
        useDisplay(GetParam());
    }
    void startScene() {
        game_.writeScript("autoexec", kScene);
        std::vector<std::string> args{std::string(KORVEX_BINARY_DIR) + "/korvex",
                                      game_.root().string()};
        korvex_ = std::make_unique<testing::Program>(xvfb_->display(), args, errors_);
        window_ = xvfb_->findWindow("^Desktop test$");
        ASSERT_NE(window_, 0u);
    }
    // The window's place once it is `expected` (false when it does not get
    // there within five seconds).
    bool waitForPlace(PixelRect expected) const {
        for (int tries = 0; tries < 50; ++tries) {
            if (xvfb_->geometry(window_) == expected) return true;
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the window is at " << describe(xvfb_->geometry(window_)) << ", not "
                      << describe(expected);
        return false;
    }
    // The desktop's pixel at (x, y) once it is `expected` (a busy machine
    // may repaint late), or as it still is after three seconds.
    std::uint32_t pixel(std::int32_t x, std::int32_t y, std::uint32_t expected) const {
        std::uint32_t seen = 0xDEADu;
        for (int tries = 0; tries < 15 && seen != expected; ++tries) {
            std::this_thread::sleep_for(200ms);
            std::optional<platform::RgbImage> screen = xvfb_->screenshot();
            seen = screen && x < screen->width && y < screen->height ? screen->at(x, y) : 0xDEADu;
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
    ASSERT_TRUE(waitForPlace(centred(1024, 768)));

    // A smaller desktop that still holds the window: centred on it again.
    ASSERT_TRUE(xvfb_->setDesktopSize(800, 600));
    ASSERT_TRUE(waitForPlace(centred(800, 600)));
    PixelRect r = centred(800, 600);
    EXPECT_EQ(pixel(r.x + 8, r.y + kMenuBarHeight + 8, kRed), kRed);
    EXPECT_EQ(pixel(r.x + 200, r.y + kMenuBarHeight + 120, kBlue), kBlue);

    // One too small for the window with its bar: full screen, the screen at
    // its own size covering the display, the bar hidden.
    ASSERT_TRUE(xvfb_->setDesktopSize(320, 240));
    ASSERT_TRUE(waitForPlace({0, 0, 320, 240}));
    EXPECT_EQ(pixel(8, 8, kRed), kRed);
    EXPECT_EQ(pixel(200, 120, kBlue), kBlue);

    // Full screen stays full screen on a larger desktop and covers it, the
    // screen twice its size in the middle: (80, 60) to (720, 540).
    ASSERT_TRUE(xvfb_->setDesktopSize(800, 600));
    ASSERT_TRUE(waitForPlace({0, 0, 800, 600}));
    EXPECT_EQ(pixel(80 + 2 * 8, 60 + 2 * 8, kRed), kRed);
    EXPECT_EQ(pixel(80 + 2 * 20, 60 + 2 * 8, kBlue), kBlue);
    EXPECT_EQ(pixel(40, 300, 0u), 0u);  // the border

    // Back in the window: centred on the desktop as it is now.
    xvfb_->run("xdotool mousemove --window " + std::to_string(window_) + " 400 300");
    xvfb_->run("xdotool key --window " + std::to_string(window_) + " alt+Return");
    ASSERT_TRUE(waitForPlace(centred(800, 600)));
    EXPECT_EQ(pixel(r.x + 8, r.y + kMenuBarHeight + 8, kRed), kRed);

    // None of this is an error: no box was shown.
    EXPECT_EQ(errors().find("korvex:"), std::string::npos) << errors();
}

INSTANTIATE_TEST_SUITE_P(Devices, DesktopChange, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Accelerated" : "Software";
                         });

}  // namespace
}  // namespace korvex
