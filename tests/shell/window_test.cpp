// The real main window under a private Xvfb server: its size and caption,
// what it shows, repainting, closing, message boxes, the menu bar with its
// commands and dialogs, and full screen. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>

#include "platform/menu.h"
#include "support/png_image.h"
#include "support/real_window.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using platform::kMenuBarHeight;
using testing::Program;
using testing::TempGame;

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

constexpr std::uint32_t kBlue = 0x3366CC, kRed = 0xFF0000;
// How long a window test waits for what it expects to come: generous, as
// the sanitizer build on a loaded two-core machine draws many times slower.
constexpr std::chrono::seconds kPatience{20};

class RealWindow : public testing::RealWindowTest {
protected:
    // Starts the scene and waits for its caption; the pointer rests over the
    // window, which then has the keyboard (there is no window manager).
    void startScene(const std::vector<std::string>& options = {}) {
        game_.writeScript("autoexec", kScene);
        korvex_ = start(options);
        window_ = xvfb_->findWindow("^Window test$", kPatience);
        ASSERT_NE(window_, 0u);
        xdo("mousemove --window " + id() + " 200 150");
    }
    std::string id() const { return std::to_string(window_); }
    void xdo(const std::string& args) const { xvfb_->run("xdotool " + args); }
    void keys(const std::string& keys) const {
        xdo("key --delay 60 --window " + id() + " " + keys);
    }
    // The client area's pixel at (x, y) now.
    std::uint32_t pixelNow(std::int32_t x, std::int32_t y) const {
        platform::PixelRect r = xvfb_->geometry(window_);
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        return screen ? screen->at(r.x + x, r.y + y) : 0xDEADu;
    }
    // The pixel after the window had time to show it: for what must not
    // change, where there is nothing to wait for.
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        std::this_thread::sleep_for(300ms);
        return pixelNow(x, y);
    }
    // The pixel once it is `colour`, or the last one seen when it does not
    // become that within the time a busy machine may take.
    std::uint32_t shown(std::int32_t x, std::int32_t y, std::uint32_t colour) const {
        std::uint32_t seen = 0;
        testing::waitUntil([&] { return (seen = pixelNow(x, y)) == colour; }, kPatience);
        return seen;
    }
    // Waits until the window covers the display (full screen) or is as large
    // as the scene with its bar (the window); false when it does not come.
    bool waitForSize(std::int32_t width, std::int32_t height) const {
        return testing::waitUntil(
            [&] {
                platform::PixelRect r = xvfb_->geometry(window_);
                return r.width == width && r.height == height;
            },
            kPatience);
    }
    // Answers the box or dialog captioned `caption` with the keys.
    bool answer(const std::string& caption, const std::string& keys) const {
        unsigned long box = xvfb_->findWindow(caption, kPatience);
        if (box == 0) return false;
        xdo("key --window " + std::to_string(box) + " " + keys);
        return true;
    }

    std::unique_ptr<Program> korvex_;
    unsigned long window_ = 0;
};

TEST_F(RealWindow, ShowsTheScreenBelowTheMenuBarAndClosesAfterAsking) {
    std::filesystem::path shot = game_.root() / "final.png";
    game_.writeScript("autoexec", kScene);
    korvex_ = start({"--final-screenshot", shot.string()});
    ASSERT_NE(xvfb_->findWindow("^Halvoran$"), 0u);
    window_ = xvfb_->findWindow("^Window test$");
    ASSERT_NE(window_, 0u);
    platform::PixelRect r = xvfb_->geometry(window_);
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 240 + kMenuBarHeight);
    EXPECT_EQ(r.x, (1024 - 320) / 2);  // centred on the 1024 x 768 display
    EXPECT_EQ(r.y, (768 - 240 - kMenuBarHeight) / 2);
    std::optional<platform::RgbImage> screen = xvfb_->screenshot();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->at(r.x + 8, r.y + kMenuBarHeight + 8), kRed);
    EXPECT_EQ(screen->at(r.x + 200, r.y + kMenuBarHeight + 120), kBlue);
    EXPECT_EQ(screen->at(r.x + 300, r.y + 5), 0xD4D0C8u);  // the bar's face
    EXPECT_EQ(screen->at(r.x - 2, r.y + 120), 0u);         // outside the window

    // Closing asks first: Escape is the box's Cancel, and the game goes on;
    // Enter is OK, and the game ends.
    ASSERT_TRUE(xvfb_->closeWindow(window_));
    ASSERT_TRUE(answer("^Halvoran for Win32$", "Escape"));
    EXPECT_EQ(korvex_->wait(1s), std::nullopt);
    ASSERT_TRUE(xvfb_->closeWindow(window_));
    ASSERT_TRUE(answer("^Halvoran for Win32$", "Return"));
    EXPECT_EQ(korvex_->wait(30s), std::optional<int>(0));
    std::optional<platform::RgbImage> final = testing::readPngFile(shot);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->width, 320);
    EXPECT_EQ(final->at(8, 8), kRed);
    EXPECT_EQ(final->at(319, 239), kBlue);
}

TEST_F(RealWindow, AltF4AsksAsTheCloseButtonDoes) {
    startScene();
    keys("alt+F4");
    ASSERT_TRUE(answer("^Halvoran for Win32$", "Return"));
    EXPECT_EQ(korvex_->wait(30s), std::optional<int>(0));
}

TEST_F(RealWindow, RepaintsWhatItShowedWhenExposed) {
    // Once the script sleeps nothing is presented any more: only the
    // repaint can bring the picture back after the window was unmapped.
    std::string scene = kScene;
    scene.replace(scene.find("loop:"), std::string::npos, "    call wait 100000\n    call end\n");
    game_.writeScript("autoexec", scene);
    korvex_ = start({});
    window_ = xvfb_->findWindow("^Window test$");
    ASSERT_NE(window_, 0u);
    std::this_thread::sleep_for(300ms);
    xdo("windowunmap --sync " + id());
    xdo("windowmap --sync " + id());
    EXPECT_EQ(shown(8, kMenuBarHeight + 8, kRed), kRed);
    EXPECT_EQ(shown(300, kMenuBarHeight + 200, kBlue), kBlue);
    EXPECT_EQ(shown(300, 5, 0xD4D0C8u), 0xD4D0C8u);
}

TEST_F(RealWindow, MessageBoxesAreWindowsAnsweredWithEnter) {
    // A sprite that is not in use: a runtime error box; the task then ends.
    game_.writeScript("autoexec", "call screen 64 48 32 2\ncall spreset 1\ncall wait 100000\n");
    korvex_ = start({});
    ASSERT_TRUE(answer("^spreset in", "Return"));
    // The box is gone and the game, its root task ended, too.
    EXPECT_EQ(korvex_->wait(30s), std::optional<int>(0));
}

TEST_F(RealWindow, TheMouseOpensAMenuAndItsItemSwitchesToFullScreen) {
    startScene();
    // "表示(V)" is the bar's second menu; "全画面(S)" its first item.
    xdo("mousemove --window " + id() + " 140 10 click 1");
    EXPECT_EQ(shown(300, kMenuBarHeight + 4, 0xD4D0C8u), 0xD4D0C8u);  // the open menu's face
    xdo("mousemove --window " + id() + " 150 " + std::to_string(kMenuBarHeight + 12) + " click 1");
    ASSERT_TRUE(waitForSize(1024, 768));
    // The 320 x 240 screen three times its size, centred: (32, 24) to (992, 744).
    EXPECT_EQ(shown(32 + 3 * 8, 24 + 3 * 8, kRed), kRed);
    EXPECT_EQ(shown(500, 400, kBlue), kBlue);
    EXPECT_EQ(shown(10, 10, 0), 0u);  // the bar is hidden, the border black
    keys("alt+Return");
    EXPECT_TRUE(waitForSize(320, 240 + kMenuBarHeight));
    EXPECT_EQ(shown(8, kMenuBarHeight + 8, kRed), kRed);
}

TEST_F(RealWindow, AltEnterAndMaximisingGoToFullScreen) {
    if (std::system("command -v openbox >/dev/null && command -v wmctrl >/dev/null") != 0) {
        GTEST_SKIP() << "openbox or wmctrl is not installed";
    }
    startScene();
    keys("alt+Return");
    ASSERT_TRUE(waitForSize(1024, 768));
    keys("alt+Return");
    ASSERT_TRUE(waitForSize(320, 240 + kMenuBarHeight));
    // A window manager's maximise button: full screen.
    xvfb_->run("openbox >/dev/null 2>&1 &");
    std::this_thread::sleep_for(1s);
    xvfb_->run("wmctrl -r 'Window test' -b add,maximized_vert,maximized_horz");
    EXPECT_TRUE(waitForSize(1024, 768));
}

TEST_F(RealWindow, AltAloneOpensNoMenuAndAltWithALetterDoes) {
    startScene();
    EXPECT_EQ(shown(20, kMenuBarHeight + 6, kBlue), kBlue);
    keys("Alt_L");
    EXPECT_EQ(pixel(20, kMenuBarHeight + 6), kBlue);
    keys("alt+f");  // "ファイル(F)" opens over the screen
    EXPECT_TRUE(testing::waitUntil([&] { return pixelNow(20, kMenuBarHeight + 6) != kBlue; },
                                   kPatience));
    keys("Escape");
    EXPECT_EQ(shown(20, kMenuBarHeight + 6, kBlue), kBlue);
}

// The caption shows how many frames were shown in the last second of game
// time, and the game time itself.
constexpr const char* kCounter = R"(
    call screen 320 240 32 4
    push $0
    call frame 320 240 32 2
    assign
    call fill $0 0 0 320 240 0x3366CC
    push $1
    call spget
    assign
    call spsource $1 $0 0 0 0 0
    call spput $1 0 0 0 0 0 0 0.0
    push $2
    push 0
    assign
    push $3
    call time
    assign
loop:
    push $9
    call waitframe
    assign
    push $2
    inc
    push $4
    call time
    assign
    push @loop
    push $4
    push $3
    sub
    push 1000
    lt
    call nifgoto
    call title "frames={$2} t={$4}"
    push $2
    push 0
    assign
    push $3
    push $4
    assign
    push @loop
    call goto
)";

// The number a caption "frames=N t=T" shows for `key`, once one matches.
std::optional<int> captionNumber(testing::Xvfb& xvfb, unsigned long window, const char* key) {
    std::string name = xvfb.run("xdotool getwindowname " + std::to_string(window));
    std::smatch m;
    std::regex pattern(std::string(key) + "=(-?[0-9]+)");
    if (!std::regex_search(name, m, pattern)) return std::nullopt;
    return std::stoi(m[1]);
}

TEST_F(RealWindow, AFrameRateLimitChosenInTheMenuPacesTheScreen) {
    // A fade of 32 levels a second changes the brightness more often than
    // 15 times a second while the script sleeps: the limit spaces the presents.
    game_.writeScript("autoexec", R"(
        call screen 64 48 32 4
        call wait 500
        call title "fading"
        call 0x305 0 8000
        call wait 100000
    )");
    std::filesystem::path frames = game_.root() / "frames";
    korvex_ = start({"--dump-frames", frames.string()});
    window_ = xvfb_->findWindow("^fading$");
    ASSERT_NE(window_, 0u);
    xdo("windowfocus --sync " + id());
    auto dumped = [&] {
        std::error_code ec;
        auto files = std::filesystem::directory_iterator(frames, ec);
        return std::distance(std::filesystem::begin(files), std::filesystem::end(files));
    };
    // 表示 > 拡張設定 > フレームレート制限 > 15fps (no limit, 60, 30, 24, 15).
    keys("alt+v Down Right Right Down Down Down Down Return");
    std::this_thread::sleep_for(500ms);
    auto before = dumped();
    std::this_thread::sleep_for(2s);
    auto shown = dumped() - before;
    EXPECT_GE(shown, 24);  // 15 a second
    EXPECT_LE(shown, 32);
}

TEST_F(RealWindow, AnOpenMenuStopsTheGameClock) {
    game_.writeScript("autoexec", kCounter);
    korvex_ = start({});
    window_ = xvfb_->findWindow("^frames=");
    ASSERT_NE(window_, 0u);
    xdo("mousemove --window " + id() + " 200 150");
    std::optional<int> before = captionNumber(*xvfb_, window_, "t");
    keys("alt+f");
    std::this_thread::sleep_for(2s);
    std::optional<int> during = captionNumber(*xvfb_, window_, "t");
    keys("Escape");
    ASSERT_TRUE(before && during);
    EXPECT_LE(*during - *before, 1100);  // at most the one caption already on its way
    std::this_thread::sleep_for(1500ms);
    std::optional<int> after = captionNumber(*xvfb_, window_, "t");
    ASSERT_TRUE(after);
    EXPECT_GT(*after, *during);         // going again...
    EXPECT_LT(*after - *during, 2500);  // ...without the two seconds of the menu
}

TEST_F(RealWindow, TheOverlayItemShowsTheStatisticsAndHidesThemAgain) {
    startScene();
    auto overlayInk = [&] {
        platform::PixelRect r = xvfb_->geometry(window_);
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        int ink = 0;
        for (std::int32_t y = 0; screen && y < 48; ++y) {
            for (std::int32_t x = 64; x < 320; ++x)
                ink += screen->at(r.x + x, r.y + kMenuBarHeight + y) != kBlue;
        }
        return ink;
    };
    int ink = -1;
    EXPECT_TRUE(testing::waitUntil([&] { return (ink = overlayInk()) == 0; }, kPatience)) << ink;
    keys("alt+v Down Right Down Return");  // 表示 > 拡張設定 > フレームレート計測
    EXPECT_TRUE(testing::waitUntil([&] { return (ink = overlayInk()) > 200; }, kPatience)) << ink;
    keys("alt+v Down Right Down Return");
    EXPECT_TRUE(testing::waitUntil([&] { return (ink = overlayInk()) == 0; }, kPatience)) << ink;
}

TEST_F(RealWindow, TheSettingsSheetAppliesTheScreenMode) {
    startScene();
    keys("alt+d Return");  // 設定 > 全体設定
    unsigned long sheet = xvfb_->findWindow("^環境設定$", kPatience);
    ASSERT_NE(sheet, 0u);
    ASSERT_TRUE(xvfb_->waitViewable(sheet, kPatience));  // laid out, at its own size
    std::this_thread::sleep_for(300ms);
    // The radio "全画面" of the group "画面モード", clicked until its dot shows
    // (a busy machine may lay the dialog out a frame late).
    platform::PixelRect r = xvfb_->geometry(sheet);
    std::uint32_t dot = 0;
    auto checked = [&] {
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        dot = screen ? screen->at(r.x + 30, r.y + 144) : 0;
        return (dot & 0xFF) > (dot >> 16 & 0xFF) + 60;  // the blue dot
    };
    bool shownChecked = testing::waitUntil(
        [&] {
            if (checked()) return true;
            xvfb_->run("xdotool mousemove " + std::to_string(r.x + 30) + " " +
                       std::to_string(r.y + 144) + " click 1");
            return testing::waitUntil(checked, 1s, 200ms);
        },
        kPatience);
    if (!shownChecked) {
        if (const char* keep = std::getenv("KORVEX_KEEP_SCREENSHOT"))
            xvfb_->run(std::string("import -window root ") + keep);
    }
    ASSERT_TRUE(shownChecked) << std::hex << dot << std::dec << " in the sheet at " << r.x << ","
                              << r.y << " " << r.width << "x" << r.height;
    ASSERT_TRUE(xvfb_->sendKey(sheet, "Return"));  // OK
    EXPECT_TRUE(waitForSize(1024, 768));
    EXPECT_EQ(shown(500, 400, kBlue), kBlue);
}

// A property sheet keeps its size on every page, and its buttons their place.
TEST_F(RealWindow, TheSettingsSheetKeepsItsSizeAndButtonsOnEveryPage) {
    startScene();
    // 設定 > 全体設定 by the mouse: a key held while the sheet takes the
    // keyboard would repeat into it.
    xdo("mousemove --window " + id() + " 212 10 click 1");
    std::this_thread::sleep_for(300ms);
    xdo("mousemove --window " + id() + " 240 35 click 1");
    unsigned long sheet = xvfb_->findWindow("^環境設定$", 5s);
    ASSERT_NE(sheet, 0u);
    ASSERT_TRUE(xvfb_->waitViewable(sheet));
    std::this_thread::sleep_for(300ms);
    platform::PixelRect r = xvfb_->geometry(sheet);
    auto rows = [&](std::int32_t top, std::int32_t bottom) {
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = top; screen && y < bottom; ++y) {
            for (std::int32_t x = 0; x < r.width; ++x)
                pixels.push_back(screen->at(r.x + x, r.y + y));
        }
        return pixels;
    };
    xvfb_->run("xdotool mousemove " + std::to_string(r.x + 40) + " " + std::to_string(r.y + 12));
    std::this_thread::sleep_for(300ms);
    std::vector<std::uint32_t> page = rows(40, r.height - 40);
    std::vector<std::uint32_t> buttons = rows(r.height - 40, r.height);
    // The tab "入力設定", clicked until its page shows (a busy machine may
    // draw a frame late).
    for (int tries = 0; tries < 10 && rows(40, r.height - 40) == page; ++tries) {
        xvfb_->run("xdotool mousemove " + std::to_string(r.x + 120) + " " +
                   std::to_string(r.y + 12) + " click 1");
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_EQ(xvfb_->findWindow("^環境設定$", 1s), sheet);
    ASSERT_NE(rows(40, r.height - 40), page);
    platform::PixelRect now = xvfb_->geometry(sheet);
    EXPECT_EQ(now.width, r.width);
    EXPECT_EQ(now.height, r.height);
    EXPECT_EQ(rows(r.height - 40, r.height), buttons);
}

TEST_F(RealWindow, TheFontDialogListsTheFacesAndPreviewsTheSelection) {
    game_.writeScript("autoexec",
                      "call screen 320 240 32 4\ncall fontdialog\ncall title \"closed\"\n"
                      "call wait 100000\n");
    korvex_ = start({});
    unsigned long dialog = xvfb_->findWindow("^フォント選択$", kPatience);
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(xvfb_->waitViewable(dialog, kPatience));
    std::this_thread::sleep_for(300ms);
    auto preview = [&] {
        platform::PixelRect r = xvfb_->geometry(dialog);
        std::optional<platform::RgbImage> screen = xvfb_->screenshot();
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = r.height - 100; screen && y < r.height - 36; ++y) {
            for (std::int32_t x = 8; x < 90; ++x)
                pixels.push_back(screen->at(r.x + x, r.y + y));
        }
        return pixels;
    };
    auto ink = [](const std::vector<std::uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(),
                             [](std::uint32_t p) { return (p & 0xFF) < 0x60; });
    };
    std::vector<std::uint32_t> first;
    EXPECT_TRUE(testing::waitUntil([&] { return ink(first = preview()) > 50; }, kPatience))
        << ink(first);  // the sample text is drawn
    xdo("mousemove " + std::to_string(xvfb_->geometry(dialog).x + 60) + " " +
        std::to_string(xvfb_->geometry(dialog).y + 20) + " click 1");  // the first face
    EXPECT_TRUE(testing::waitUntil([&] { return preview() != first; }, kPatience));
    ASSERT_TRUE(answer("^フォント選択$", "Escape"));
    EXPECT_NE(xvfb_->findWindow("^closed$", kPatience), 0u);
}

TEST_F(RealWindow, TheHelpBoxesOpenFromTheMenu) {
    startScene();
    keys("alt+h Return");  // バージョン情報
    ASSERT_TRUE(answer("^バージョン情報$", "Return"));
    keys("alt+h Up Return");  // 動作情報, the last item
    ASSERT_TRUE(answer("^動作環境$", "Return"));
    keys("alt+h Down Return");  // ＣＰＵ動作モード
    ASSERT_TRUE(answer("^ＣＰＵ動作モード$", "Return"));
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
