#pragma once
// The keyboard's state as the system keeps it: which keys are held down, by
// virtual-key code (platform/key_codes.h), and the Scroll Lock toggle. The
// mouse buttons are key states too (vk::kLeftButton, kRightButton,
// kMiddleButton).
//
// Key states follow the window events already handed out by
// Window::pumpEvents: a mouse button's state is the one of the button event
// being handled; keys are as the last pump left them. Before the first pump
// they are the system's state at start-up (Shift or Ctrl held while the
// program starts).
//
// Ownership: the Platform owns it for the whole run. Main thread only.
#include <cstdint>

namespace korvex::platform {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // True while the key with this virtual-key code is down. The shared
    // codes of Shift, Ctrl and Alt answer for either side.
    virtual bool isDown(std::uint8_t code) const = 0;
    // True while Scroll Lock is toggled on.
    virtual bool scrollLockOn() const = 0;
    // Toggles Scroll Lock off as one press of the key would; nothing when it
    // is off.
    virtual void switchScrollLockOff() = 0;
};

}  // namespace korvex::platform
