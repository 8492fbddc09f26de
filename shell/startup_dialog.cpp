/*
 * Builds the settings dialog shown before the game starts and turns its controls back into
 * settings. runStartupDialog makes the template, runs it, and calls acceptStartupDialog only when
 * the start button ended it. Settings are otherwise left alone, except that building the dialog
 * without DirectX already prohibits DirectSound. Hidden controls are read like visible ones, which
 * lets values the player cannot see pass through.
 */
#include "shell/startup_dialog.h"

#include <array>
#include <cstdio>

namespace korvex {
namespace {

using namespace startup_dialog;
using platform::ControlKind;
using platform::DialogControl;
using platform::makeControl;

// The depth radios in the order acceptance tests them; a later selected
// one wins.
struct DepthRadio {
    int id;
    std::int32_t depth;
};
constexpr std::array<DepthRadio, 4> kDepthRadios{
    {{kDepth16, 16}, {kDepth24, 24}, {kDepth32, 32}, {kDepth8, 8}}};

DialogControl directXGroup(EnvironmentSettings& s) {
    DialogControl group = makeControl(ControlKind::group, 0, "DirectX(6以降が必要)");
    DialogControl directX =
        makeControl(ControlKind::checkBox, kUseDirectX, "表示にDirectXを使用する");
    DialogControl memory = makeControl(ControlKind::checkBox, kSystemMemory,
                                       "DirectDrawのメモリをシステムメモリから確保する");
    // Hidden, yet acceptance reads it: with DirectX present, a non-zero ddMemory comes back as 1.
    memory.visible = false;
    DialogControl sound =
        makeControl(ControlKind::checkBox, kUseDirectSound, "DirectSoundを使用する");
    if (s.display.ddMode == -1) {
        directX.enabled = memory.enabled = sound.enabled = false;
        s.sound.dsMode = -1;
    } else {
        directX.checked = s.display.ddMode != 0;
        memory.checked = s.display.ddMemory != 0;
        sound.checked = s.sound.dsMode != -1;
    }
    // The controls are copied into the group, so their flags have to be set before this.
    group.children = {directX, memory, sound};
    return group;
}

DialogControl depthGroup(const EnvironmentSettings& s) {
    DialogControl group = makeControl(ControlKind::group, 0, "内部処理ビット数");
    DialogControl depth8 = makeControl(ControlKind::radio, kDepth8, "8bitカラーで見境無く");
    depth8.visible = false;
    group.children = {
        depth8, makeControl(ControlKind::radio, kDepth16, "16bitカラーで高速に"),
        makeControl(ControlKind::radio, kDepth24, "24bitカラーで綺麗に"),
        makeControl(ControlKind::radio, kDepth32, "32bitカラーでリッチに"),
        makeControl(ControlKind::text, 0, "※DirectXのウィンドウモードでは無視されます")};
    // A depth of 8 checks the hidden radio, so none of the visible ones appears selected. A depth
    // with no radio leaves them all unchecked, and acceptance then keeps that depth. Each id in
    // the table needs a control above, since the result of the lookup is used directly.
    for (const DepthRadio& radio : kDepthRadios) {
        if (radio.depth == s.display.ddColorDepth)
            platform::findControl(group.children, radio.id)->checked = true;
    }
    return group;
}

std::string screenModeText(const DesktopMode& desktop) {
    char text[128];
    std::snprintf(text, sizeof text, "※現在の画面モードは%dx%dドット,%dビットカラーです",
                  desktop.width, desktop.height, desktop.bitsPerPixel);
    return text;
}

bool checked(platform::DialogTemplate& dialog, int id) {
    DialogControl* c = platform::findControl(dialog, id);
    return c && c->checked;
}

}  // namespace

platform::DialogTemplate makeStartupDialog(EnvironmentSettings& settings,
                                           const DesktopMode& desktop) {
    platform::DialogTemplate dialog;
    dialog.caption = "ゲームの設定";
    dialog.defaultButton = kStart;
    dialog.cancelButton = kComeBackLater;
    dialog.controls = {directXGroup(settings), depthGroup(settings),
                       makeControl(ControlKind::text, kScreenModeText, ""),  // filled below
                       makeControl(ControlKind::button, kStart, "ゲーム開始"),
                       makeControl(ControlKind::button, kComeBackLater, "出直してきます")};
    platform::findControl(dialog, kScreenModeText)->text = screenModeText(desktop);
    return dialog;
}

void acceptStartupDialog(platform::DialogTemplate& dialog, EnvironmentSettings& settings) {
    settings.display.ddMode = checked(dialog, kUseDirectX) ? 1 : 0;
    settings.display.ddMemory = checked(dialog, kSystemMemory) ? 1 : 0;
    settings.sound.dsMode = checked(dialog, kUseDirectSound) ? 0 : -1;
    // Starts from the present depth for the case that no radio is checked. With both 16 and 32
    // checked the result would be 32, as it comes later in the table.
    std::int32_t depth = settings.display.ddColorDepth;
    for (const DepthRadio& radio : kDepthRadios) {
        if (checked(dialog, radio.id)) depth = radio.depth;
    }
    setColorDepth(settings, depth);
}

bool runStartupDialog(platform::Dialogs& dialogs, EnvironmentSettings& settings,
                      const DesktopMode& desktop) {
    platform::DialogTemplate dialog = makeStartupDialog(settings, desktop);
    if (dialogs.run(dialog) != kStart) return false;
    acceptStartupDialog(dialog, settings);
    // Needed when no settings file was read: writeRunningMarker writes only at 1. safeModeOrDialog
    // does not come here at 2, so the sign of a crash is not lost.
    settings.shell.settingsState = 1;
    return true;
}

}  // namespace korvex
