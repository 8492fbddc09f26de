/*
 * Keeps InputState current from window events and answers queries by combining it with key and
 * joystick readings made at the time of the call. Mouse position, buttons, wheel and typed
 * characters are stored as they arrive, while the logical pad, raw keys and raw joystick values
 * are polled. readInput() adds the active-window test and hands over to readPad(), which may open
 * the joystick first and so can change the settings during what looks like a plain read. Mouse
 * moves and activation changes also run applyCursorRule(), which decides whether the cursor shows.
 */
#include "shell/input.h"

#include <array>
#include <optional>

#include "display/pointer_mapping.h"
#include "platform/game_pads.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/text_encoding.h"
#include "shell/shell_settings.h"

namespace korvex {
namespace {

using namespace platform::vk;
using platform::JoystickPosition;

// The logical pad's axes: a key towards either end counts 32000.
struct AxisKeys {
    std::array<std::uint8_t, 2> towardsLess, towardsMore;
};
constexpr AxisKeys kAxisKeys[] = {
    {{kLeft, numpad(4)}, {kRight, numpad(6)}},  // 0: horizontal
    {{kUp, numpad(8)}, {kDown, numpad(2)}},     // 1: vertical
};
constexpr std::int32_t kAxisKeyValue = 32000;

// The keys of buttons 1 to 7 (indexes 2 to 8); 0 fills a short list.
// Button 6 is also held while Scroll Lock is toggled on.
constexpr std::array<std::uint8_t, 3> kButtonKeys[] = {
    {kReturn, letter('Z')},             // button 1
    {numpad(0), kEscape, letter('X')},  // button 2
    {kSpace, letter('C')},              // button 3
    {letter('A')},                      // button 4
    {kShift, letter('S')},              // button 5
    {kHome, kControl, letter('D')},     // button 6
    {kPause},                           // button 7
};
// A zero-based index into kButtonKeys, so 5 is button 6.
constexpr int kScrollLockButton = 5;

template <std::size_t N>
bool anyDown(const platform::Keyboard& keyboard, const std::array<std::uint8_t, N>& keys) {
    for (std::uint8_t key : keys)
        if (key != 0 && keyboard.isDown(key)) return true;
    return false;
}

// With the setting at -1 (on, not yet opened) the first pad that answers
// becomes the joystick; without one the setting stays off.
void openJoystickIfAsked(Input& input) {
    if (input.settings.joystick != -1) return;
    // Cleared before the search, so the search is made once per request: a failure leaves 0 behind
    // and later calls return at the test above.
    input.settings.joystick = 0;
    if (input.pads.count() < 1) return;
    for (std::int32_t device = 0; device < platform::GamePads::kDevices; ++device) {
        if (input.pads.read(device)) {
            input.settings.joystick = 1;
            input.state.joystickDevice = device;
            return;
        }
    }
}

// Both operands become signed before the subtraction, so positions below the centre come out
// negative: 0 gives -32768 and 0x8000 gives 0.
std::int32_t centred(std::uint32_t axis) {
    return static_cast<std::int32_t>(axis) - static_cast<std::int32_t>(JoystickPosition::kCentre);
}

std::int32_t padAxis(Input& input, std::int32_t axis, const std::optional<JoystickPosition>& pad) {
    const AxisKeys& keys = kAxisKeys[axis];
    // Keys for both ends held together cancel to 0, and two keys for the same end still count
    // once.
    std::int32_t value = (static_cast<std::int32_t>(anyDown(input.keyboard, keys.towardsMore)) -
                          static_cast<std::int32_t>(anyDown(input.keyboard, keys.towardsLess))) *
                         kAxisKeyValue;
    // The stick is added to the keys without clamping, so the sum can pass 32000: right held with
    // the stick at 0xFFFF gives 32000 + 32767 = 64767.
    if (pad) value += centred(pad->axes[static_cast<std::size_t>(axis)]);
    return value;
}

std::int32_t padButton(Input& input, int button, const std::optional<JoystickPosition>& pad) {
    // Any one source is enough. The shift binds tighter than the AND, so index 2 tests bit 2 of
    // the joystick's buttons.
    bool held = anyDown(input.keyboard, kButtonKeys[button]) ||
                (button == kScrollLockButton && input.keyboard.scrollLockOn()) ||
                (pad && (pad->buttons >> button & 1u));
    return held ? 1 : 0;
}

void readMouseButtons(Input& input) {
    input.state.mouseLeft = input.keyboard.isDown(kLeftButton) ? 1 : 0;
    input.state.mouseRight = input.keyboard.isDown(kRightButton) ? 1 : 0;
    input.state.mouseMiddle = input.keyboard.isDown(kMiddleButton) ? 1 : 0;
}

void setMousePosition(Input& input, platform::PixelPoint client) {
    platform::PixelPoint screen = screenPointAt(input.display, input.window, client);
    input.state.mouseX = screen.x;
    input.state.mouseY = screen.y;
}

// The length of the UTF-8 sequence at the start of `text`: its lead byte's
// length when the continuation bytes are there, else 0.
std::size_t sequenceLength(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    // 0x80 to 0xC1 and anything above 0xF4 cannot begin a valid sequence and give 0.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // Must come before the loop, which would otherwise index past the end of a sequence cut short.
    if (length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::int32_t readInput(Input& input, std::int32_t index) {
    // Returning here also puts off opening the joystick until a call made while the window is
    // active.
    if (!input.window.isActive()) return 0;
    return readPad(input, index);
}

std::int32_t readPad(Input& input, std::int32_t index) {
    openJoystickIfAsked(input);
    // Tested ahead of the range check, because the wheel's index 9 lies above button 7's index 8
    // and would be refused as unknown.
    if (index == kPadWheel) return input.state.wheelTotal;
    if (index < kPadAxisX || index > kPadButton1 + 6) return -1;
    std::optional<JoystickPosition> pad;
    // When the device does not answer, pad stays empty and the keys alone decide the result.
    if (input.settings.joystick == 1) pad = input.pads.read(input.state.joystickDevice);
    if (index <= kPadAxisY) return padAxis(input, index, pad);
    return padButton(input, index - kPadButton1, pad);
}

std::int32_t readKey(Input& input, std::int32_t code) {
    // The high bits are ignored, so 0x141 asks for the same key as 0x41.
    return input.keyboard.isDown(static_cast<std::uint8_t>(code & 0xFF)) ? 1 : 0;
}

std::int32_t readJoystick(Input& input, std::int32_t device, std::int32_t item) {
    std::optional<JoystickPosition> pad = input.pads.read(device);
    if (!pad) return -1;
    if (item >= 0 && item < 6) return centred(pad->axes[static_cast<std::size_t>(item)]);
    if (item == 6) return static_cast<std::int32_t>(pad->pointOfView);
    // Item 8 tests bit 0 and item 39 bit 31. Items that fit no range, such as 7 or a negative one,
    // fall through to 0.
    if (item >= 8 && item < 40) return static_cast<std::int32_t>(pad->buttons >> (item - 8) & 1u);
    return 0;
}

void mouseMoved(Input& input, platform::PixelPoint client) {
    setMousePosition(input, client);
    readMouseButtons(input);
    applyCursorRule(input);
}

void mouseButton(Input& input, platform::MouseButton button, bool down) {
    // The middle button takes its state from the event itself, while the other buttons' events
    // poll all three again.
    if (button == platform::MouseButton::middle) {
        input.state.mouseMiddle = down ? 1 : 0;
    } else {
        readMouseButtons(input);
    }
}

void mouseWheel(Input& input, std::int32_t delta) {
    // Never reset: wraps rather than overflowing after some 18 million notches.
    input.state.wheelTotal = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(input.state.wheelTotal) + static_cast<std::uint32_t>(delta));
}

void windowActivated(Input& input, bool active) {
    if (!active) {
        input.state.mouseLeft = 0;
        input.state.mouseRight = 0;
    }
    applyCursorRule(input);
}

void charactersTyped(Input& input, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = sequenceLength(utf8.substr(i));
        // Skipping a single byte lets decoding resume at the next valid lead byte, so one bad byte
        // does not swallow the characters after it.
        if (length == 0) {
            ++i;  // not UTF-8: skipped
            continue;
        }
        std::optional<std::string> sjis = platform::utf8ToSjis(utf8.substr(i, length));
        i += length;
        // The queue takes 16-bit values, so a character must convert to one or two bytes.
        if (!sjis || sjis->empty() || sjis->size() > 2) continue;
        auto lead = static_cast<unsigned char>((*sjis)[0]);
        if (sjis->size() == 1) {
            input.state.characters.push(lead);
        } else {
            input.state.characters.push(
                static_cast<std::uint16_t>(lead * 256 + static_cast<unsigned char>((*sjis)[1])));
        }
    }
}

void readMousePosition(Input& input) { setMousePosition(input, input.window.cursorPosition()); }

void applyCursorRule(Input& input) {
    if (input.state.menuLoopActive) return;
    // An inactive window shows the cursor even if a script hid it; cursorShown itself is kept, so
    // the hiding takes effect again on activation.
    input.window.showCursor(!input.window.isActive() || input.state.cursorShown != 0);
}

}  // namespace korvex
