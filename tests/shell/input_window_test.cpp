// Keyboard, mouse, wheel and typed text reaching a script through the real
// main window under a private Xvfb server, driven by xdotool.
#include <gtest/gtest.h>

#include <thread>

#include "platform/menu.h"
#include "support/real_window.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;

// The screen starts below the menu bar.

// Every frame the caption shows the horizontal axis, button 1, the mouse
// position and left button, the wheel, the number of characters typed and
// the last one.
constexpr const char* kEcho = R"(
    call screen 320 240 32 4
    push $7
    push 0
    assign
    push $10
    push 0
    assign
loop:
    push $1
    call input 0
    assign
    push $2
    call input 2
    assign
    push $3
    call mouse 0
    assign
    push $4
    call mouse 1
    assign
    push $5
    call mouse 2
    assign
    push $6
    call input 9
    assign
    push $9
    call keyget
    assign
    push @nochar
    push $9
    call ifgoto
    push $7
    push $9
    assign
    push $10
    inc
nochar:
    call title "x={$1} b={$2} m={$3},{$4} l={$5} w={$6} n={$10} k={$7}"
    push $8
    call waitframe
    assign
    push @loop
    call goto
)";

class InputWindow : public testing::RealWindowTest {
protected:
    // Starts the echo script and puts the pointer over its window, which
    // then has the keyboard (the private server has no window manager).
    void SetUp() override {
        RealWindowTest::SetUp();
        if (IsSkipped()) return;
        game_.writeScript("autoexec", kEcho);
        korvex_ = start({});
        window_ = xvfb_->findWindow("^x=0 ");
        ASSERT_NE(window_, 0u);
        xdo("mousemove --window " + std::to_string(window_) + " 10 " +
            std::to_string(10 + platform::kMenuBarHeight));
        ASSERT_TRUE(seen("m=10,10 "));
    }
    void xdo(const std::string& args) { xvfb_->run("xdotool " + args); }
    // True once the caption matches.
    bool seen(const std::string& pattern) { return xvfb_->findWindow(pattern, 5s) == window_; }

    std::unique_ptr<testing::Program> korvex_;
    unsigned long window_ = 0;
};

TEST_F(InputWindow, ArrowKeysAndEnterMoveTheLogicalPad) {
    xdo("keydown Left");
    EXPECT_TRUE(seen("^x=-32000 "));
    xdo("keydown Right");
    EXPECT_TRUE(seen("^x=0 "));  // both held
    xdo("keyup Left");
    EXPECT_TRUE(seen("^x=32000 "));
    xdo("keyup Right");
    xdo("keydown Return");
    EXPECT_TRUE(seen("^x=0 b=1 "));
    xdo("keyup Return");
    EXPECT_TRUE(seen("^x=0 b=0 "));
}

TEST_F(InputWindow, TheMouseMovesClicksAndTurnsItsWheel) {
    xdo("mousemove --window " + std::to_string(window_) + " 200 " +
        std::to_string(150 + platform::kMenuBarHeight));
    EXPECT_TRUE(seen(" m=200,150 l=0 "));
    xdo("mousedown 1");
    EXPECT_TRUE(seen(" m=200,150 l=1 "));
    xdo("mouseup 1");
    EXPECT_TRUE(seen(" l=0 "));
    xdo("click 4");  // one notch away from the user
    EXPECT_TRUE(seen(" w=120 "));
    xdo("click 5");
    xdo("click 5");
    EXPECT_TRUE(seen(" w=-120 "));
}

TEST_F(InputWindow, TypedTextArrivesInCodePage932) {
    xdo("type a");
    EXPECT_TRUE(seen(" n=1 k=97$"));
    xdo("key BackSpace");
    EXPECT_TRUE(seen(" n=2 k=8$"));
    xdo("key alt+b");  // a menu key, not text
    xdo("type c");
    EXPECT_TRUE(seen(" n=3 k=99$"));
    ASSERT_TRUE(xvfb_->bindKeysym(0x1003042));  // U+3042 あ
    xdo("key U3042");
    EXPECT_TRUE(seen(" n=4 k=33440$"));
}

// The demo's small blue ball goes where the arrow keys send it: to the
// bottom right corner, where nothing else of the scene comes. It moves 8
// pixels a frame at 30 frames a second, about 1.3 s from its start to the
// corner; the keys are held until it is there, as a slow machine's frames
// come later.
class Demo : public testing::RealWindowTest {};

TEST_F(Demo, TheSmallBlueBallFollowsTheArrowKeys) {
    auto korvex = std::make_unique<testing::Program>(
        xvfb_->display(), std::vector<std::string>{std::string(KORVEX_BINARY_DIR) + "/korvex",
                                                   std::string(KORVEX_BINARY_DIR) + "/demo"});
    unsigned long window = xvfb_->findWindow("^Korvex demo$");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(xvfb_->waitViewable(window));
    std::string id = std::to_string(window);
    xvfb_->run("xdotool mousemove --window " + id + " 320 100");
    auto corner = [&] {
        platform::PixelRect r = xvfb_->geometry(window);
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        return screen ? screen->at(r.x + 624, r.y + platform::kMenuBarHeight + 464) : 0u;
    };
    auto blue = [](std::uint32_t c) {
        return (c & 0xFF) > (c >> 16 & 0xFF) + 40 && (c & 0xFF) > (c >> 8 & 0xFF) + 40;
    };
    // The floor, once the scene is drawn (the window is black before).
    std::uint32_t floor = 0;
    EXPECT_TRUE(testing::waitUntil([&] { return (floor = corner()) != 0; }, 20s));
    EXPECT_FALSE(blue(floor)) << std::hex << floor;
    xvfb_->run("xdotool keydown Right keydown Down");
    std::uint32_t reached = 0;
    bool there = testing::waitUntil([&] { return blue(reached = corner()); }, 30s);
    xvfb_->run("xdotool keyup Right keyup Down");
    EXPECT_TRUE(there) << std::hex << reached;
}

}  // namespace
}  // namespace korvex
