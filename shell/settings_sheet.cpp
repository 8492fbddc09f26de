/*
 * Shows the settings as a modal sheet with two pages and carries the answers back into the running
 * game. Values travel as a SettingsSheet: settingsSheetFor takes them from the runtime,
 * sheetTemplate puts them into controls, and on OK or Apply sheetOf reads the controls for
 * applyScreenPage and applyInputPage. A page counts only once it is marked visited, so settings on
 * a page nobody opened stay as they are.
 */
#include "shell/settings_sheet.h"

#include "display/display_devices.h"
#include "display/screen_modes.h"
#include "platform/dialog.h"
#include "shell/menu_commands.h"
#include "shell/runtime.h"

namespace korvex {
namespace {

using platform::ControlKind;
using platform::DialogControl;
using platform::DialogTemplate;
using platform::makeControl;
using platform::makeGroup;
using platform::makePage;

constexpr int kOk = 1, kCancel = 2, kApply = 12321;
// Ids are unique only within a page: 1000 is the frame-rate box on one and the joystick box on the
// other, so these are looked up in a page's children.
constexpr int kShowFrameRate = 1000, kNoFlip = 1001, kSync = 1002, kFullScreen = 1003,
              kWindow = 1004, kJoystick = 1000;

DialogTemplate sheetTemplate(const SettingsSheet& sheet) {
    using K = ControlKind;
    DialogTemplate t;
    t.caption = "環境設定";
    // The two pages must stay first and in this order, because screenPage and inputPage find them
    // by index.
    t.controls = {
        makePage("画面設定",
                 {makeGroup("DirectXでの設定",
                            {makeControl(K::checkBox, kSync, "ディスプレイの同期を取る",
                                         sheet.syncWithDisplay),
                             makeControl(K::checkBox, kNoFlip, "フリップしない", sheet.noFlip)}),
                  makeGroup("画面モード",
                            {makeControl(K::radio, kFullScreen, "全画面", sheet.fullScreen),
                             makeControl(K::radio, kWindow, "ウィンドウ", !sheet.fullScreen)}),
                  makeControl(K::checkBox, kShowFrameRate, "フレームレートを表示",
                              sheet.showFrameRate)}),
        makePage("入力設定", {makeControl(K::checkBox, kJoystick,
                                          "ジョイスティック（パッド）を使用する", sheet.joystick)}),
        makeControl(K::button, kOk, "OK"),
        makeControl(K::button, kCancel, "キャンセル"),
        makeControl(K::button, kApply, "適用(A)"),
    };
    t.defaultButton = kOk;
    t.cancelButton = kCancel;
    platform::findControl(t, kApply)->enabled = false;  // until something changed
    return t;
}

DialogControl& screenPage(DialogTemplate& t) { return t.controls[0]; }
DialogControl& inputPage(DialogTemplate& t) { return t.controls[1]; }

bool isChecked(DialogControl& page, int id) {
    DialogControl* c = platform::findControl(page.children, id);
    return c && c->checked;
}

// What the pages' controls say now.
SettingsSheet sheetOf(DialogTemplate& t) {
    SettingsSheet sheet;
    DialogControl& screen = screenPage(t);
    sheet.syncWithDisplay = isChecked(screen, kSync);
    sheet.noFlip = isChecked(screen, kNoFlip);
    // The window radio is not read: anything but a checked full-screen radio means windowed.
    sheet.fullScreen = isChecked(screen, kFullScreen);
    sheet.showFrameRate = isChecked(screen, kShowFrameRate);
    sheet.joystick = isChecked(inputPage(t), kJoystick);
    return sheet;
}

// OK and Apply apply every page that was shown; the input page's box then
// shows the setting again.
void applyShownPages(Runtime& runtime, DialogTemplate& t) {
    SettingsSheet sheet = sheetOf(t);
    if (screenPage(t).visited) applyScreenPage(runtime, sheet);
    if (inputPage(t).visited) {
        applyInputPage(runtime, sheet);
        // applyInputPage has put the outcome into sheet.joystick, so a checked box is cleared
        // again when the joystick did not open.
        platform::findControl(inputPage(t).children, kJoystick)->checked = sheet.joystick;
    }
    platform::findControl(t, kApply)->enabled = false;
}

}  // namespace

SettingsSheet settingsSheetFor(Runtime& runtime) {
    const DisplayState& display = runtime.display().state;
    SettingsSheet sheet;
    sheet.syncWithDisplay = display.vsyncWait != 0;
    // A flipMode of 3 has bit 1 set (3 & 2 = 2) and checks the box; a flipMode of 1 does not.
    sheet.noFlip = (display.flipMode & 2) != 0;
    sheet.fullScreen = display.screenMode == kModeFullScreen;
    sheet.showFrameRate = display.showFrameRate;
    // A setting of -1, on but not yet opened, shows as unchecked.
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
    // A reference, because readInput may change the setting: the box must show the value after
    // that read, not the -1 just stored.
    std::int32_t& joystick = runtime.settings().joystick;
    joystick = sheet.joystick ? -1 : 0;
    readInput(runtime.input(), -1);
    sheet.joystick = joystick == 1;
}

void showSettingsSheet(Runtime& runtime) {
    DialogTemplate t = sheetTemplate(settingsSheetFor(runtime));
    t.changed = [](DialogTemplate& dialog, int) {
        platform::findControl(dialog, kApply)->enabled = true;
    };
    // False keeps the sheet open after Apply; true lets OK and Cancel end it. Cancel does not take
    // back what Apply already did.
    t.pressed = [&runtime](DialogTemplate& dialog, int id) {
        if (id != kApply) return true;
        applyShownPages(runtime, dialog);
        return false;
    };
    // The first page is shown when the sheet opens (also when nobody sees it).
    screenPage(t).visited = true;
    if (runtime.dialogs().run(t) == kOk) applyShownPages(runtime, t);
}

}  // namespace korvex
