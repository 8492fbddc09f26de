#pragma once
// The one table from SDL's scancodes (the key's place on the keyboard) to
// virtual-key codes, read by the real keyboard and by the tests.
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <span>

namespace korvex::platform {

struct KeyMapping {
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

// Every key that has a virtual-key code, each scancode once.
std::span<const KeyMapping> keyTable();

// The virtual-key code of a scancode; 0 for keys the table does not hold.
std::uint8_t virtualKeyOf(SDL_Scancode scancode);

// True when a key with this virtual-key code is down in `scancodeDown`
// (indexed by scancode, as SDL_GetKeyboardState gives it); the shared codes
// of Shift, Ctrl and Alt answer for either side.
bool isVirtualKeyDown(std::span<const std::uint8_t> scancodeDown, std::uint8_t code);

}  // namespace korvex::platform
