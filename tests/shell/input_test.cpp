// The input builtins and the state the window's events keep, through a
// fresh engine over headless keys and pads and a window the test controls.
#include <gtest/gtest.h>

#include "display/display_state.h"
#include "platform/headless_input.h"
#include "platform/key_codes.h"
#include "shell/input.h"
#include "shell/input_builtins.h"
#include "shell/shell_settings.h"
#include "support/engine_fixture.h"
#include "support/fake_window.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using namespace platform::vk;
using platform::JoystickPosition;
using platform::MouseButton;

class InputTest : public testing::EngineFixture {
protected:
    InputTest() { registerInputBuiltins(engine.builtins, in); }

    // Runs source as a fresh root task to its end.
    void run(const std::string& source) {
        std::string name = "s" + std::to_string(scripts_++);  // the object cache keeps names
        game.writeScript(name, source + "\ncall end\n");
        ASSERT_TRUE(startRootTask(engine, name));
        runTurns();
    }
    // What one call leaves on the stack, as "{pop}" shows it.
    std::string result(const std::string& call) {
        host.titleChanges.clear();
        run(call + "\ncall title \"{pop}\"");
        return host.titleChanges.empty() ? "(nothing)" : host.titleChanges.back();
    }
    std::string input(int index) { return result("call input " + std::to_string(index)); }

    platform::HeadlessKeyboard keys;
    platform::HeadlessPads pads;
    testing::FakeWindow window;
    ShellSettings settings;
    DisplayState display;
    Input in{keys, pads, window, settings, display, {}};

private:
    int scripts_ = 0;
};

TEST_F(InputTest, LogicalPadFromTheKeys) {
    struct Case {
        std::vector<std::uint8_t> held;
        int index;
        const char* value;
    };
    const Case cases[] = {
        {{}, 0, "0"},
        {{kLeft}, 0, "-32000"},
        {{kRight}, 0, "32000"},
        {{kLeft, kRight}, 0, "0"},
        {{numpad(4)}, 0, "-32000"},
        {{numpad(6), kRight}, 0, "32000"},  // either key of a side counts once
        {{kUp}, 1, "-32000"},
        {{numpad(2)}, 1, "32000"},
        {{kLeft}, 1, "0"},
        {{kReturn}, 2, "1"},
        {{letter('Z')}, 2, "1"},
        {{kReturn}, 3, "0"},
        {{numpad(0)}, 3, "1"},
        {{kEscape}, 3, "1"},
        {{letter('X')}, 3, "1"},
        {{kSpace}, 4, "1"},
        {{letter('C')}, 4, "1"},
        {{letter('A')}, 5, "1"},
        {{kLeftShift}, 6, "1"},
        {{letter('S')}, 6, "1"},
        {{kHome}, 7, "1"},
        {{kRightControl}, 7, "1"},
        {{letter('D')}, 7, "1"},
        {{kPause}, 8, "1"},
        {{kPause}, 7, "0"},
        {{}, 10, "-1"},
        {{}, 0x7F, "-1"},
    };
    for (const Case& c : cases) {
        for (std::uint8_t k : c.held)
            keys.press(k);
        EXPECT_EQ(input(c.index), c.value)
            << "index " << c.index << ", first key " << (c.held.empty() ? 0 : int(c.held[0]));
        for (std::uint8_t k : c.held)
            keys.release(k);
    }
}

TEST_F(InputTest, ScrollLockToggledOnHoldsButtonSix) {
    keys.setScrollLock(true);
    EXPECT_EQ(input(7), "1");
    EXPECT_EQ(input(6), "0");
    keys.switchScrollLockOff();
    EXPECT_EQ(input(7), "0");
}

TEST_F(InputTest, AnInactiveWindowReadsZeroAtEveryPadIndex) {
    keys.press(kReturn);
    mouseWheel(in, 120);
    settings.joystick = -1;
    pads.set(0, JoystickPosition{});
    window.active = false;
    for (int index : {0, 2, 9, 10, 0x7F})
        EXPECT_EQ(input(index), "0") << index;
    EXPECT_EQ(result("call mouse -1"), "0");
    EXPECT_EQ(settings.joystick, -1);  // not opened while inactive
    window.active = true;
    EXPECT_EQ(input(2), "1");
    EXPECT_EQ(result("call mouse -1"), "1");
}

TEST_F(InputTest, TheWheelIndexSumsEveryDelta) {
    mouseWheel(in, 120);
    mouseWheel(in, -360);
    mouseWheel(in, 120);
    EXPECT_EQ(input(9), "-120");
    in.state.wheelTotal = 0x7FFFFFF0;
    mouseWheel(in, 120);  // wraps, never traps
    EXPECT_EQ(in.state.wheelTotal, static_cast<std::int32_t>(0x80000068u));
}

TEST_F(InputTest, TheJoystickOpensAtTheFirstReadOnTheFirstPadThatAnswers) {
    struct Case {
        bool pad0, pad1;
        std::int32_t setting, device;
    };
    const Case cases[] = {
        {false, false, 0, 0},
        {true, false, 1, 0},
        {false, true, 1, 1},
        {true, true, 1, 0},
    };
    for (const Case& c : cases) {
        pads.set(0, c.pad0 ? std::optional(JoystickPosition{}) : std::nullopt);
        pads.set(1, c.pad1 ? std::optional(JoystickPosition{}) : std::nullopt);
        settings.joystick = -1;
        in.state.joystickDevice = 0;
        EXPECT_EQ(input(0), "0");
        EXPECT_EQ(settings.joystick, c.setting) << c.pad0 << c.pad1;
        EXPECT_EQ(in.state.joystickDevice, c.device) << c.pad0 << c.pad1;
    }
    // Index -1 (the property sheet's read) opens it too and answers -1.
    settings.joystick = -1;
    EXPECT_EQ(readInput(in, -1), -1);
    EXPECT_EQ(settings.joystick, 1);
}

TEST_F(InputTest, AnOpenJoystickAddsToTheKeys) {
    JoystickPosition pad;
    pad.axes[0] = 0x8000;
    pad.axes[1] = 0xC000;
    pad.buttons = 1u << 0 | 1u << 6;
    pads.set(1, pad);
    settings.joystick = 1;
    in.state.joystickDevice = 1;
    keys.press(kLeft);
    keys.press(kRight);
    EXPECT_EQ(input(0), "0");  // both keys and a centred stick
    keys.release(kLeft);
    EXPECT_EQ(input(0), "32000");
    EXPECT_EQ(input(1), "16384");
    pad.axes[1] = 0;
    pads.set(1, pad);
    keys.press(kDown);
    EXPECT_EQ(input(1), "-768");  // 32000 - 0x8000
    EXPECT_EQ(input(2), "1");     // button 1
    EXPECT_EQ(input(8), "1");     // button 7
    EXPECT_EQ(input(3), "0");

    // Unplugged, or the setting off: the keys alone.
    pads.set(1, std::nullopt);
    EXPECT_EQ(input(1), "32000");
    EXPECT_EQ(input(2), "0");
    pads.set(1, pad);
    settings.joystick = 0;
    EXPECT_EQ(input(2), "0");
}

TEST_F(InputTest, RawJoystickItemsOfBothDevices) {
    JoystickPosition pad;
    pad.axes = {0, 0xFFFF, 0x8000, 0x8001, 0x7FFF, 0x1234};
    pad.pointOfView = 27000;
    pad.buttons = 1u | 1u << 31;
    pads.set(1, pad);
    settings.joystick = 0;  // raw reads do not need the setting
    struct Case {
        int index;
        const char* value;
    };
    const Case cases[] = {
        {0xC0, "-32768"}, {0xC1, "32767"}, {0xC2, "0"}, {0xC3, "1"},  {0xC4, "-1"},
        {0xC5, "-28108"}, {0xC6, "27000"}, {0xC7, "0"}, {0xC8, "1"},  {0xC9, "0"},
        {0xE7, "1"},      {0xE8, "0"},     {0xFF, "0"}, {0x80, "-1"}, {0xBF, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input(c.index), c.value) << std::hex << c.index;
    window.active = false;  // the raw values do not depend on the window
    EXPECT_EQ(input(0xC6), "27000");
}

TEST_F(InputTest, KeyStatesByVirtualKeyCode) {
    keys.press(letter('A'));
    keys.press(kRightShift);
    struct Case {
        int index;
        const char* value;
    };
    const Case cases[] = {
        {0x100 + 0x41, "1"},
        {0x100 + 0x42, "0"},
        {0x100 + kShift, "1"},
        {0x100 + kRightShift, "1"},
        {0x100 + kLeftShift, "0"},
        {0x1FF, "0"},
        {0x200, "-1"},
        {-1, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(input(c.index), c.value) << std::hex << c.index;
    EXPECT_EQ(readKey(in, 0x341), 1);  // only the low byte counts
}

TEST_F(InputTest, MousePositionIsInScreenPixels) {
    mouseMoved(in, {101, 51});
    EXPECT_EQ(result("call mouse 0"), "101");
    EXPECT_EQ(result("call mouse 1"), "51");
    display.zoom = 2;
    mouseMoved(in, {101, 51});
    EXPECT_EQ(result("call mouse 0"), "50");
    EXPECT_EQ(result("call mouse 1"), "25");
    // The main loop's reading of the cursor, zoomed the same way.
    window.cursor = {300, 201};
    readMousePosition(in);
    EXPECT_EQ(in.state.mouseX, 150);
    EXPECT_EQ(in.state.mouseY, 100);
    EXPECT_EQ(result("call mouse 5"), "-1");
    EXPECT_EQ(result("call mouse -2"), "-1");
}

TEST_F(InputTest, MouseButtonsFollowTheirKeyStates) {
    keys.press(kLeftButton);
    mouseButton(in, MouseButton::left, true);
    EXPECT_EQ(result("call mouse 2"), "1");
    keys.press(kRightButton);
    mouseButton(in, MouseButton::right, true);
    EXPECT_EQ(result("call mouse 3"), "1");
    // The middle button is taken from its event...
    mouseButton(in, MouseButton::middle, true);
    EXPECT_EQ(result("call mouse 4"), "1");
    // ...until a move reads all three key states again.
    mouseMoved(in, {1, 1});
    EXPECT_EQ(result("call mouse 4"), "0");
    EXPECT_EQ(result("call mouse 2"), "1");
    // Losing the activation lets go of the left and right buttons only.
    mouseButton(in, MouseButton::middle, true);
    windowActivated(in, false);
    EXPECT_EQ(in.state.mouseLeft, 0);
    EXPECT_EQ(in.state.mouseRight, 0);
    EXPECT_EQ(in.state.mouseMiddle, 1);
}

TEST_F(InputTest, SetMouseMovesTheCursorUnscaledOnlyWhenActive) {
    display.zoom = 2;
    run("call setmouse 30 40");
    ASSERT_EQ(window.cursorMoves.size(), 1u);
    EXPECT_EQ(window.cursorMoves[0].x, 30);
    EXPECT_EQ(window.cursorMoves[0].y, 40);
    window.active = false;
    run("call setmouse 1 2");
    EXPECT_EQ(window.cursorMoves.size(), 1u);
}

TEST_F(InputTest, CursorChangesOnlyWhatIsNotAlreadySo) {
    run("call cursor 1");  // already shown
    EXPECT_TRUE(window.cursorShows.empty());
    run("call cursor 0");
    run("call cursor 0");
    EXPECT_EQ(window.cursorShows, std::vector<bool>{false});
    EXPECT_EQ(in.state.cursorShown, 0);
    run("call cursor 5");
    EXPECT_EQ(window.cursorShows, (std::vector<bool>{false, true}));
    EXPECT_EQ(in.state.cursorShown, -1);
}

// What a hit test over the client area does: hidden only in the active
// window while a script hides it, and nothing while a menu is open.
TEST_F(InputTest, TheHitTestRuleShowsTheCursorOverAnInactiveWindow) {
    struct Case {
        bool active;
        std::int32_t cursorShown;
        bool shown;
    };
    const Case cases[] = {{true, -1, true}, {true, 0, false}, {false, 0, true}, {false, -1, true}};
    for (const Case& c : cases) {
        window.active = c.active;
        in.state.cursorShown = c.cursorShown;
        window.cursorShows.clear();
        mouseMoved(in, {5, 5});
        EXPECT_EQ(window.cursorShows, std::vector<bool>{c.shown}) << c.active << c.cursorShown;
    }
    in.state.menuLoopActive = 1;
    window.cursorShows.clear();
    mouseMoved(in, {5, 5});
    windowActivated(in, true);
    EXPECT_TRUE(window.cursorShows.empty());
}

TEST_F(InputTest, TypedCharactersInCodePage932) {
    // ASCII, hiragana, a half-width katakana, a character code page 932
    // lacks, a control character, a broken sequence, and a kanji.
    charactersTyped(in, "aあ\xEF\xBD\xB1😀\r\xC3漢");
    const char* expected[] = {"97", "33440", "177", "13", "35519", "0"};
    for (const char* value : expected)
        EXPECT_EQ(result("call keyget"), value);
}

TEST_F(InputTest, TheQueueHoldsAtMost256Characters) {
    charactersTyped(in, std::string(256, 'x') + "yz");
    run("call keyget");
    EXPECT_EQ(in.state.characters.size(), 255u);
    charactersTyped(in, "w");  // room for one again
    run("call keyclear");
    EXPECT_EQ(result("call keyget"), "0");
    charactersTyped(in, std::string(257, 'x'));
    std::string source;
    for (int i = 0; i < 256; ++i)
        source += "call keyget\n";
    run(source + "call keyget\ncall title \"{pop}\"");
    EXPECT_EQ(host.titleChanges.back(), "0");  // the 257th was lost
}

TEST_F(InputTest, TheInputMethodWindowIsPlacedAndClosed) {
    display.zoom = 2;
    run("call imepos 12 34\ncall imeclose");
    ASSERT_EQ(window.textInputPlaces.size(), 1u);
    EXPECT_EQ(window.textInputPlaces[0].x, 12);
    EXPECT_EQ(window.textInputPlaces[0].y, 34);
    EXPECT_EQ(window.textInputCloses, 1);
}

// The Runtime is the window's receiver: its events reach the scripts.
TEST(InputWiring, TheRuntimeHandsWindowEventsToTheInput) {
    testing::GameRun game;
    std::vector<std::string> lines =
        game.run("call keyget\ncall title \"{pop}\"\ncall input 9\ncall title \"{pop}\"",
                 [](Runtime& runtime) {
                     runtime.mainWindow().charactersTyped("あ");
                     runtime.mainWindow().mouseWheel(-120);
                 });
    EXPECT_EQ(testing::titles(lines), (std::vector<std::string>{"33440", "-120"}));
}

}  // namespace
}  // namespace korvex
