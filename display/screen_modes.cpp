/*
 * Keeps the main window in step with the script's screen. startDisplay puts the window up from the
 * default size before a script makes a screen; builtinScreen then makes the Screen, copies its
 * size and depth into the shared state and places the window again. The state has to be written
 * first, because placeWindow takes the size from there through windowRect.
 */
#include "display/screen_modes.h"

#include <algorithm>

#include "display/display.h"
#include "graphics/graphics.h"
#include "platform/window.h"
#include "script/accessors.h"

namespace korvex {
namespace {

bool isScreenDepth(std::int32_t bits) {
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void builtinScreen(Display& display, ScriptTask& task) {
    std::int32_t spriteCount = ngetint(task);
    std::int32_t bitsPerPixel = ngetint(task);
    std::int32_t height = ngetint(task);
    std::int32_t width = ngetint(task);
    Graphics& graphics = display.graphics;
    DisplayState& state = display.state;
    if (state.screenMode == kModeFullScreen) setScreenMode(display, kModeWindow);
    if (bitsPerPixel == 0) bitsPerPixel = graphics.screenDepth;
    Screen& screen = makeScreen(graphics, task.engine, width, height, bitsPerPixel, spriteCount);
    // The values are read back from the Screen rather than from the arguments, so the window
    // follows what makeScreen really built.
    state.screenWidth = screen.width();
    state.screenHeight = screen.height();
    // A depth no screen can have would leave every later frame of depth 0
    // without pixels; screenDepth keeps its value then.
    if (isScreenDepth(screen.bitsPerPixel())) graphics.screenDepth = screen.bitsPerPixel();
    setScreenMode(display, state.startScreenMode);
    // The window takes the new screen's size even when the mode stays.
    if (state.screenMode == kModeWindow) placeWindow(display);
}

}  // namespace

// A 640 x 480 screen at zoom 2 in a 1920 x 1040 area at the origin gives 1280 x 960 at (320, 40).
// A window wider than the area would get a negative x and is moved to 0. Any zoom but 2 counts as
// 1.
platform::PixelRect windowRect(const DisplayState& state, platform::PixelRect desktop) {
    std::int32_t zoom = state.zoom == 2 ? 2 : 1;
    std::int32_t width = zoom * std::max(state.screenWidth, 1);
    std::int32_t height = zoom * std::max(state.screenHeight, 1);
    std::int32_t x = std::max(desktop.x + (desktop.width - width) / 2, 0);
    std::int32_t y = std::max(desktop.y + (desktop.height - height) / 2, 0);
    return {x, y, width, height};
}

void placeWindow(Display& display) {
    display.window.place(windowRect(display.state, display.window.desktopArea()));
}

void setDisplayDevice(Display& display, std::int32_t device) {
    display.state.displayDevice = device;
}

void setScreenMode(Display& display, std::int32_t mode) {
    DisplayState& state = display.state;
    // A negative mode, such as kModeUnset, is ignored, so a start mode that was not set changes
    // nothing.
    if (mode == state.screenMode || mode < 0) return;
    // Full screen is not available: the window stays.
    state.screenMode = kModeWindow;
    state.desktopDepth = display.window.desktopBitsPerPixel();
    placeWindow(display);
}

void startDisplay(Display& display) {
    DisplayState& state = display.state;
    state.desktopDepth = display.window.desktopBitsPerPixel();
    // A start mode chosen earlier is kept; only the unset value is replaced.
    if (state.startScreenMode == kModeUnset) state.startScreenMode = kModeWindow;
    setDisplayDevice(display, kDeviceGdi);
    setScreenMode(display, kModeWindow);
}

void registerScreenBuiltin(BuiltinTable& table, Display& display) {
    table.add<builtinScreen>(0x300, display);
}

}  // namespace korvex
