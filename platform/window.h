#pragma once
// The main window as the engine sees it: its caption, its place on the
// desktop, whether it is the active window, the pump that delivers pending
// window events, and the mouse cursor and input method over it. Its content
// is shown through the Presenter.
//
// Ownership: the Platform owns it for the whole run. Main thread only.
#include <cstdint>
#include <string_view>

#include "platform/presenter.h"

namespace korvex::platform {

// A point in top-down pixel coordinates.
struct PixelPoint {
    std::int32_t x = 0, y = 0;
};

enum class MouseButton { left, right, middle };

// Receives the events that pumpEvents() takes from the window system. The
// shell implements it (its window procedure).
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // The user closed the window; it is gone when this returns.
    virtual void windowClosed() = 0;
    // The window's content was damaged and must be shown again.
    virtual void windowExposed() = 0;
    // The window became the active window (it has the keyboard focus), or
    // stopped being it.
    virtual void windowActivated(bool active) = 0;

    // Mouse and typed text. Positions are client-area pixels, unscaled; they
    // may lie outside the client area while a button is held.
    virtual void mouseMoved(PixelPoint client) = 0;
    // The button's key state (Keyboard) already says what this event did.
    virtual void mouseButton(MouseButton button, bool down) = 0;
    // 120 per notch, positive when the wheel turns away from the user.
    virtual void mouseWheel(std::int32_t delta) = 0;
    // Text typed or committed by the input method (UTF-8), and the control
    // characters of the Enter, Backspace, Tab and Escape keys.
    virtual void charactersTyped(std::string_view utf8) = 0;
};

class Window {
public:
    virtual ~Window() = default;
    // Sets the caption (UTF-8).
    virtual void setTitle(std::string_view title) = 0;
    // Removes every pending event and hands each to the receiver; never waits.
    virtual void pumpEvents(WindowEvents& receiver) = 0;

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

    // The mouse cursor in client coordinates, as the last events left it.
    virtual PixelPoint cursorPosition() const = 0;
    // Moves the mouse cursor to a client point.
    virtual void moveCursor(PixelPoint client) = 0;
    // Shows or hides the mouse cursor over the client area.
    virtual void showCursor(bool shown) = 0;
    // Places the input method's composition window at a client point.
    virtual void placeTextInput(PixelPoint client) = 0;
    // Ends the input method's composition and closes its windows; typing
    // goes on.
    virtual void closeTextInput() = 0;
};

}  // namespace korvex::platform
