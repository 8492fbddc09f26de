// The scancode table of the real keyboard and the key-state rule over it.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/key_codes.h"
#include "platform/real/key_table.h"

namespace korvex::platform {
namespace {

// A keyboard state with only these scancodes down.
std::vector<std::uint8_t> held(std::initializer_list<SDL_Scancode> keys) {
    // Indexed by scancode, with one byte for each that SDL defines, so any key in the list has a
    // place.
    std::vector<std::uint8_t> states(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode k : keys)
        states[static_cast<std::size_t>(k)] = 1;
    return states;
}

// Only the scancodes must be unique. Two keys may share a code, as Return and the keypad's Enter
// do, and 0 is kept to mean that a key has no code.
TEST(KeyTable, EveryScancodeOnceAndEveryEntryACode) {
    std::set<int> seen;
    for (const KeyMapping& m : keyTable()) {
        EXPECT_TRUE(seen.insert(m.scancode).second) << "scancode " << m.scancode << " twice";
        EXPECT_NE(m.virtualKey, 0) << "scancode " << m.scancode;
        EXPECT_EQ(virtualKeyOf(m.scancode), m.virtualKey);
    }
    EXPECT_EQ(virtualKeyOf(SDL_SCANCODE_UNKNOWN), 0);
}

TEST(KeyTable, LettersAndDigitsAreTheirAsciiCodes) {
    for (int i = 0; i < 26; ++i) {
        auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
        EXPECT_EQ(virtualKeyOf(scancode), 'A' + i) << SDL_GetScancodeName(scancode);
    }
    // SDL orders the digit row 1, 2, ..., 9, 0.
    for (int i = 0; i < 10; ++i) {
        auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i);
        // The remainder wraps the last key round to zero: i = 0 gives '1', i = 8 gives '9', and i
        // = 9 gives '0' + 10 % 10, which is '0'.
        EXPECT_EQ(virtualKeyOf(scancode), '0' + (i + 1) % 10) << SDL_GetScancodeName(scancode);
    }
}

// The keys the logical pad reads, and that each answers only for its own code.
TEST(KeyTable, ThePadKeysAnswerForTheirCodes) {
    using namespace vk;
    struct Case {
        SDL_Scancode key;
        std::uint8_t code;
    };
    // Modifier keys are left out because each answers for two codes, which the exact comparison
    // below would reject; they have a test of their own.
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, kLeft},       {SDL_SCANCODE_RIGHT, kRight},
        {SDL_SCANCODE_UP, kUp},           {SDL_SCANCODE_DOWN, kDown},
        {SDL_SCANCODE_KP_4, numpad(4)},   {SDL_SCANCODE_KP_6, numpad(6)},
        {SDL_SCANCODE_KP_8, numpad(8)},   {SDL_SCANCODE_KP_2, numpad(2)},
        {SDL_SCANCODE_KP_0, numpad(0)},   {SDL_SCANCODE_RETURN, kReturn},
        {SDL_SCANCODE_KP_ENTER, kReturn}, {SDL_SCANCODE_ESCAPE, kEscape},
        {SDL_SCANCODE_SPACE, kSpace},     {SDL_SCANCODE_HOME, kHome},
        {SDL_SCANCODE_PAUSE, kPause},     {SDL_SCANCODE_SCROLLLOCK, kScrollLock},
        {SDL_SCANCODE_F1, function(1)},   {SDL_SCANCODE_F12, function(12)},
        {SDL_SCANCODE_GRAVE, kGrave},     {SDL_SCANCODE_INTERNATIONAL3, kBackslash},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> states = held({c.key});
        // Starts at 1 because 0 is no key's code. The counter is an int, as a std::uint8_t would
        // wrap to 0 and never reach 256.
        for (int code = 1; code < 256; ++code) {
            EXPECT_EQ(isVirtualKeyDown(states, static_cast<std::uint8_t>(code)), code == c.code)
                << SDL_GetScancodeName(c.key) << " asked as code " << code;
        }
    }
}

TEST(KeyTable, EitherSideAnswersForTheSharedModifierCode) {
    using namespace vk;
    // One physical key with the code of its own side, that of the opposite side and the one both
    // sides share. With left Shift held, kLeftShift and kShift read as down and kRightShift does
    // not.
    struct Case {
        SDL_Scancode key;
        std::uint8_t sided, other, shared;
    };
    const Case cases[] = {
        {SDL_SCANCODE_LSHIFT, kLeftShift, kRightShift, kShift},
        {SDL_SCANCODE_RSHIFT, kRightShift, kLeftShift, kShift},
        {SDL_SCANCODE_LCTRL, kLeftControl, kRightControl, kControl},
        {SDL_SCANCODE_RCTRL, kRightControl, kLeftControl, kControl},
        {SDL_SCANCODE_LALT, kLeftAlt, kRightAlt, kAlt},
        {SDL_SCANCODE_RALT, kRightAlt, kLeftAlt, kAlt},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> states = held({c.key});
        EXPECT_TRUE(isVirtualKeyDown(states, c.sided)) << SDL_GetScancodeName(c.key);
        EXPECT_TRUE(isVirtualKeyDown(states, c.shared)) << SDL_GetScancodeName(c.key);
        EXPECT_FALSE(isVirtualKeyDown(states, c.other)) << SDL_GetScancodeName(c.key);
    }
    EXPECT_FALSE(isVirtualKeyDown(held({}), kShift));
}

TEST(KeyTable, AShortStateArrayReadsAsReleased) {
    std::vector<std::uint8_t> states = held({SDL_SCANCODE_A, SDL_SCANCODE_RSHIFT});
    // Cuts the array just after A, its last remaining entry. Both Shift scancodes lie beyond the
    // end, so the held right Shift must read as released instead of being looked up out of bounds.
    states.resize(SDL_SCANCODE_A + 1);
    EXPECT_TRUE(isVirtualKeyDown(states, 'A'));
    EXPECT_FALSE(isVirtualKeyDown(states, vk::kShift));
    // With no states at all, even the lowest scancodes are past the end.
    EXPECT_FALSE(isVirtualKeyDown({}, 'A'));
}

}  // namespace
}  // namespace korvex::platform
