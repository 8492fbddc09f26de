#pragma once
// The real input devices over SDL: the keyboard, the input events of the
// main window, and the state between the two.
#include <SDL2/SDL_events.h>

#include <memory>

#include "platform/keyboard.h"
#include "platform/window.h"

namespace korvex::platform {

// The mouse buttons and the left Alt key as of the event being handed out.
// SDL's own state runs ahead of the events still queued, so a quick click
// would read as released already while its press is handled, and a quick
// Alt+key as typed text; the window's pump writes this as it hands out each
// event, the keyboard answers the buttons' key states from it.
struct DispatchedState {
    bool left = false, right = false, middle = false;
    bool leftAlt = false;
};

// The keyboard as SDL tracks it from the main window's events (SDL takes
// the keys already held from the system when video starts).
std::unique_ptr<Keyboard> makeSdlKeyboard(std::shared_ptr<const DispatchedState> state);

// Hands one mouse, wheel, key or text event to the receiver, updating
// `state` first; false for any other event.
bool dispatchInputEvent(const SDL_Event& event, WindowEvents& receiver, DispatchedState& state);

// Unlocks the X server's modifier that Scroll Lock is bound to, when SDL
// runs on X11 and the key is bound to one (x11_scroll_lock.cpp).
void unlockX11ScrollLock();

}  // namespace korvex::platform
