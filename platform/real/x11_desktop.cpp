// Kept apart: Xlib's macros (None, Bool, Status, ...) clash with other headers.
#include "platform/real/x11_desktop.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>

namespace korvex::platform {
namespace {

::Display* x11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// The root window's size: the desktop's, where it is one display (with more
// the root spans them all and SDL's bounds have to do).
std::optional<PixelRect> rootBounds(SDL_Window* window) {
    ::Display* x = x11Display(window);
    if (!x || SDL_GetNumVideoDisplays() != 1) return std::nullopt;
    ::Window root;
    int left, top;
    unsigned width, height, border, depth;
    if (!XGetGeometry(x, DefaultRootWindow(x), &root, &left, &top, &width, &height, &border,
                      &depth)) {
        return std::nullopt;
    }
    return PixelRect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

// The window manager's work area (_NET_WORKAREA of the first desktop).
std::optional<PixelRect> workArea(SDL_Window* window) {
    ::Display* x = x11Display(window);
    if (!x) return std::nullopt;
    Atom property = XInternAtom(x, "_NET_WORKAREA", True);
    if (property == None) return std::nullopt;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<PixelRect> area;
    if (XGetWindowProperty(x, DefaultRootWindow(x), property, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);  // format 32 is long
        area = PixelRect{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                         static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3])};
    }
    if (data) XFree(data);
    return area;
}

PixelRect intersection(PixelRect a, PixelRect b) {
    std::int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    std::int32_t right = std::min(a.x + a.width, b.x + b.width);
    std::int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return a;  // no overlap: the panels' hint is wrong
    return {left, top, right - left, bottom - top};
}

}  // namespace

DesktopWatch::DesktopWatch(SDL_Window* window) {
    ::Display* x = x11Display(window);
    if (!x) return;
    ::Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, root, &attributes)) return;
    display_ = x;
    root_ = root;
    width_ = attributes.width;
    height_ = attributes.height;
    selectRootEvents();
    SDL_SetEventFilter(&DesktopWatch::filter, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// Added to the events SDL itself selects on the root. SDL selects its own
// set again, in place of ours, with every window it makes (the accelerated
// renderer makes the main window anew, a dialog makes its own): ours is
// added again whenever a window is shown.
void DesktopWatch::selectRootEvents() {
    auto* x = static_cast<::Display*>(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, root_, &attributes)) return;
    if (attributes.your_event_mask & StructureNotifyMask) return;
    XSelectInput(x, root_, attributes.your_event_mask | StructureNotifyMask);
}

DesktopWatch::~DesktopWatch() {
    if (root_ == 0) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(nullptr, nullptr);
}

// Of the window-system events only the root's changes of size pass (they
// wake a waiting main loop); SDL handles all the others itself.
int DesktopWatch::filter(void* self, SDL_Event* event) {
    auto* watch = static_cast<DesktopWatch*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN) {
        watch->selectRootEvents();
    }
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = message->msg.x11.event;
    if (x.type != ConfigureNotify || x.xconfigure.window != watch->root_) return 0;
    // The server sends one for every step of a change; a size is reported once.
    if (x.xconfigure.width == watch->width_ && x.xconfigure.height == watch->height_) return 0;
    watch->width_ = x.xconfigure.width;
    watch->height_ = x.xconfigure.height;
    watch->changed_ = true;
    return 1;
}

PixelRect currentDisplayBounds(SDL_Window* window) {
    if (std::optional<PixelRect> root = rootBounds(window)) return *root;
    int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect r{0, 0, 640, 480};
    SDL_GetDisplayBounds(index < 0 ? 0 : index, &r);
    return {r.x, r.y, r.w, r.h};
}

PixelRect currentUsableBounds(SDL_Window* window) {
    if (std::optional<PixelRect> root = rootBounds(window)) {
        std::optional<PixelRect> area = workArea(window);
        return area ? intersection(*root, *area) : *root;
    }
    int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect r{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &r) != 0) {
        SDL_GetDisplayBounds(index < 0 ? 0 : index, &r);
    }
    return {r.x, r.y, r.w, r.h};
}

}  // namespace korvex::platform
