#pragma once
// The desktop's size as the window system has it now, and the watch for its
// changes. SDL reads its displays once, at start-up: under X11 a change of
// the desktop's mode (xrandr) reaches it as neither a display nor a window
// event, and its display bounds keep the old size. The root window always
// has the desktop's size, and its changes come as ConfigureNotify events on
// the root, which SDL hands over as window-system events.
#include <SDL2/SDL.h>

#include <atomic>

#include "platform/presenter.h"

namespace korvex::platform {

// Watches the desktop's size for the whole run (off X11 it never reports a
// change; SDL's own display events serve there). One at a time: it is SDL's
// event filter while it lives. Main thread only, as SDL's X11 events are.
class DesktopWatch {
public:
    explicit DesktopWatch(SDL_Window* window);
    ~DesktopWatch();
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

    // True once for every change of the desktop's size since the last call,
    // also one whose event a nested loop (a box, a dialog) took.
    bool takeChange() { return changed_.exchange(false); }

private:
    static int filter(void* self, SDL_Event* event);
    void selectRootEvents();

    void* display_ = nullptr;  // SDL's X connection; null off X11
    unsigned long root_ = 0;
    int width_ = 0, height_ = 0;
    std::atomic<bool> changed_{false};
};

// The bounds of the window's display now, in desktop pixels.
PixelRect currentDisplayBounds(SDL_Window* window);
// The part of it a maximised window covers (without the window manager's
// panels).
PixelRect currentUsableBounds(SDL_Window* window);

}  // namespace korvex::platform
