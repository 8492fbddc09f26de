// Kept apart: Xlib's macros (None, Bool, Status, ...) clash with other headers.
#include <SDL2/SDL_video.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string_view>

#include "platform/real/sdl_input.h"

namespace korvex::platform {

// Uses a short-lived connection of its own, apart from SDL's.
void unlockX11ScrollLock() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return;
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    KeyCode key = XKeysymToKeycode(display, XK_Scroll_Lock);
    unsigned int mask = 0;
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                KeyCode bound = map->modifiermap[modifier * map->max_keypermod + k];
                // Empty slots hold 0, and key is 0 when no key carries Scroll Lock, so without the
                // first test they would match. A binding in row 5 gives mask 32.
                if (key != 0 && bound == key) mask |= 1u << modifier;
            }
        }
        XFreeModifiermap(map);
    }
    // Only the locks in the mask are cleared; those on other modifiers keep their state.
    if (mask != 0) XkbLockModifiers(display, XkbUseCoreKbd, mask, 0);
    XCloseDisplay(display);  // sends the request
}

}  // namespace korvex::platform
