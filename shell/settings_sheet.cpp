#include "shell/settings_sheet.h"

#include "display/display_devices.h"
#include "display/screen_modes.h"
#include "shell/menu_commands.h"
#include "shell/runtime.h"

namespace korvex {

SettingsSheet settingsSheetFor(Runtime& runtime) {
    const DisplayState& display = runtime.display().state;
    SettingsSheet sheet;
    sheet.syncWithDisplay = display.vsyncWait != 0;
    sheet.noFlip = (display.flipMode & 2) != 0;
    sheet.fullScreen = display.screenMode == kModeFullScreen;
    sheet.showFrameRate = display.showFrameRate;
    sheet.joystick = runtime.settings().joystick == 1;
    return sheet;
}

void applyScreenPage(Runtime& runtime, const SettingsSheet& sheet) {
    Display& display = runtime.display();
    setScreenMode(display, sheet.fullScreen ? kModeFullScreen : kModeWindow);
    setVsyncWait(display, sheet.syncWithDisplay);
    if (sheet.noFlip) display.state.flipMode |= 2;
    display.state.showFrameRate = sheet.showFrameRate;
    presentWholeScreen(runtime);
}

void applyInputPage(Runtime& runtime, SettingsSheet& sheet) {
    std::int32_t& joystick = runtime.settings().joystick;
    joystick = sheet.joystick ? -1 : 0;
    sheet.joystick = joystick == 1;
}

void showSettingsSheet(Runtime& runtime) {
    SettingsSheet sheet = settingsSheetFor(runtime);
    // The dialog's default button is OK: the first page, as it opened, is applied.
    applyScreenPage(runtime, sheet);
}

}  // namespace korvex
