#pragma once
// The input devices of the headless platform: a keyboard with no key held
// and Scroll Lock off, and no game pad. Tests hold keys and connect pads
// through them; nothing here reads the real desktop.
#include <array>
#include <bitset>
#include <optional>

#include "platform/game_pads.h"
#include "platform/keyboard.h"

namespace korvex::platform {

class HeadlessKeyboard final : public Keyboard {
public:
    bool isDown(std::uint8_t code) const override;
    bool scrollLockOn() const override { return scrollLock_; }
    void switchScrollLockOff() override {
        if (scrollLock_) ++scrollLockPresses;
        scrollLock_ = false;
    }

    // Holds or releases a key by its virtual-key code (sided codes for Shift,
    // Ctrl and Alt make the shared code down too).
    void press(std::uint8_t code) { held_.set(code); }
    void release(std::uint8_t code) { held_.reset(code); }
    void setScrollLock(bool on) { scrollLock_ = on; }
    int scrollLockPresses = 0;  // presses sent by switchScrollLockOff

private:
    std::bitset<256> held_;
    bool scrollLock_ = false;
};

class HeadlessPads final : public GamePads {
public:
    int count() override;
    std::optional<JoystickPosition> read(int device) override;

    // Plugs in (or moves) device 0 or 1; `nothing` unplugs it.
    void set(int device, std::optional<JoystickPosition> position);

private:
    std::array<std::optional<JoystickPosition>, kDevices> pads_;
};

}  // namespace korvex::platform
