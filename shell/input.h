#pragma once
// The player's input as the scripts see it: the state the window's events
// keep (mouse, wheel, typed characters, cursor), the logical pad that merges
// fixed keys with a joystick, raw key states and raw joystick values.
#include <cstdint>
#include <string_view>

#include "platform/window.h"
#include "shell/character_queue.h"

namespace korvex {

struct DisplayState;
struct ShellSettings;
namespace platform {
class GamePads;
class Keyboard;
}  // namespace platform

struct InputState {
    // Screen pixels: client coordinates through screenPointAt (display/).
    std::int32_t mouseX = 0, mouseY = 0;
    std::int32_t mouseLeft = 0, mouseRight = 0, mouseMiddle = 0;  // 1 while down
    std::int32_t wheelTotal = 0;  // every wheel delta received, 120 per notch
    CharacterQueue characters;
    // -1 the cursor shows over the client area, 0 a script hid it.
    std::int32_t cursorShown = -1;
    // 1 while a menu is open: the cursor is left as the menu wants it.
    std::int32_t menuLoopActive = 0;
    // The joystick found when it was opened (0 or 1).
    std::int32_t joystickDevice = 0;
};

// The input subsystem's context. The Runtime owns one; the input builtins
// are bound to it.
struct Input {
    platform::Keyboard& keyboard;
    platform::GamePads& pads;
    platform::Window& window;
    ShellSettings& settings;      // the joystick setting
    const DisplayState& display;  // zoom and screen mode for the mouse position
    InputState state;
};

// Indexes of the logical pad.
inline constexpr std::int32_t kPadAxisX = 0;
inline constexpr std::int32_t kPadAxisY = 1;
inline constexpr std::int32_t kPadButton1 = 2;  // to button 7 at 8
inline constexpr std::int32_t kPadWheel = 9;

// The logical pad at `index` (0 whenever the main window is not active, -1
// for an index it does not have); opens the joystick first when its setting
// asks for it (-1).
std::int32_t readInput(Input& input, std::int32_t index);
// The same whatever window is active: start-up's joystick check reads the
// pad before the main window exists.
std::int32_t readPad(Input& input, std::int32_t index);
// 1 when the key with virtual-key code (code AND 0xFF) is down.
std::int32_t readKey(Input& input, std::int32_t code);
// Item of joystick `device` (0 or 1): axes X..V minus 0x8000 (0-5), point of
// view (6), 0 (7), buttons 1-32 (8-39), 0 beyond; -1 when it cannot be read.
std::int32_t readJoystick(Input& input, std::int32_t device, std::int32_t item);

// The window's events, as its window procedure hands them over.
void mouseMoved(Input& input, platform::PixelPoint client);
void mouseButton(Input& input, platform::MouseButton button, bool down);
void mouseWheel(Input& input, std::int32_t delta);
void windowActivated(Input& input, bool active);
// Queues typed UTF-8 text as code page 932 characters; characters that code
// page cannot hold are dropped.
void charactersTyped(Input& input, std::string_view utf8);
// The main loop's reading of the cursor at the end of every turn.
void readMousePosition(Input& input);
// Shows or hides the cursor over the client area by the state of the
// window and `cursorShown`: what a hit test over the client area does.
void applyCursorRule(Input& input);

}  // namespace korvex
