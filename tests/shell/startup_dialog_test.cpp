/*
 * Checks the round trip between the settings and the start-up dialog without opening a window.
 * makeStartupDialog fills a template from the settings, the tests set its controls as a player's
 * clicks would, and acceptStartupDialog writes the controls back. Both work through `s.view`, so
 * their changes show in the fixture's own fields. runStartupDialog joins the steps and is driven
 * by a fake that answers with a fixed button.
 */
#include "shell/startup_dialog.h"

#include <gtest/gtest.h>

#include "support/settings_fixture.h"

namespace korvex {
namespace {

using namespace startup_dialog;
using platform::DialogControl;
using testing::OwnedSettings;

const DesktopMode kDesktop{1280, 1024, 32};

DialogControl& at(platform::DialogTemplate& dialog, int id) {
    DialogControl* control = platform::findControl(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return *control;
}

TEST(StartupDialog, OpensWithTheSettingsAndTheDesktopMode) {
    OwnedSettings s;
    // Each value drives one control: ddMode 1 checks DirectX, ddMemory 0 leaves system memory
    // unchecked, and dsMode 0 checks DirectSound, whose off value is -1.
    s.display.ddMode = 1;
    s.display.ddMemory = 0;
    s.display.ddColorDepth = 16;
    s.sound.dsMode = 0;
    platform::DialogTemplate dialog = makeStartupDialog(s.view, kDesktop);
    EXPECT_EQ(dialog.caption, "ゲームの設定");
    EXPECT_EQ(dialog.defaultButton, kStart);
    EXPECT_EQ(dialog.cancelButton, kComeBackLater);
    EXPECT_EQ(at(dialog, kStart).text, "ゲーム開始");
    EXPECT_EQ(at(dialog, kComeBackLater).text, "出直してきます");
    EXPECT_EQ(at(dialog, kScreenModeText).text,
              "※現在の画面モードは1280x1024ドット,32ビットカラーです");
    EXPECT_TRUE(at(dialog, kUseDirectX).checked);
    EXPECT_TRUE(at(dialog, kUseDirectX).enabled);
    EXPECT_FALSE(at(dialog, kSystemMemory).checked);
    EXPECT_FALSE(at(dialog, kSystemMemory).visible);
    EXPECT_TRUE(at(dialog, kUseDirectSound).checked);
    EXPECT_FALSE(at(dialog, kDepth8).visible);
    for (int id : {kDepth8, kDepth24, kDepth32})
        EXPECT_FALSE(at(dialog, id).checked) << id;
    EXPECT_TRUE(at(dialog, kDepth16).checked);
}

TEST(StartupDialog, WithoutDirectXItsBoxesAreDisabledAndDirectSoundProhibited) {
    OwnedSettings s;
    s.display.ddMode = -1;
    s.sound.dsMode = 0;
    platform::DialogTemplate dialog = makeStartupDialog(s.view, kDesktop);
    // Building the dialog is enough to change dsMode from 0 to -1; nothing has been accepted yet.
    EXPECT_EQ(s.sound.dsMode, -1);
    for (int id : {kUseDirectX, kSystemMemory, kUseDirectSound}) {
        EXPECT_FALSE(at(dialog, id).enabled) << id;
        EXPECT_FALSE(at(dialog, id).checked) << id;
    }
    // Accepted as shown: the unchecked boxes switch DirectX off.
    acceptStartupDialog(dialog, s.view);
    // ddMode does not keep its -1: acceptance writes 0 for an unchecked box, while DirectSound's
    // off value stays -1.
    EXPECT_EQ(s.display.ddMode, 0);
    EXPECT_EQ(s.display.ddMemory, 0);
    EXPECT_EQ(s.sound.dsMode, -1);
}

TEST(StartupDialog, AcceptanceTakesTheControls) {
    struct Case {
        bool directX, memory, sound;
        std::vector<int> radios;  // checked, in this order
        std::int32_t depth;
    };
    for (const Case& c :
         {Case{true, true, true, {kDepth32}, 32}, Case{false, false, false, {kDepth8}, 8},
          Case{true, false, true, {}, 24},  // none: the depth stays
          Case{true, false, true, {kDepth32, kDepth16}, 32}}) {
        OwnedSettings s;
        platform::DialogTemplate dialog = makeStartupDialog(s.view, kDesktop);
        at(dialog, kUseDirectX).checked = c.directX;
        at(dialog, kSystemMemory).checked = c.memory;
        at(dialog, kUseDirectSound).checked = c.sound;
        // The fixture starts at 24 bits, so this radio opens checked. Left checked, the case
        // without radios would get its 24 from the button and not from the untouched setting.
        at(dialog, kDepth24).checked = false;
        for (int id : c.radios)
            at(dialog, id).checked = true;  // a later tested one wins: 16, 24, 32, 8
        acceptStartupDialog(dialog, s.view);
        EXPECT_EQ(s.display.ddMode, c.directX ? 1 : 0);
        EXPECT_EQ(s.display.ddMemory, c.memory ? 1 : 0);
        EXPECT_EQ(s.sound.dsMode, c.sound ? 0 : -1);
        EXPECT_EQ(s.display.ddColorDepth, c.depth);
        // The accepted depth goes to two places, which must agree.
        EXPECT_EQ(s.graphics.screenDepth, c.depth);
    }
}

// Answers every dialog with one button after checking 32 bits.
class Answering final : public platform::Dialogs {
public:
    explicit Answering(int button) : button_(button) {}
    int run(platform::DialogTemplate& dialog) override {
        // The depth radios are children of the second top-level control, so this index depends on
        // the template's order.
        std::vector<DialogControl>& depths = dialog.controls[1].children;
        platform::checkRadio(depths, *platform::findControl(depths, kDepth32));
        return button_;
    }

private:
    int button_;
};

TEST(StartupDialog, StartingCountsTheSettingsAsReadComingBackLaterChangesNothing) {
    OwnedSettings s;
    Answering start(kStart);
    EXPECT_TRUE(runStartupDialog(start, s.view, kDesktop));
    EXPECT_EQ(s.shell.settingsState, 1);
    EXPECT_EQ(s.display.ddColorDepth, 32);

    // The same 32-bit choice is made here, but the depth stays 24: edits live in the template
    // until the start button accepts them.
    OwnedSettings later;
    Answering cancel(kComeBackLater);
    EXPECT_FALSE(runStartupDialog(cancel, later.view, kDesktop));
    EXPECT_EQ(later.shell.settingsState, 0);
    EXPECT_EQ(later.display.ddColorDepth, 24);
}

}  // namespace
}  // namespace korvex
