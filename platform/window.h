#pragma once
// The main window as the engine sees it: its caption, its place on the
// desktop, whether it is the active window, the pump that delivers pending
// window events, and the wait for the next one. Its content is shown through
// the Presenter.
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
    // Sets the caption (UTF-8).
    virtual void setTitle(std::string_view title) = 0;
    // Removes every pending event and hands each to the receiver; never waits.
    virtual void pumpEvents(WindowEvents& receiver) = 0;
    // False for a window that never receives events (headless): there is
    // nothing to wait for, and its pump costs nothing.
    virtual bool canWait() const = 0;
    // Sleeps until an event is pending or `timeout_us` microseconds have
    // passed; true when one is pending. Waits of a millisecond or more last
    // whole milliseconds; shorter ones sleep, then look. Takes no event: the
    // next pumpEvents() delivers it.
    virtual bool waitForEvent(std::int32_t timeout_us) = 0;

    // The area of the desktop a maximised window covers, in desktop pixels.
    virtual PixelRect desktopArea() const = 0;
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
