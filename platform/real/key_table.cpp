/*
 * Translates between SDL scancodes and virtual-key codes in both directions from one table. A
 * scancode is looked up by scanning the rows, while key-state queries go the other way through an
 * index that the compiler builds from the same rows, so a new key needs a new row and nothing
 * else. Several scancodes may share one virtual-key code, which is why the reverse index holds a
 * short list for each code. Everything here is constant data, so there is no set-up and no order
 * of calls to keep.
 */
#include "platform/real/key_table.h"

#include <array>

#include "platform/key_codes.h"

namespace korvex::platform {
namespace {

using namespace vk;

// Keys are mapped by their place: the punctuation keys answer for the codes
// of their place on a US keyboard, whatever the layout prints on them. The
// numeric pad keeps its own codes whether Num Lock is on or off.
constexpr KeyMapping kTable[] = {
    {SDL_SCANCODE_A, letter('A')},
    {SDL_SCANCODE_B, letter('B')},
    {SDL_SCANCODE_C, letter('C')},
    {SDL_SCANCODE_D, letter('D')},
    {SDL_SCANCODE_E, letter('E')},
    {SDL_SCANCODE_F, letter('F')},
    {SDL_SCANCODE_G, letter('G')},
    {SDL_SCANCODE_H, letter('H')},
    {SDL_SCANCODE_I, letter('I')},
    {SDL_SCANCODE_J, letter('J')},
    {SDL_SCANCODE_K, letter('K')},
    {SDL_SCANCODE_L, letter('L')},
    {SDL_SCANCODE_M, letter('M')},
    {SDL_SCANCODE_N, letter('N')},
    {SDL_SCANCODE_O, letter('O')},
    {SDL_SCANCODE_P, letter('P')},
    {SDL_SCANCODE_Q, letter('Q')},
    {SDL_SCANCODE_R, letter('R')},
    {SDL_SCANCODE_S, letter('S')},
    {SDL_SCANCODE_T, letter('T')},
    {SDL_SCANCODE_U, letter('U')},
    {SDL_SCANCODE_V, letter('V')},
    {SDL_SCANCODE_W, letter('W')},
    {SDL_SCANCODE_X, letter('X')},
    {SDL_SCANCODE_Y, letter('Y')},
    {SDL_SCANCODE_Z, letter('Z')},
    {SDL_SCANCODE_1, digit(1)},
    {SDL_SCANCODE_2, digit(2)},
    {SDL_SCANCODE_3, digit(3)},
    {SDL_SCANCODE_4, digit(4)},
    {SDL_SCANCODE_5, digit(5)},
    {SDL_SCANCODE_6, digit(6)},
    {SDL_SCANCODE_7, digit(7)},
    {SDL_SCANCODE_8, digit(8)},
    {SDL_SCANCODE_9, digit(9)},
    {SDL_SCANCODE_0, digit(0)},
    {SDL_SCANCODE_RETURN, kReturn},
    {SDL_SCANCODE_ESCAPE, kEscape},
    {SDL_SCANCODE_BACKSPACE, kBackspace},
    {SDL_SCANCODE_TAB, kTab},
    {SDL_SCANCODE_SPACE, kSpace},
    {SDL_SCANCODE_MINUS, kMinus},
    {SDL_SCANCODE_EQUALS, kEquals},
    {SDL_SCANCODE_LEFTBRACKET, kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, kRightBracket},
    {SDL_SCANCODE_BACKSLASH, kBackslash},
    {SDL_SCANCODE_NONUSHASH, kBackslash},
    {SDL_SCANCODE_SEMICOLON, kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, kApostrophe},
    {SDL_SCANCODE_GRAVE, kGrave},
    {SDL_SCANCODE_COMMA, kComma},
    {SDL_SCANCODE_PERIOD, kPeriod},
    {SDL_SCANCODE_SLASH, kSlash},
    {SDL_SCANCODE_CAPSLOCK, kCapsLock},
    {SDL_SCANCODE_F1, function(1)},
    {SDL_SCANCODE_F2, function(2)},
    {SDL_SCANCODE_F3, function(3)},
    {SDL_SCANCODE_F4, function(4)},
    {SDL_SCANCODE_F5, function(5)},
    {SDL_SCANCODE_F6, function(6)},
    {SDL_SCANCODE_F7, function(7)},
    {SDL_SCANCODE_F8, function(8)},
    {SDL_SCANCODE_F9, function(9)},
    {SDL_SCANCODE_F10, function(10)},
    {SDL_SCANCODE_F11, function(11)},
    {SDL_SCANCODE_F12, function(12)},
    {SDL_SCANCODE_PRINTSCREEN, kPrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, kScrollLock},
    {SDL_SCANCODE_PAUSE, kPause},
    {SDL_SCANCODE_INSERT, kInsert},
    {SDL_SCANCODE_HOME, kHome},
    {SDL_SCANCODE_PAGEUP, kPageUp},
    {SDL_SCANCODE_DELETE, kDelete},
    {SDL_SCANCODE_END, kEnd},
    {SDL_SCANCODE_PAGEDOWN, kPageDown},
    {SDL_SCANCODE_RIGHT, kRight},
    {SDL_SCANCODE_LEFT, kLeft},
    {SDL_SCANCODE_DOWN, kDown},
    {SDL_SCANCODE_UP, kUp},
    {SDL_SCANCODE_NUMLOCKCLEAR, kNumLock},
    {SDL_SCANCODE_KP_DIVIDE, kDivide},
    {SDL_SCANCODE_KP_MULTIPLY, kMultiply},
    {SDL_SCANCODE_KP_MINUS, kSubtract},
    {SDL_SCANCODE_KP_PLUS, kAdd},
    {SDL_SCANCODE_KP_ENTER, kReturn},
    {SDL_SCANCODE_KP_1, numpad(1)},
    {SDL_SCANCODE_KP_2, numpad(2)},
    {SDL_SCANCODE_KP_3, numpad(3)},
    {SDL_SCANCODE_KP_4, numpad(4)},
    {SDL_SCANCODE_KP_5, numpad(5)},
    {SDL_SCANCODE_KP_6, numpad(6)},
    {SDL_SCANCODE_KP_7, numpad(7)},
    {SDL_SCANCODE_KP_8, numpad(8)},
    {SDL_SCANCODE_KP_9, numpad(9)},
    {SDL_SCANCODE_KP_0, numpad(0)},
    {SDL_SCANCODE_KP_PERIOD, kDecimal},
    {SDL_SCANCODE_NONUSBACKSLASH, kExtraBackslash},
    {SDL_SCANCODE_APPLICATION, kApplication},
    {SDL_SCANCODE_F13, function(13)},
    {SDL_SCANCODE_F14, function(14)},
    {SDL_SCANCODE_F15, function(15)},
    {SDL_SCANCODE_F16, function(16)},
    {SDL_SCANCODE_F17, function(17)},
    {SDL_SCANCODE_F18, function(18)},
    {SDL_SCANCODE_F19, function(19)},
    {SDL_SCANCODE_F20, function(20)},
    {SDL_SCANCODE_F21, function(21)},
    {SDL_SCANCODE_F22, function(22)},
    {SDL_SCANCODE_F23, function(23)},
    {SDL_SCANCODE_F24, function(24)},
    {SDL_SCANCODE_EXECUTE, kExecute},
    {SDL_SCANCODE_HELP, kHelp},
    {SDL_SCANCODE_SELECT, kSelect},
    {SDL_SCANCODE_CLEAR, kClear},
    // The keys of a Japanese keyboard: "ろ", カタカナ/ひらがな, "￥", 変換, 無変換.
    {SDL_SCANCODE_INTERNATIONAL1, kExtraBackslash},
    {SDL_SCANCODE_INTERNATIONAL2, kKana},
    {SDL_SCANCODE_INTERNATIONAL3, kBackslash},
    {SDL_SCANCODE_INTERNATIONAL4, kConvert},
    {SDL_SCANCODE_INTERNATIONAL5, kNonConvert},
    {SDL_SCANCODE_LCTRL, kLeftControl},
    {SDL_SCANCODE_LSHIFT, kLeftShift},
    {SDL_SCANCODE_LALT, kLeftAlt},
    {SDL_SCANCODE_LGUI, kLeftSystem},
    {SDL_SCANCODE_RCTRL, kRightControl},
    {SDL_SCANCODE_RSHIFT, kRightShift},
    {SDL_SCANCODE_RALT, kRightAlt},
    {SDL_SCANCODE_RGUI, kRightSystem},
};

// The scancodes of each virtual-key code, for the key-state queries.
constexpr std::size_t kMostScancodes = 3;  // the backslash keys of the layouts
// Both arrays are indexed directly by virtual-key code; 256 entries cover every value of a
// std::uint8_t, so no lookup needs a range check. Only the first count[code] scancodes of a row
// are meaningful, and the rest stay zero.
struct ScancodesOf {
    std::array<std::array<SDL_Scancode, kMostScancodes>, 256> codes{};
    std::array<std::uint8_t, 256> count{};
};

// Scancodes are stored in table order. For kBackslash the rows for BACKSLASH, NONUSHASH and
// INTERNATIONAL3 fill places 0, 1 and 2 and leave a count of 3; kReturn gets two, the main key and
// the keypad's Enter.
constexpr ScancodesOf invert() {
    ScancodesOf r;
    for (const KeyMapping& m : kTable) {
        std::uint8_t& n = r.count[m.virtualKey];
        if (n < kMostScancodes) r.codes[m.virtualKey][n] = m.scancode;
        // The count goes up even when there was no room to store the scancode, so that an overfull
        // code shows up in the static_assert below instead of silently losing a key.
        ++n;
    }
    return r;
}
constexpr ScancodesOf kScancodesOf = invert();
// Stops the build when a code has more scancodes than kMostScancodes. A fourth row for kBackslash
// would give a count of 4 and fail here; the constant must then be raised. It also guarantees that
// the loop in anyScancodeDown() stays inside the inner array.
static_assert([] {
    for (std::uint8_t n : kScancodesOf.count)
        if (n > kMostScancodes) return false;
    return true;
}());

// A code that no row names has a count of 0 and is reported as up.
bool anyScancodeDown(std::span<const std::uint8_t> down, std::uint8_t code) {
    for (std::uint8_t i = 0; i < kScancodesOf.count[code]; ++i) {
        auto s = static_cast<std::size_t>(kScancodesOf.codes[code][i]);
        // The caller's state array may be shorter than the largest scancode in the table; keys
        // beyond its end count as up, and an empty span reports every key as up.
        if (s < down.size() && down[s]) return true;
    }
    return false;
}

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole run.
std::span<const KeyMapping> keyTable() { return kTable; }

// A linear scan that returns the first match. It relies on each scancode having a single row; a
// second row for the same scancode would be ignored here but still counted by invert(), and the
// two directions would disagree.
std::uint8_t virtualKeyOf(SDL_Scancode scancode) {
    for (const KeyMapping& m : kTable)
        if (m.scancode == scancode) return m.virtualKey;
    return 0;
}

// The table's rows name only the left and right Shift, Ctrl and Alt keys, so a shared code finds
// its keys through the pair from sidedCodes(). A zero sided.left means the code has no such pair,
// and only its own scancodes are then looked at.
bool isVirtualKeyDown(std::span<const std::uint8_t> scancodeDown, std::uint8_t code) {
    vk::SidedCodes sided = vk::sidedCodes(code);
    return anyScancodeDown(scancodeDown, code) ||
           (sided.left && (anyScancodeDown(scancodeDown, sided.left) ||
                           anyScancodeDown(scancodeDown, sided.right)));
}

}  // namespace korvex::platform
