// The display devices and screen modes through a window and an accelerated
// device whose answers the tests choose: every switch, its fallbacks and its
// messages.
#include "display/screen_modes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "display/display_devices.h"
#include "graphics/pixels.h"
#include "platform/end_signals.h"
#include "support/display_fixture.h"

namespace korvex {
namespace {

using platform::DisplayChange;
using testing::TestDisplay;

// A display started on the plain-memory device (window mode), with a screen.
class ScreenModes : public ::testing::Test, protected TestDisplay {
protected:
    // Makes the screen and records its size in the display state as well, because windowRect
    // computes the window from state.screenWidth and state.screenHeight, not from the Screen
    // object.
    Screen& screen(std::int32_t w = 320, std::int32_t h = 240, std::int32_t bits = 32) {
        Screen& s = makeScreen(graphics, engine, w, h, bits, 4);
        display.state.screenWidth = w;
        display.state.screenHeight = h;
        return s;
    }
    // The assertion is fatal for this helper alone: when it fails it returns from here and marks
    // the test as failed, but the calling test body still goes on.
    void useDirectDraw() {
        setDisplayDevice(display, kDeviceDirectDraw);
        ASSERT_EQ(display.state.displayDevice, kDeviceDirectDraw);
    }
    std::int32_t mode() const { return display.state.screenMode; }
};

// Follows one display from the start of the device to the first picture, on its own TestDisplay
// and not the fixture's, so that the recorded calls begin with the device's creation.
TEST_F(ScreenModes, DirectDrawStartsWithTheNormalLevelAndPresentsByBlitInAWindow) {
    TestDisplay started(1);
    EXPECT_EQ(started.display.state.displayDevice, kDeviceDirectDraw);
    EXPECT_EQ(started.display.state.screenMode, kModeWindow);
    // The order matters: the object is created, its newer interface is asked for, and then the
    // cooperative level is set on that interface.
    EXPECT_EQ(started.surfaces.calls[0], "create");
    EXPECT_EQ(started.surfaces.calls[1], "queryInterface");
    EXPECT_EQ(started.surfaces.calls[2], "normal");
    // The screen builtin takes screenDepth and makes the surfaces at once.
    started.graphics.screenDepth = 24;
    // Set before the script runs, since the first screen call is what enters the starting mode.
    // The script asks for 8 bits and screenDepth says 24, so the 32 found below can come from
    // neither of them.
    started.display.state.startScreenMode = kModeWindow;
    started.game.writeScript("autoexec", "call screen 64 48 8 4\ncall end\n");
    ASSERT_TRUE(startRootTask(started.engine, "autoexec"));
    // Runs turns until the script has ended; the screen and its surfaces exist from then on.
    while (runTurn(started.engine)) {
    }
    started.engine.redrawRequest = 1;
    ASSERT_TRUE(updateScreen(started.display));
    EXPECT_EQ(started.graphics.screen->bitsPerPixel(), 32);  // the desktop's depth in a window
    EXPECT_TRUE(started.surfaces.hasSurface(platform::Surface::back));
    EXPECT_FALSE(started.surfaces.isFlipping());
    EXPECT_TRUE(started.surfaces.backInSystemMemory());  // DD_Memory 1
    // Tests bit 2 alone, so the other bits of flipMode are left open here.
    EXPECT_EQ(started.display.state.flipMode & 2, 2);    // a window never flips
    EXPECT_GE(started.surfaces.count("blit"), 1);
    EXPECT_EQ(started.surfaces.count("flip"), 0);
    EXPECT_EQ(started.shown().width, 64);
}

// startScreenMode is both input and result: startDisplay reads the chosen mode from it and leaves
// there the mode that the first screen will enter. screenMode itself stays at the window until
// that screen is made.
TEST_F(ScreenModes, TheStartingModeFollowsTheDeviceAndTheColourDepth) {
    struct Case {
        std::int32_t ddMode, chosen, colorDepth, started;
    } cases[] = {
        {1, kModeUnset, 32, kModeFullScreen},   // the accelerated device: full screen...
        {1, kModeWindow, 24, kModeFullScreen},  // ...also at a depth the desktop has not
        {1, kModeWindow, 32, kModeWindow},      // the window at the desktop's depth
        {0, kModeUnset, 24, kModeWindow},       // plain memory: the window
        {0, kModeFullScreen, 24, kModeFullScreen},
        {-1, kModeUnset, 16, kModeWindow},  // no DirectX at all
    };
    for (const Case& c : cases) {
        TestDisplay d(0);
        // The constructor has already started this display, so device and mode are set back to
        // their unset values; startDisplay then decides from the case's three settings and not
        // from what is current.
        d.display.state.displayDevice = kDeviceNone;
        d.display.state.screenMode = kModeUnset;
        d.display.state.ddMode = c.ddMode;
        d.display.state.startScreenMode = c.chosen;
        d.display.state.ddColorDepth = c.colorDepth;
        startDisplay(d.display);
        EXPECT_EQ(d.display.state.startScreenMode, c.started) << c.ddMode << " " << c.chosen;
        EXPECT_EQ(d.display.state.screenMode, kModeWindow);  // until the first screen
        EXPECT_EQ(usesDirectDraw(d.display.state), c.ddMode > 0);
    }
}

// Each case lets one of the three starting steps fail, in the order they are taken, and expects
// that step's own numbered message with the failure code in hexadecimal.
TEST_F(ScreenModes, DirectDrawThatCannotStartLeavesTheDisplayOnGdiForGood) {
    struct Case {
        const char* failing;
        const char* box;
    } cases[] = {
        {"create",
         "初期化中の警告(1)|DirectDrawがインストールされていません(80004005)\n"
         "全画面モードは使えません"},
        {"queryInterface",
         "初期化中の警告(2)|DirectDraw4の初期化で失敗しました(80004005)"
         "\n恐らくバージョンが古いです"},
        {"normal",
         "初期化中の警告(3)|DirectDrawの初期化で失敗しました(80004005)\n"
         "全画面モードは使えないから、悲しんで下さい…"},
    };
    for (const Case& c : cases) {
        TestDisplay d(0);
        d.surfaces.failures[c.failing] = platform::kDeviceFailed;
        setDisplayDevice(d.display, kDeviceDirectDraw);
        EXPECT_EQ(d.display.state.displayDevice, kDeviceGdi) << c.failing;
        ASSERT_EQ(d.host.boxes.size(), 1u) << c.failing;
        EXPECT_EQ(d.host.boxes[0], c.box);
        // From here the device would answer well. That the second switch still ends on GDI, with
        // the box count at 1, shows that the earlier failure is remembered and the start is not
        // repeated.
        d.surfaces.failures.clear();
        setDisplayDevice(d.display, kDeviceDirectDraw);  // not tried again
        EXPECT_EQ(d.display.state.displayDevice, kDeviceGdi);
        EXPECT_EQ(d.host.boxes.size(), 1u);
    }
}

// The same refusal is reported in two ways, depending on when it comes: warning 3 while DirectDraw
// is being started, warning 4 when it is already running and the switch asks for the level itself.
TEST_F(ScreenModes, ACooperativeLevelRefusedAtTheSwitchKeepsGdi) {
    surfaces.failures["normal"] = 0x88760001;
    // initDirectDraw asks for the normal level first: that failure is its own.
    setDisplayDevice(display, kDeviceDirectDraw);
    EXPECT_EQ(host.boxes.back(),
              "初期化中の警告(3)|DirectDrawの初期化で失敗しました(88760001)\n"
              "全画面モードは使えないから、悲しんで下さい…");

    TestDisplay d(0);
    // Starts DirectDraw while the normal level is still granted, so that the failure set next can
    // hit nothing but the request made by setDisplayDevice.
    ASSERT_TRUE(initDirectDraw(d.display));
    d.surfaces.failures["normal"] = 0x88760002;
    setDisplayDevice(d.display, kDeviceDirectDraw);
    EXPECT_EQ(d.display.state.displayDevice, kDeviceGdi);
    EXPECT_EQ(d.host.boxes.back(),
              "モード設定中の警告(4)|協調レベルの設定に失敗しました(88760002)");
}

TEST_F(ScreenModes, SwitchingToTheCurrentModeOrDeviceDoesNothing) {
    screen();
    // The counts are taken after the screen is made, so that whatever its making placed or called
    // is not held against the three switches below.
    int placements = window.placements;
    std::size_t calls = surfaces.calls.size();
    setScreenMode(display, kModeWindow);
    setDisplayDevice(display, kDeviceGdi);
    // A mode of -1 asks for no change, so it must leave the window and the device alone just as
    // the current mode does.
    setScreenMode(display, -1);
    EXPECT_EQ(window.placements, placements);
    EXPECT_EQ(surfaces.calls.size(), calls);
}

// Depths 32 and 24 stand in for each other without a message; 16 has no substitute. For a request
// of 32 with both refused, 32 is tried, then 24, then the window is taken: the setting keeps the
// last depth tried, 24, while the screen gets the desktop's 32.
TEST_F(ScreenModes, DirectDrawFullScreenFallsBackBetween32And24Bits) {
    struct Case {
        std::int32_t requested;
        std::vector<std::int32_t> refused;
        // depth is what the screen is really made with, colorDepth what the setting holds
        // afterwards. They differ in the cases that end in the window.
        std::int32_t mode, depth, colorDepth;
        const char* box;  // "" for none
    } cases[] = {
        {32, {32}, kModeFullScreen, 24, 24, ""},
        {24, {24}, kModeFullScreen, 32, 32, ""},
        {16, {}, kModeFullScreen, 16, 16, ""},
        {32,
         {32, 24},
         kModeWindow,
         32,
         24,
         "画面切り替え時のエラー(4)|DirectDrawの画面切り替えに失敗しました"},
        {16,
         {16},
         kModeWindow,
         32,
         16,
         "画面切り替え時のエラー(4)|DirectDrawの画面切り替えに失敗しました"},
    };
    for (const Case& c : cases) {
        TestDisplay d(1);
        makeScreen(d.graphics, d.engine, 320, 240, 32, 4);
        d.display.state.ddColorDepth = c.requested;
        d.surfaces.refusedDepths = c.refused;
        setScreenMode(d.display, kModeFullScreen);
        EXPECT_EQ(d.display.state.screenMode, c.mode) << c.requested;
        EXPECT_EQ(d.display.state.ddColorDepth, c.colorDepth) << c.requested;
        EXPECT_EQ(d.graphics.screen->bitsPerPixel(), c.depth) << c.requested;
        EXPECT_EQ(d.surfaces.exclusive(), c.mode == kModeFullScreen) << c.requested;
        EXPECT_EQ(d.window.fullScreenStyle, c.mode == kModeFullScreen) << c.requested;
        // An empty list is compared as an empty string, because back() on an empty vector is
        // undefined.
        EXPECT_EQ(d.host.boxes.empty() ? std::string() : d.host.boxes.back(), c.box);
    }
}

// The counts of calls add up over the test: after the toggle one blit is added and the flip count
// stays at 1, which shows that the second update took the other path.
TEST_F(ScreenModes, DirectDrawFullScreenFlipsWithFlipMode0AndBlitsWithoutIt) {
    TestDisplay d(1);
    makeScreen(d.graphics, d.engine, 64, 48, 32, 4);
    d.display.state.screenWidth = 64;
    d.display.state.screenHeight = 48;
    d.display.state.ddColorDepth = 32;
    // Chosen before the mode switch, because the surfaces are made during it and flipMode decides
    // whether they form a flipping chain.
    d.display.state.flipMode = 0;
    setScreenMode(d.display, kModeFullScreen);
    ASSERT_EQ(d.display.state.screenMode, kModeFullScreen);
    EXPECT_TRUE(d.surfaces.isFlipping());
    d.engine.redrawRequest = 1;
    ASSERT_TRUE(updateScreen(d.display));
    EXPECT_EQ(d.surfaces.count("flip"), 1);

    toggleFlipping(d.display);  // the menu's "do not flip"
    EXPECT_EQ(d.display.state.flipMode, 2);
    EXPECT_FALSE(d.surfaces.isFlipping());
    d.engine.redrawRequest = 1;
    ASSERT_TRUE(updateScreen(d.display));
    EXPECT_EQ(d.surfaces.count("blit"), 1);
    EXPECT_EQ(d.surfaces.count("flip"), 1);

    // Back in the window: flipMode 2, the desktop's depth, the normal level.
    d.display.state.ddColorDepth = 16;
    toggleFlipping(d.display);
    setScreenMode(d.display, kModeWindow);
    EXPECT_EQ(d.display.state.flipMode, 2);
    EXPECT_FALSE(d.surfaces.exclusive());
    EXPECT_EQ(d.surfaces.modeBits(), 0);
    EXPECT_EQ(d.graphics.screenDepth, 32);
    EXPECT_FALSE(d.window.fullScreenStyle);
}

// flipMode chooses the path that can fail: with 0 the back buffer comes from the flipping primary,
// with 2 it is a surface of its own. Losing either is reported and leaves no back surface, yet
// full screen is kept.
TEST_F(ScreenModes, SurfaceFailuresAreShownAndTheScreenGoesOn) {
    struct Case {
        const char* failing;
        std::int32_t flipMode;
        const char* box;
        bool back;
    } cases[] = {
        {"attachBackBuffer", 0,
         "再初期化中の警告(4)|バックバッファサーフェイスの取得に失敗しました(80004005)", false},
        {"createBackSurface", 2,
         "再初期化中の警告(2)|バックサーフェイスの作成に失敗しました(80004005)", false},
        {"createFlippingPrimary", 0, "", true},  // a second later: a plain primary
    };
    for (const Case& c : cases) {
        TestDisplay d(1);
        makeScreen(d.graphics, d.engine, 64, 48, 32, 4);
        d.display.state.ddColorDepth = 32;
        d.display.state.flipMode = c.flipMode;
        d.surfaces.failures[c.failing] = platform::kDeviceFailed;
        std::uint32_t before = d.platform.clock->milliseconds();
        setScreenMode(d.display, kModeFullScreen);
        EXPECT_EQ(d.display.state.screenMode, kModeFullScreen) << c.failing;
        EXPECT_EQ(d.host.boxes.empty() ? std::string() : d.host.boxes.back(), c.box);
        EXPECT_EQ(d.surfaces.hasSurface(platform::Surface::back), c.back) << c.failing;
        // This failure has a way out: after a wait of at least 1000 ms a plain primary is made
        // instead. So there is a back surface and no message, but nothing to flip.
        if (std::string(c.failing) == "createFlippingPrimary") {
            EXPECT_GE(d.platform.clock->milliseconds() - before, 1000u);
            EXPECT_FALSE(d.surfaces.isFlipping());
        }
    }
}

// Five attempts with a second between them make four waits, hence at least 4000 ms. createSurfaces
// then returns without a primary instead of asking on.
TEST_F(ScreenModes, APrimaryThatCannotBeMadeIsAskedForEverySecondThenLeftOut) {
    TestDisplay d(1);
    makeScreen(d.graphics, d.engine, 64, 48, 32, 4);
    d.surfaces.failures["createPrimary"] = platform::kDeviceFailed;
    std::uint32_t before = d.platform.clock->milliseconds();
    createSurfaces(d.display);
    EXPECT_EQ(d.surfaces.count("createPrimary"), 5);
    EXPECT_GE(d.platform.clock->milliseconds() - before, 4000u);
    EXPECT_FALSE(d.surfaces.hasSurface(platform::Surface::primary));
    // Even an explicit redraw request does not get past a missing primary.
    d.engine.redrawRequest = 1;
    EXPECT_FALSE(pacingAllows(d.display, 100));  // nothing to show it on
}

// An end signal stops the asking at once, so the run ends without waiting
// out the retries. In a child: the signal's note is process-wide.
TEST_F(ScreenModes, APrimaryIsNotAskedForAgainOnceTheRunIsAskedToEnd) {
    pid_t child = fork();
    if (child == 0) {
        // Must come before raise: with the default action SIGTERM would end the child at once, and
        // nothing would be measured.
        platform::watchEndSignals();
        raise(SIGTERM);
        TestDisplay d(1);
        makeScreen(d.graphics, d.engine, 64, 48, 32, 4);
        d.surfaces.failures["createPrimary"] = platform::kDeviceFailed;
        std::uint32_t before = d.platform.clock->milliseconds();
        createSurfaces(d.display);
        // One attempt and less than the one-second pause together show that neither the retry nor
        // the wait before it took place.
        bool once = d.surfaces.count("createPrimary") == 1;
        bool noWait = d.platform.clock->milliseconds() - before < 1000u;
        // The child hands its verdict over as an exit status, 0 for success. _exit leaves out the
        // exit handlers and stream flushing that belong to the parent's test run, a copy of which
        // the child holds.
        _exit(once && noWait ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails if the child was ended by a signal, for then there is no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "asked again or waited after the signal";
}

// The last case has a change result of success and still stays in the window: without a matching
// mode the result does not count. restartNeeded is the one answer that shows a message and enters
// full screen all the same.
TEST_F(ScreenModes, GdiFullScreenNeedsAMatchingModeAndAnswersEveryChangeResult) {
    struct Case {
        bool hasModes;
        DisplayChange result;
        std::int32_t mode;
        const char* box;
    } cases[] = {
        {true, DisplayChange::success, kModeFullScreen, ""},
        {true, DisplayChange::restartNeeded, kModeFullScreen,
         "画面切り替え時のエラー(2)|解像度変更にはリスタートが必要です"},
        {true, DisplayChange::badFlags, kModeWindow,
         "画面切り替え時のエラー(2)|フラグ値がおかしいです（直訳）"},
        {true, DisplayChange::badMode, kModeWindow,
         "画面切り替え時のエラー(2)|モードがおかしいです（直訳）"},
        {true, DisplayChange::failed, kModeWindow,
         "画面切り替え時のエラー(2)|解像度変更に失敗しました"},
        {true, DisplayChange::notUpdated, kModeWindow,
         "画面切り替え時のエラー(2)|なんか変です（直訳）"},
        {false, DisplayChange::success, kModeWindow,
         "画面切り替え時のエラー(3)|ビデオカードに一致する画面モードがありませんので\n"
         "画面切り替えは行いません"},
    };
    for (const Case& c : cases) {
        TestDisplay d(0);
        d.window.hasModes = c.hasModes;
        d.window.changeResult = c.result;
        setScreenMode(d.display, kModeFullScreen);
        EXPECT_EQ(d.display.state.screenMode, c.mode) << static_cast<int>(c.result);
        // The window style must agree with the mode reached, so a refused change may not leave a
        // full-screen window behind.
        EXPECT_EQ(d.window.fullScreenStyle, c.mode == kModeFullScreen);
        EXPECT_EQ(d.host.boxes.empty() ? std::string() : d.host.boxes.back(), c.box);
    }
}

TEST_F(ScreenModes, AWindowThatCannotBeShownGoesToFullScreen) {
    struct Case {
        platform::PixelRect desktop;
        std::int32_t bits;
        std::int32_t mode;
    } cases[] = {
        {{0, 0, 1024, 768}, 32, kModeWindow},
        {{0, 0, 1024, 768}, 8, kModeFullScreen},  // 256 colours
        {{0, 0, 600, 400}, 32, kModeFullScreen},  // too small for 640 x 480
    };
    for (const Case& c : cases) {
        TestDisplay d(0);
        d.window.desktop = c.desktop;
        d.window.desktopBits = c.bits;
        // The display already starts in window mode, and setScreenMode ignores a request for the
        // current mode. Unsetting it makes the request below a real switch.
        d.display.state.screenMode = kModeUnset;
        setScreenMode(d.display, kModeWindow);
        EXPECT_EQ(d.display.state.screenMode, c.mode) << c.desktop.width << " " << c.bits;
    }
}

// windowRect takes the state, the usable desktop area and the height of the menu bar, so the cases
// need no window. The same state is changed step by step, and each case builds on the one before.
TEST_F(ScreenModes, WindowRectangleWithZoomMenuBarAndFullScreen) {
    DisplayState s;
    s.screenWidth = 640;
    s.screenHeight = 480;
    s.screenMode = kModeWindow;
    s.zoom = 2;
    platform::PixelRect r = windowRect(s, {0, 0, 1024, 768}, 20);
    // Centring 1280 x 980 on 1024 x 768 would give x = -128 and y = -106; both are held at 0, so
    // that the top left corner with the menu bar stays in reach.
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.height, 980);  // twice the screen and the menu bar
    EXPECT_EQ(r.x, 0);         // never at negative coordinates
    EXPECT_EQ(r.y, 0);
    s.zoom = 1;
    // The usable area begins at y = 40 here. The window is 640 x 500 with its bar, so x = (1024 -
    // 640) / 2 = 192, and y is centred within the area and then moved down by 40.
    r = windowRect(s, {0, 40, 1024, 728}, 20);
    EXPECT_EQ(r.x, 192);
    EXPECT_EQ(r.y, 40 + (728 - 500) / 2);
    s.screenMode = kModeFullScreen;
    r = windowRect(s, {0, 0, 1024, 768}, 20);  // the bar hidden above the display
    EXPECT_EQ(r.y, -20);
    EXPECT_EQ(r.height, 500);
    // With the bar shown the window starts at the display's top edge and its height loses the 20
    // rows that had been hidden above it.
    s.menuShown = 1;
    r = windowRect(s, {0, 0, 1024, 768}, 20);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.height, 480);
}

// Each call of 0x30a puts its answer into the title. -1 asks without changing, 0 and 1 name a
// mode, and the other two values go to the opposite one: 5 turns 0 into 1, 7 turns 1 into 0.
TEST_F(ScreenModes, ScreenModeBuiltinSwitchesAndAnswersTheMode) {
    screen();
    // Set so that the reset to 1 on entering full screen can be seen at the end.
    display.state.zoom = 2;
    std::string script;
    for (const char* mode : {"-1", "0", "5", "1", "7"}) {
        script += std::string("push $0\ncall 0x30a ") + mode + "\nassign\ncall title \"{$0}\"\n";
    }
    game.writeScript("autoexec", script + "call end\n");
    ASSERT_TRUE(startRootTask(engine, "autoexec"));
    while (runTurn(engine)) {
    }
    EXPECT_EQ(host.titleChanges, (std::vector<std::string>{"0", "0", "1", "1", "0"}));
    EXPECT_EQ(display.state.zoom, 1);  // full screen from the window takes zoom 1
}

// The bar has two thresholds: it appears at row 0 alone, but once shown it stays while the pointer
// is above row 20, its own height. Rows 1 to 19 therefore keep whatever state there is, and the
// bar does not flicker.
TEST_F(ScreenModes, TheMenuBarOfFullScreenComesOnTheTopRowAndGoesBelowIt) {
    TestDisplay d(1);
    makeScreen(d.graphics, d.engine, 64, 48, 32, 4);
    d.display.state.ddColorDepth = 32;
    d.display.state.flipMode = 0;
    setScreenMode(d.display, kModeFullScreen);
    fullScreenPointer(d.display, 5, true, 20);  // not the top row
    EXPECT_EQ(d.display.state.menuShown, 0);
    fullScreenPointer(d.display, 0, true, 20);
    EXPECT_EQ(d.display.state.menuShown, 1);
    EXPECT_TRUE(d.window.barShown);
    // The suspension uses the value 1, apart from the 2 of the menu's choice not to flip, and is
    // taken back when the bar goes. The GDI surface is brought to the front because the bar is
    // drawn there.
    EXPECT_EQ(d.display.state.flipMode, 1);  // flipping suspended
    EXPECT_EQ(d.surfaces.count("flipToGdiSurface"), 1);
    fullScreenPointer(d.display, 10, false, 20);  // still over the bar
    EXPECT_EQ(d.display.state.menuShown, 1);
    fullScreenPointer(d.display, 20, false, 20);
    EXPECT_EQ(d.display.state.menuShown, 0);
    EXPECT_FALSE(d.window.barShown);
    EXPECT_EQ(d.display.state.flipMode, 0);
}

// pacingAllows repairs lost surfaces itself before it allows a picture. A primary that cannot be
// restored is made anew within the same call; a back surface that cannot be restored refuses the
// picture, and the next call tries again.
TEST_F(ScreenModes, LostSurfacesAreRestoredOrMadeAgain) {
    TestDisplay d(1);
    makeScreen(d.graphics, d.engine, 64, 48, 32, 4);
    createSurfaces(d.display);
    // This request stays set through all the calls below until it is cleared by hand, which is why
    // the first check with a busy blit still passes.
    d.engine.redrawRequest = 1;
    d.surfaces.primaryLost = true;
    EXPECT_TRUE(pacingAllows(d.display, 10));
    EXPECT_EQ(d.surfaces.count("restorePrimary"), 1);
    // Taken as a baseline, since createSurfaces has already made a primary; exactly one more is
    // expected.
    std::size_t creations = d.surfaces.count("createPrimary");
    d.surfaces.primaryLost = true;
    d.surfaces.failures["restorePrimary"] = platform::kDeviceSurfaceLost;
    EXPECT_TRUE(pacingAllows(d.display, 20));
    EXPECT_EQ(d.surfaces.count("createPrimary"), static_cast<int>(creations) + 1);
    d.surfaces.backLost = true;
    d.surfaces.failures["restoreBack"] = platform::kDeviceSurfaceLost;
    EXPECT_FALSE(pacingAllows(d.display, 30));
    d.surfaces.failures.erase("restoreBack");
    EXPECT_TRUE(pacingAllows(d.display, 40));
    // A blit in progress waits, unless a redraw is asked for.
    d.surfaces.busy = true;
    EXPECT_TRUE(pacingAllows(d.display, 50));
    d.engine.redrawRequest = 0;
    EXPECT_FALSE(pacingAllows(d.display, 60));
}

// Goes through the failures of present one after another on the same display, so each part depends
// on which failures and which paletteChanged value the part before it left.
TEST_F(ScreenModes, EightBitPaletteAndBlitFailuresOfTheAcceleratedDevice) {
    TestDisplay d(1);
    makeScreen(d.graphics, d.engine, 16, 16, 8, 4);
    d.display.state.ddColorDepth = 8;  // an 8-bit back surface in full screen
    setScreenMode(d.display, kModeFullScreen);
    ASSERT_EQ(d.graphics.screen->bitsPerPixel(), 8);
    // The components are given in the order 0x99, 0x66, 0x33 and come out as 0x336699 in the
    // picture, blue in the lowest byte.
    d.graphics.systemPalette.entries[9] = paletteEntry(0x99, 0x66, 0x33);
    fill(d.graphics, d.graphics.screen->picture, 0, 0, 16, 16, 9);
    // Both failures are met in a single present: a palette that could not be created does not keep
    // the entries from being set, so two boxes appear, in this order.
    d.surfaces.failures["createPalette"] = platform::kDeviceFailed;
    d.surfaces.failures["setPalette"] = platform::kDeviceFailed;
    d.display.state.paletteChanged = 1;
    present(d.display, *d.graphics.screen);
    EXPECT_EQ(d.host.boxes,
              (std::vector<std::string>{"画面表示エラー(1)|パレット作成に失敗しました",
                                        "画面表示エラー(3))|パレット設定に失敗しました"}));
    d.surfaces.failures.clear();
    // Creating and setting now succeed and attaching alone fails. The palette is tried again here
    // because the failed creation left none.
    d.surfaces.failures["attachPalette"] = platform::kDeviceFailed;
    d.host.boxes.clear();
    present(d.display, *d.graphics.screen);
    EXPECT_EQ(d.host.boxes,
              (std::vector<std::string>{"画面表示エラー(2)|パレット関連付けに失敗しました"}));
    EXPECT_EQ(d.shown().at(3, 3), 0x336699u);  // the entries were set

    d.host.boxes.clear();
    // The attachPalette failure is still in place; with no palette change pending it adds no box
    // to the single one expected below.
    d.display.state.paletteChanged = 0;
    // Makes present copy by blit, the call that fails next, instead of flipping.
    d.display.state.flipMode = 2;
    d.surfaces.failures["blit"] = platform::kDeviceUnsupported;
    present(d.display, *d.graphics.screen);
    // The second present meets the same failure; the message must not be repeated, as the first
    // one already asked the run to end.
    present(d.display, *d.graphics.screen);
    EXPECT_EQ(d.engine.quitState, 1);
    ASSERT_EQ(d.host.boxes.size(), 1u);  // shown once
    EXPECT_EQ(d.host.boxes[0],
              "DirectX画面表示エラー|DirectXの画面転送に失敗しました\n"
              "色数設定を変えるか、DirectXを使用しない設定にして\n立ち上げ直してください");
}

// The 320 x 240 screen still fits into 800 x 600, so the window is just placed once more. It does
// not fit into 300 x 200, which forces full screen, and a larger desktop afterwards does not bring
// the window back.
TEST_F(ScreenModes, ADesktopChangeReplacesTheWindowOrForcesFullScreen) {
    screen();
    window.desktop = {0, 0, 800, 600};
    int placements = window.placements;
    displaySettingsChanged(display);
    EXPECT_EQ(mode(), kModeWindow);
    EXPECT_EQ(window.placements, placements + 1);
    window.desktop = {0, 0, 300, 200};
    displaySettingsChanged(display);
    EXPECT_EQ(mode(), kModeFullScreen);
    window.desktop = {0, 0, 1920, 1080};
    displaySettingsChanged(display);
    EXPECT_EQ(mode(), kModeFullScreen);  // our full screen never changed the monitor's mode
}

// Two failures on the way out weigh differently: if the display mode cannot be restored the switch
// is given up, while a primary that cannot be made is just a warning and the device changes
// anyway.
TEST_F(ScreenModes, LeavingDirectDrawRestoresTheModeOrStays) {
    useDirectDraw();
    surfaces.failures["restoreDisplayMode"] = 0x88760003;
    setDisplayDevice(display, kDeviceGdiAlias);
    EXPECT_EQ(display.state.displayDevice, kDeviceDirectDraw);
    EXPECT_EQ(host.boxes.back(), "モード設定中のエラー(1)|画面モードを戻せませんでした(88760003)");
    surfaces.failures.clear();
    surfaces.failures["createPrimary"] = 0x88760004;
    // The refused switch left DirectDraw as the current device, so the same request is a real
    // switch again. The alias is kept in displayDevice as given and not turned into kDeviceGdi.
    setDisplayDevice(display, kDeviceGdiAlias);
    EXPECT_EQ(display.state.displayDevice, kDeviceGdiAlias);
    EXPECT_FALSE(usesDirectDraw(display.state));
    EXPECT_EQ(host.boxes.back(),
              "モード設定中の警告(3)|サーフェイスの取得に失敗しました(88760004)");
}

}  // namespace
}  // namespace korvex
