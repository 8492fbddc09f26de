#pragma once
// Virtual-key codes: the numbers by which the games ask for the state of a
// key or a mouse button (the key-state builtin reads them directly, 0-255).
// Letters and digits are their upper-case ASCII codes.
#include <cstdint>

namespace korvex::platform::vk {

inline constexpr std::uint8_t kLeftButton = 0x01;
inline constexpr std::uint8_t kRightButton = 0x02;
inline constexpr std::uint8_t kMiddleButton = 0x04;
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kClear = 0x0C;
inline constexpr std::uint8_t kReturn = 0x0D;
// Either Shift, either Ctrl, either Alt; the sided codes are below.
inline constexpr std::uint8_t kShift = 0x10;
inline constexpr std::uint8_t kControl = 0x11;
inline constexpr std::uint8_t kAlt = 0x12;
inline constexpr std::uint8_t kPause = 0x13;
inline constexpr std::uint8_t kCapsLock = 0x14;
inline constexpr std::uint8_t kKana = 0x15;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kConvert = 0x1C;
inline constexpr std::uint8_t kNonConvert = 0x1D;
inline constexpr std::uint8_t kSpace = 0x20;
inline constexpr std::uint8_t kPageUp = 0x21;
inline constexpr std::uint8_t kPageDown = 0x22;
inline constexpr std::uint8_t kEnd = 0x23;
inline constexpr std::uint8_t kHome = 0x24;
inline constexpr std::uint8_t kLeft = 0x25;
inline constexpr std::uint8_t kUp = 0x26;
inline constexpr std::uint8_t kRight = 0x27;
inline constexpr std::uint8_t kDown = 0x28;
inline constexpr std::uint8_t kSelect = 0x29;
inline constexpr std::uint8_t kExecute = 0x2B;
inline constexpr std::uint8_t kPrintScreen = 0x2C;
inline constexpr std::uint8_t kInsert = 0x2D;
inline constexpr std::uint8_t kDelete = 0x2E;
inline constexpr std::uint8_t kHelp = 0x2F;
inline constexpr std::uint8_t kDigit0 = 0x30;   // to 0x39
inline constexpr std::uint8_t kLetterA = 0x41;  // to 0x5A
inline constexpr std::uint8_t kLeftSystem = 0x5B;
inline constexpr std::uint8_t kRightSystem = 0x5C;
inline constexpr std::uint8_t kApplication = 0x5D;
inline constexpr std::uint8_t kNumpad0 = 0x60;  // to 0x69
inline constexpr std::uint8_t kMultiply = 0x6A;
inline constexpr std::uint8_t kAdd = 0x6B;
inline constexpr std::uint8_t kSubtract = 0x6D;
inline constexpr std::uint8_t kDecimal = 0x6E;
inline constexpr std::uint8_t kDivide = 0x6F;
inline constexpr std::uint8_t kF1 = 0x70;  // to F24, 0x87
inline constexpr std::uint8_t kNumLock = 0x90;
inline constexpr std::uint8_t kScrollLock = 0x91;
inline constexpr std::uint8_t kLeftShift = 0xA0;
inline constexpr std::uint8_t kRightShift = 0xA1;
inline constexpr std::uint8_t kLeftControl = 0xA2;
inline constexpr std::uint8_t kRightControl = 0xA3;
inline constexpr std::uint8_t kLeftAlt = 0xA4;
inline constexpr std::uint8_t kRightAlt = 0xA5;
// The punctuation keys, named after their place on a US keyboard.
inline constexpr std::uint8_t kSemicolon = 0xBA;
inline constexpr std::uint8_t kEquals = 0xBB;
inline constexpr std::uint8_t kComma = 0xBC;
inline constexpr std::uint8_t kMinus = 0xBD;
inline constexpr std::uint8_t kPeriod = 0xBE;
inline constexpr std::uint8_t kSlash = 0xBF;
inline constexpr std::uint8_t kGrave = 0xC0;
inline constexpr std::uint8_t kLeftBracket = 0xDB;
inline constexpr std::uint8_t kBackslash = 0xDC;
inline constexpr std::uint8_t kRightBracket = 0xDD;
inline constexpr std::uint8_t kApostrophe = 0xDE;
// The extra key beside the left Shift (102-key keyboards; "ろ" on Japanese ones).
inline constexpr std::uint8_t kExtraBackslash = 0xE2;

constexpr std::uint8_t digit(int n) { return static_cast<std::uint8_t>(kDigit0 + n); }
constexpr std::uint8_t letter(char upper) { return static_cast<std::uint8_t>(upper); }
constexpr std::uint8_t numpad(int n) { return static_cast<std::uint8_t>(kNumpad0 + n); }
constexpr std::uint8_t function(int n) { return static_cast<std::uint8_t>(kF1 + n - 1); }

// The sided codes that answer for a shared one (kLeftShift and kRightShift
// for kShift, and so for Ctrl and Alt); zeros for every other code.
struct SidedCodes {
    std::uint8_t left = 0, right = 0;
};
constexpr SidedCodes sidedCodes(std::uint8_t shared) {
    switch (shared) {
        case kShift: return {kLeftShift, kRightShift};
        case kControl: return {kLeftControl, kRightControl};
        case kAlt: return {kLeftAlt, kRightAlt};
        default: return {};
    }
}

}  // namespace korvex::platform::vk
