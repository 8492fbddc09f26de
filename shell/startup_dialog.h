#pragma once
// The start-up settings dialog (dialog 106, "ゲームの設定"): the DirectX
// choices before the game starts, shown without a registry key or with Ctrl
// held. Its controls as a dialog template, the rules that fill them from
// the settings at opening, and the settings taken from them on acceptance.
#include "platform/dialog.h"
#include "shell/environment_settings.h"

namespace korvex {

// Control ids of the dialog.
namespace startup_dialog {
inline constexpr int kStart = 1;          // "ゲーム開始", the default button
inline constexpr int kComeBackLater = 2;  // "出直してきます": the process ends
inline constexpr int kUseDirectX = 1000;
inline constexpr int kSystemMemory = 1001;  // hidden
inline constexpr int kUseDirectSound = 1002;
inline constexpr int kDepth8 = 1006;  // hidden
inline constexpr int kDepth16 = 1003;
inline constexpr int kDepth24 = 1004;
inline constexpr int kDepth32 = 1005;
inline constexpr int kScreenModeText = 1008;
}  // namespace startup_dialog

struct DesktopMode {
    std::int32_t width = 0, height = 0, bitsPerPixel = 0;
};

// The dialog as it opens. Without DirectX (DD_Mode -1) its three check
// boxes are disabled and DirectSound becomes prohibited (DS_Mode -1).
platform::DialogTemplate makeStartupDialog(EnvironmentSettings& settings,
                                           const DesktopMode& desktop);

// "ゲーム開始": DD_Mode, DD_Memory, DS_Mode and the colour depth from the
// controls.
void acceptStartupDialog(platform::DialogTemplate& dialog, EnvironmentSettings& settings);

// Runs the dialog; true for "ゲーム開始" (the settings then count as
// read), false for "出直してきます".
bool runStartupDialog(platform::Dialogs& dialogs, EnvironmentSettings& settings,
                      const DesktopMode& desktop);

}  // namespace korvex
