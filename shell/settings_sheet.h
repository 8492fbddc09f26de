#pragma once
// The settings property sheet "環境設定": the page "画面設定" (screen) and
// the page "入力設定" (input), their controls as the settings show them,
// and what applying each page does.
#include <cstdint>

namespace korvex {

class Runtime;

struct SettingsSheet {
    // Page "画面設定" (dialog 102).
    bool syncWithDisplay = false;  // 1002 "ディスプレイの同期を取る": vsyncWait
    bool noFlip = false;           // 1001 "フリップしない": flipMode bit 1
    bool fullScreen = false;       // 1003 "全画面" when set, 1004 "ウィンドウ" when not
    bool showFrameRate = false;    // 1000 "フレームレートを表示"
    // Page "入力設定" (dialog 116).
    bool joystick = false;  // 1000 "ジョイスティック（パッド）を使用する": the setting is 1
    // A click on any control since the last apply.
    bool changed = false;
};

// The controls as the settings show them when the sheet opens.
SettingsSheet settingsSheetFor(Runtime& runtime);

// Apply of the screen page: the screen mode of the radio buttons, vsyncWait,
// flipMode bit 1 set when "フリップしない" is checked (an unchecked box
// leaves flipMode as it is), showFrameRate, then the whole screen presented.
void applyScreenPage(Runtime& runtime, const SettingsSheet& sheet);
// Apply of the input page: the joystick setting -1 (opened at the next
// read) when checked, 0 when not; the box then shows whether it is 1.
void applyInputPage(Runtime& runtime, SettingsSheet& sheet);

// Runs the sheet modally over the main window (headless: answered with OK).
void showSettingsSheet(Runtime& runtime);

}  // namespace korvex
