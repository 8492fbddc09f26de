#include "shell/startup.h"

#include "platform/end_signals.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/optical_discs.h"
#include "platform/text_encoding.h"
#include "script/game_files.h"
#include "shell/disc_search.h"
#include "shell/registry.h"
#include "shell/settings_file.h"
#include "shell/startup_dialog.h"

namespace korvex {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;
using platform::sjis;

// The DirectX version the environment box reports when SDL could start:
// version 4.06 (DirectX 6).
constexpr std::uint32_t kDirectXVersion = 0x00040006;

BoxAnswer box(Runtime& runtime, BoxKind kind, BoxButtons buttons, const char* caption,
              const char* text) {
    return runtime.messageBox(kind, buttons, sjis(caption), sjis(text));
}

// Repeats the disc search until the disc is found or the installation mode
// lets the game go on without it; false when the run ends here.
bool searchDisc(Runtime& runtime, const StartupOptions& options) {
    EnvironmentSettings s = runtime.environment();
    while (true) {
        std::vector<std::filesystem::path> drives =
            options.discRoot ? std::vector{*options.discRoot} : platform::mountedOpticalDiscs();
        if (std::optional<FoundDisc> disc = findDisc(drives, options.discProbe)) {
            runtime.engine().files.disc.emplace(disc->gameFolder);
            s.shell.discRoot = disc->root;
            return true;
        }
        std::int32_t mode = s.shell.instMode;
        if (mode == -1 || mode > 2) return true;
        if (mode < 2) {
            box(runtime, BoxKind::warning, BoxButtons::ok, "起動エラー",
                "ＣＤが入っていません。\n入れてから起動し直してください。");
            return false;
        }
        BoxAnswer answer =
            box(runtime, BoxKind::warning, BoxButtons::yesNoCancel, "起動の警告",
                "ＣＤが入っていません\nこのまま起動すると音声が再生されませんが、起動しますか？\n"
                "「はい」…このまま起動します\n"
                "「いいえ」…再検索します。ＣＤを入れてしばらくしてから押してください\n"
                "「キャンセル」…起動を断念します");
        if (answer == BoxAnswer::yes) return true;
        if (answer == BoxAnswer::cancel) return false;
    }
}

// Without a working SDL there is no DirectX-class device and no DirectSound.
void checkDirectX(Runtime& runtime) {
    EnvironmentSettings s = runtime.environment();
    if (runtime.platform().mediaAvailable) {
        s.shell.directXVersion = kDirectXVersion;
        s.shell.directXRevision = 0;
    } else {
        s.shell.directXVersion = s.shell.directXRevision = 0;
        s.display.ddMode = -1;
    }
}

// Safe mode after a crash or with Shift held; the settings dialog without
// a registry key or with Ctrl held. False for "出直してきます".
bool safeModeOrDialog(Runtime& runtime) {
    EnvironmentSettings s = runtime.environment();
    const platform::Keyboard& keys = *runtime.platform().keyboard;
    if (s.shell.settingsState == 2) {
        box(runtime, BoxKind::plain, BoxButtons::ok, "起動時の情報",
            "前回正常終了しませんでした\nsafeモードで実行します");
        applySafeMode(s);
    } else if (keys.isDown(platform::vk::kShift)) {
        box(runtime, BoxKind::plain, BoxButtons::ok, "起動時の情報", "safeモードで実行します");
        applySafeMode(s);
    } else if (s.shell.instMode == -1 || keys.isDown(platform::vk::kControl)) {
        platform::PixelRect desktop = runtime.platform().window->displayBounds();
        DesktopMode mode{desktop.width, desktop.height,
                         runtime.platform().window->desktopBitsPerPixel()};
        return runStartupDialog(*runtime.platform().dialogs, s, mode);
    }
    return true;
}

// A toggled Scroll Lock reads as button 6 held down.
void switchScrollLockOff(platform::Keyboard& keyboard) {
    if (keyboard.scrollLockOn()) keyboard.switchScrollLockOff();
}

// A pad that reports input all the time would play the game by itself.
void checkJoystick(Runtime& runtime) {
    Input& input = runtime.input();
    if (input.settings.joystick == 0) return;
    bool held = false;
    for (std::int32_t index = kPadButton1 + 5; index >= kPadAxisX; --index)
        held |= readPad(input, index) != 0;
    if (!held) return;
    BoxAnswer answer =
        box(runtime, BoxKind::question, BoxButtons::yesNo, "ジョイスティック(パッド)設定",
            "現在ジョイスティックが有効になっていますが\n入力しっぱなし状態になっています\n"
            "ジョイスティック入力を無効にしますか？");
    if (answer == BoxAnswer::yes) input.settings.joystick = 0;
}

}  // namespace

std::optional<ExitStatus> startUp(Runtime& runtime, const StartupOptions& options) {
    EnvironmentSettings s = runtime.environment();
    const std::filesystem::path programFolder = runtime.engine().files.program.root();
    readRegistry(runtime.platform().registry.get(), programFolder, s);
    runtime.engine().files.install = platform::GameFolder(s.shell.installFolder);
    if (options.holdsInstanceLock) removeStaleTemporaries(runtime.engine().files);
    if (!searchDisc(runtime, options)) return kExitNormal;
    readSettingsFile(s);
    runtime.chooseStartupFont();
    if (s.sound.dsMode == 1) s.sound.dsMode = 0;
    checkDirectX(runtime);
    if (!safeModeOrDialog(runtime)) return kExitNormal;
    if (s.display.ddMode == -1) s.sound.dsMode = -1;
    switchScrollLockOff(*runtime.platform().keyboard);
    runtime.detectProcessor();
    checkJoystick(runtime);
    // Asked to end during start-up: the run ends here, as "出直してきます"
    // does, before anything is written.
    if (platform::endSignalled()) return kExitNormal;
    runtime.showMainWindow();
    return std::nullopt;
}

}  // namespace korvex
