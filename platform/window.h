#pragma once
// The main window as the engine sees it: its caption, its place on the
// desktop, whether it is the active window, and the pump that delivers
// pending window events. Its content is shown through the Presenter.
//
// Ownership: the Platform owns it for the whole run. Main thread only.
#include <cstdint>
#include <string_view>

#include "platform/presenter.h"

namespace korvex::platform {

// Receives the events that pumpEvents() takes from the window system. The
// shell implements it (its window procedure).
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // The user closed the window; it is gone when this returns.
    virtual void windowClosed() = 0;
    // The window's content was damaged and must be shown again.
    virtual void windowExposed() = 0;
};

class Window {
public:
    virtual ~Window() = default;
    // The window is made hidden; this shows it and gives it the focus.
    virtual void show() = 0;
    // Brings the window to the front at the next pumpEvents() (when it is
    // shown). The one call that may come from any thread.
    virtual void requestRaise() = 0;
    // Sets the caption (UTF-8).
    virtual void setTitle(std::string_view title) = 0;
    // Removes every pending event and hands each to the receiver; never waits.
    virtual void pumpEvents(WindowEvents& receiver) = 0;

    // The area of the desktop a maximised window covers, in desktop pixels.
    virtual PixelRect desktopArea() const = 0;
    // The whole desktop at its display mode's size, in desktop pixels.
    virtual PixelRect desktopBounds() const = 0;
    // Bits per pixel of the desktop.
    virtual std::int32_t desktopBitsPerPixel() const = 0;
    // Moves the window so that its client area has the rectangle's origin
    // and size, and repaints it.
    virtual void place(PixelRect clientArea) = 0;
    // The client area's current place and size.
    virtual PixelRect clientArea() const = 0;
    // True while the window has the keyboard focus.
    virtual bool isActive() const = 0;
};

}  // namespace korvex::platform
