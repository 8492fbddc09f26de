#pragma once
// The main window as the engine sees it before any drawing: its caption and
// the pump that delivers pending window events.
//
// Ownership: the Platform owns it for the whole run. Main thread only.
#include <string_view>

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
};

}  // namespace korvex::platform
