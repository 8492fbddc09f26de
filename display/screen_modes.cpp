/*
 * Switches the display between window and full screen and keeps the window, the display mode and
 * the DirectDraw surfaces in step. Script builtins, toggles, start-up and desktop changes go
 * through setScreenMode, which records the new mode before the enter functions act, because
 * surface creation and window placement read it from the state. Either direction can end in the
 * other mode: a full screen that fails falls back to the window, and a window that does not fit
 * the desktop becomes full screen. The mode reached is therefore read from the state afterwards.
 */
#include "display/screen_modes.h"

#include <algorithm>

#include "display/display.h"
#include "display/display_devices.h"
#include "graphics/graphics.h"
#include "platform/accelerated_device.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "script/accessors.h"
#include "script/errors.h"

namespace korvex {
namespace {

constexpr const char* kSwitchError2 = "画面切り替え時のエラー(2)";

bool isScreenDepth(std::int32_t bits) {
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void warning(Display& display, const char* caption, const char* text) {
    warningBox(display.engine, platform::sjis(caption), platform::sjis(text));
}

void setFullScreenStyles(Display& display) {
    display.window.setFullScreenStyle(true);
    placeWindow(display);
}

// The desktop's own mode at the screen's size; false (in window mode) when
// there is none or the change failed, with the message of its result.
bool enterGdiFullScreen(Display& display) {
    DisplayState& state = display.state;
    platform::Window& window = display.window;
    // Only the resolution is to change, so the depth asked for is the one the desktop has now.
    state.desktopDepth = window.desktopBitsPerPixel();
    if (!window.hasDisplayMode(state.screenWidth, state.screenHeight, state.desktopDepth)) {
        warning(display, "画面切り替え時のエラー(3)",
                "ビデオカードに一致する画面モードがありませんので\n画面切り替えは行いません");
        return false;
    }
    using platform::DisplayChange;
    switch (window.changeDisplayMode(state.screenWidth, state.screenHeight, state.desktopDepth)) {
        case DisplayChange::success: return true;
        // Counts as entered despite the message: the caller goes on to the full-screen style.
        case DisplayChange::restartNeeded:
            warning(display, kSwitchError2, "解像度変更にはリスタートが必要です");
            return true;
        case DisplayChange::badFlags:
            warning(display, kSwitchError2, "フラグ値がおかしいです（直訳）");
            return false;
        case DisplayChange::badMode:
            warning(display, kSwitchError2, "モードがおかしいです（直訳）");
            return false;
        case DisplayChange::failed:
            warning(display, kSwitchError2, "解像度変更に失敗しました");
            return false;
        case DisplayChange::notUpdated: break;
    }
    warning(display, kSwitchError2, "なんか変です（直訳）");
    return false;
}

// Exclusive full screen at the screen's size and DD_ColorDepth, trying
// 24 bits for 32 and 32 for 24 once; on failure back to the window.
bool enterDirectDrawFullScreen(Display& display) {
    DisplayState& state = display.state;
    platform::AcceleratedDevice& device = display.surfaces;
    // The old surfaces go before the cooperative level and mode change; both the success and the
    // failure path make new ones if a Screen exists.
    releaseSurfaces(display);
    bool modeSet = false;
    if (device.setCooperativeLevel(true) == platform::kDeviceOk) {
        auto trySet = [&] {
            return device.setDisplayMode(state.screenWidth, state.screenHeight,
                                         state.ddColorDepth) == platform::kDeviceOk;
        };
        modeSet = trySet();
        if (!modeSet && (state.ddColorDepth == 32 || state.ddColorDepth == 24)) {
            // The swapped depth stays in ddColorDepth, so 32 that fails and 24 that works leaves
            // 24 for screenDepth below. It also stays when the second try fails.
            state.ddColorDepth = state.ddColorDepth == 32 ? 24 : 32;
            modeSet = trySet();
        }
        if (!modeSet) {
            warning(display, "画面切り替え時のエラー(4)", "DirectDrawの画面切り替えに失敗しました");
        }
    }
    if (!modeSet) {
        // Must precede createSurfaces and placeWindow: in window mode the first rules out a
        // flipping chain and the second places a normal window instead of only setting the menu
        // bar.
        state.screenMode = kModeWindow;
        device.setCooperativeLevel(false);
        if (display.graphics.screen) createSurfaces(display);
        placeWindow(display);
        return false;
    }
    display.graphics.screenDepth = state.ddColorDepth;
    state.menuShown = 0;
    if (display.graphics.screen) createSurfaces(display);
    return true;
}

void enterFullScreen(Display& display) {
    DisplayState& state = display.state;
    if (usesDirectDraw(state)) {
        if (!enterDirectDrawFullScreen(display)) return;
    } else if (!enterGdiFullScreen(display)) {
        // The GDI path leaves the mode untouched on failure, so it is put back here; the
        // DirectDraw path has already done this itself.
        state.screenMode = kModeWindow;
        return;
    }
    setFullScreenStyles(display);
}

// Compares sizes only, not positions. A 640x480 screen at zoom 2 with a 20 pixel menu bar needs
// 1280x980 and does not fit a 1280x960 desktop.
bool desktopHolds(Display& display, platform::PixelRect rect) {
    platform::PixelRect desktop = display.window.displayBounds();
    return desktop.width >= rect.width && desktop.height >= rect.height;
}

platform::PixelRect currentWindowRect(Display& display) {
    return windowRect(display.state, display.window.desktopArea(), display.window.menuBarHeight());
}

// Expects screenMode to be kModeWindow already, since the surfaces and the rectangle below are
// made for the recorded mode.
void enterWindow(Display& display) {
    DisplayState& state = display.state;
    display.window.setFullScreenStyle(false);
    if (usesDirectDraw(state)) {
        releaseSurfaces(display);
        display.surfaces.restoreDisplayMode();
        display.surfaces.setCooperativeLevel(false);
        // Sets the whole value: flipping is off and a suspension left by the full-screen menu (bit
        // 0) is dropped.
        state.flipMode = 2;
        // Read after the display mode is restored, so that it is the desktop's depth and not that
        // of the full-screen mode.
        display.graphics.screenDepth = display.window.desktopBitsPerPixel();
        if (display.graphics.screen) createSurfaces(display);
    } else {
        display.window.restoreDisplayMode();
    }
    state.desktopDepth = display.window.desktopBitsPerPixel();
    if (desktopHolds(display, currentWindowRect(display)) && state.desktopDepth > 8) {
        placeWindow(display);
        return;
    }
    // The window cannot be shown: full screen instead.
    state.screenMode = kModeFullScreen;
    // Called directly because the mode is already recorded. If this fails too, the mode goes back
    // to window without another attempt, so the two enter functions cannot call each other
    // endlessly.
    enterFullScreen(display);
}

void builtinScreen(Display& display, ScriptTask& task) {
    std::int32_t spriteCount = ngetint(task);
    std::int32_t bitsPerPixel = ngetint(task);
    std::int32_t height = ngetint(task);
    std::int32_t width = ngetint(task);
    Graphics& graphics = display.graphics;
    DisplayState& state = display.state;
    // Leaves full screen while the old size is still in the state. With DirectDraw this also
    // resets screenDepth to the desktop's, which the next line may use.
    if (state.screenMode == kModeFullScreen) setScreenMode(display, kModeWindow);
    // Depth 0 means the current one; with DirectDraw the script's own value is ignored.
    if (bitsPerPixel == 0 || usesDirectDraw(state)) bitsPerPixel = graphics.screenDepth;
    Screen& screen = makeScreen(graphics, task.engine, width, height, bitsPerPixel, spriteCount);
    state.screenWidth = screen.width();
    state.screenHeight = screen.height();
    // A depth no screen can have would leave every later frame of depth 0
    // without pixels; screenDepth keeps its value then.
    if (isScreenDepth(screen.bitsPerPixel())) graphics.screenDepth = screen.bitsPerPixel();
    // The back surface has the screen's size, so it is remade once the new size is stored and
    // before the mode switch.
    if (usesDirectDraw(state)) createSurfaces(display);
    // This is where a game set to start in full screen gets there, as startDisplay only opens the
    // window. An unset start mode is negative and changes nothing.
    setScreenMode(display, state.startScreenMode);
    // The window takes the new screen's size even when the mode stays.
    if (state.screenMode == kModeWindow) placeWindow(display);
}

// mode < 0 asks only; in full screen any other mode than 1 returns to the
// window, in the window any other mode than 0 goes to full screen at zoom 1.
void builtinScreenMode(Display& display, ScriptTask& task) {
    std::int32_t mode = ngetint(task);
    DisplayState& state = display.state;
    if (mode >= 0) {
        if (state.screenMode == kModeFullScreen) {
            if (mode != kModeFullScreen) setScreenMode(display, kModeWindow);
        } else if (mode != kModeWindow) {
            state.zoom = 1;
            setScreenMode(display, kModeFullScreen);
        }
    }
    // Pushed after the switch, so it tells the mode reached: a request for full screen that failed
    // gives 0.
    pushInt(task, state.screenMode == kModeFullScreen ? 1 : 0);
}

}  // namespace

platform::PixelRect windowRect(const DisplayState& state, platform::PixelRect desktop,
                               std::int32_t menuBarHeight) {
    std::int32_t width = std::max(state.screenWidth, 1);
    std::int32_t height = std::max(state.screenHeight, 1);
    if (state.screenMode == kModeFullScreen) {
        // A hidden menu bar lies above the display's top edge: with a 20 pixel bar and height 480,
        // y is -20 and the height 500, leaving 480 visible.
        std::int32_t y = state.menuShown ? 0 : -menuBarHeight;
        return {0, y, width, height - y};
    }
    std::int32_t zoom = state.zoom == 2 ? 2 : 1;
    width *= zoom;
    height = height * zoom + menuBarHeight;
    // Centres the window, menu bar included: width 1280 on a desktop 1920 wide from 0 gives x =
    // 320. The limit of 0 lets an oversized window run off to the right and bottom, keeping its
    // top left corner in view.
    std::int32_t x = std::max(desktop.x + (desktop.width - width) / 2, 0);
    std::int32_t y = std::max(desktop.y + (desktop.height - height) / 2, 0);
    return {x, y, width, height};
}

void placeWindow(Display& display) {
    if (display.state.screenMode == kModeFullScreen) {
        display.window.setMenuBarShown(display.state.menuShown != 0);
    } else {
        display.window.place(currentWindowRect(display));
    }
}

void setScreenMode(Display& display, std::int32_t mode) {
    DisplayState& state = display.state;
    // Negative values, kModeUnset among them, are ignored, so callers may pass an unset start
    // mode.
    if (mode == state.screenMode || mode < 0) return;
    state.screenMode = mode == kModeWindow ? kModeWindow : kModeFullScreen;
    if (state.screenMode == kModeWindow) {
        enterWindow(display);
    } else {
        enterFullScreen(display);
    }
}

void toggleScreenMode(Display& display) {
    if (display.state.screenMode == kModeFullScreen) {
        setScreenMode(display, kModeWindow);
    } else {
        // The zoom is not restored on the way back, so the window returns at single size.
        display.state.zoom = 1;
        setScreenMode(display, kModeFullScreen);
    }
}

// Flips bit 1 only and leaves a suspension in bit 0 alone. With DirectDraw in window mode
// createSurfaces sets the bit again, so flipping can be turned on only in full screen.
void toggleFlipping(Display& display) {
    display.state.flipMode ^= 2;
    if (usesDirectDraw(display.state)) createSurfaces(display);
}

void startDisplay(Display& display) {
    DisplayState& state = display.state;
    state.desktopDepth = display.window.desktopBitsPerPixel();
    bool directDraw = state.ddMode > 0;
    if (directDraw) {
        // The accelerated device starts the game in full screen unless the
        // settings chose the window and the desktop has the depth asked for.
        if (state.startScreenMode == kModeUnset || state.ddColorDepth != state.desktopDepth) {
            state.startScreenMode = kModeFullScreen;
        }
    } else if (state.startScreenMode == kModeUnset) {
        state.startScreenMode = kModeWindow;
    }
    // The device comes before the mode, because entering the window takes a different path for
    // DirectDraw. The mode is still unset at start-up, so the setScreenMode call below does not
    // return early.
    setDisplayDevice(display, directDraw ? kDeviceDirectDraw : kDeviceGdi);
    setVsyncWait(display, state.vsyncWait != 0);
    setScreenMode(display, kModeWindow);
}

// Our full screen never changes the monitor's own mode, so a new desktop in
// full screen only places the window again; the window returns to full
// screen when the desktop became too small for it.
void displaySettingsChanged(Display& display) {
    if (display.state.screenMode == kModeWindow &&
        !desktopHolds(display, currentWindowRect(display))) {
        setScreenMode(display, kModeFullScreen);
        return;
    }
    placeWindow(display);
}

void showFullScreenMenu(Display& display) {
    DisplayState& state = display.state;
    if (state.screenMode != kModeFullScreen || state.menuShown) return;
    state.menuShown = 1;
    // Only active flipping needs suspending. The menu is drawn by GDI, which reaches just one
    // surface of the flipping chain, so that one is brought to the front and bit 0 is set.
    if (state.flipMode == 0) {
        if (usesDirectDraw(state)) display.surfaces.flipToGdiSurface();
        state.flipMode |= 1;
    }
    placeWindow(display);
}

void hideFullScreenMenu(Display& display) {
    DisplayState& state = display.state;
    if (!state.menuShown) return;
    state.menuShown = 0;
    // Clears the suspension alone: 1 becomes 0 and flipping resumes, while 2 stays 2.
    state.flipMode &= ~1;
    placeWindow(display);
}

void fullScreenPointer(Display& display, std::int32_t y, bool leftButtonPressed,
                       std::int32_t menuBarHeight) {
    if (display.state.screenMode != kModeFullScreen) return;
    // Between the two conditions nothing changes: with a 20 pixel bar, a press at y = 0 shows it,
    // y = 1 to 19 leaves it as it is, and y = 20 hides it once the button is up.
    if (leftButtonPressed && y == 0) {
        showFullScreenMenu(display);
    } else if (!leftButtonPressed && y >= menuBarHeight) {
        hideFullScreenMenu(display);
    }
}

void registerScreenBuiltin(BuiltinTable& table, Display& display) {
    table.add<builtinScreen>(0x300, display);
    table.add<builtinScreenMode>(0x30a, display);
}

}  // namespace korvex
