#pragma once
// The real input devices over SDL: the keyboard, the input events of the
// main window, and the mouse buttons' state between the two.
#include <SDL2/SDL_events.h>

#include <memory>

#include "platform/keyboard.h"
#include "platform/window.h"

namespace korvex::platform {

// The mouse buttons as of the button event being handed out. SDL's own
// state runs ahead of the events still queued, so a quick click would read
// as released already while its press is handled; the window's pump writes
// this as it hands out each button event, and the keyboard answers the
// buttons' key states from it.
struct DispatchedButtons {
    bool left = false, right = false, middle = false;
};

// The keyboard as SDL tracks it from the main window's events (SDL takes
// the keys already held from the system when video starts).
std::unique_ptr<Keyboard> makeSdlKeyboard(std::shared_ptr<const DispatchedButtons> buttons);

// Hands one mouse, wheel or text event to the receiver, updating `buttons`
// first; false for any other event.
bool dispatchInputEvent(const SDL_Event& event, WindowEvents& receiver, DispatchedButtons& buttons);

// Unlocks the X server's modifier that Scroll Lock is bound to, when SDL
// runs on X11 and the key is bound to one (x11_scroll_lock.cpp).
void unlockX11ScrollLock();

}  // namespace korvex::platform
