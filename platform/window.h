#pragma once
// The main window as the engine sees it: its caption, its place on the
// desktop, whether it is the active window, the full-screen styles, the
// desktop's display settings, the menu bar, the pump that delivers pending
// window events and the wait for the next one, and the mouse cursor and
// input method over it. Its content
// is shown through the Presenter (the device for pictures in plain memory)
// or the AcceleratedDevice.
//
// Geometry: in window mode the client area is the menu bar (menuBarHeight()
// rows) above the picture area. In full screen the window covers the whole
// display; the picture is scaled into it and the menu bar is hidden until
// setMenuBarShown(true) pulls it over the top of the display.
//
// Ownership: the Platform owns it for the whole run; destroy() ends the
// window itself, after which only the queries answer. Main thread only.
#include <cstdint>
#include <string_view>

#include "platform/menu.h"
#include "platform/presenter.h"

namespace korvex::platform {

// A point in top-down pixel coordinates.
struct PixelPoint {
    std::int32_t x = 0, y = 0;
};

enum class MouseButton { left, right, middle };

// Receives the events that pumpEvents() takes from the window system. The
// shell implements it (its window procedure). Every call comes from inside
// pumpEvents(), on the main thread.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // The user asked to close the window: its close button, the window
    // manager, or Alt+F4. The window stays until the receiver destroys it.
    virtual void windowClosed() = 0;
    // The system asked the program to end (a signal): no question is asked.
    virtual void endRequested() = 0;
    // The window's content was damaged and must be shown again.
    virtual void windowExposed() = 0;
    // The window became the active window (true) or stopped being it.
    virtual void windowActivated(bool active) = 0;
    // The window's size changed; `maximised` when the user maximised it.
    virtual void windowSized(bool maximised) = 0;
    // The desktop's resolution or depth changed.
    virtual void displaySettingsChanged() = 0;
    // Alt+Enter was pressed.
    virtual void altEnterPressed() = 0;
    // In full screen: the pointer moved to row y of the display (0 is the top
    // row), or the left button was pressed there.
    virtual void fullScreenPointer(std::int32_t y, bool leftButtonPressed) = 0;
    // A menu of the bar is about to open (by the mouse or by Alt+letter):
    // the receiver brings the menu up to date with setMenu().
    virtual void menuInitialisation() = 0;
    // The menu loop: from the opening of a menu until the last one closed.
    // Events in between reach the menu only.
    virtual void menuLoopEntered() = 0;
    virtual void menuLoopLeft() = 0;
    // A menu item was chosen; delivered after menuLoopLeft().
    virtual void menuCommand(std::int32_t id) = 0;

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

// The results of a change of the desktop's display settings.
enum class DisplayChange { success, restartNeeded, badFlags, badMode, failed, notUpdated };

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
    // Removes every pending event and hands each to the receiver; never
    // waits, except inside the menu loop, which runs until the menu closes.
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
    // The whole primary display, in desktop pixels.
    virtual PixelRect displayBounds() const = 0;
    // Bits per pixel of the desktop.
    virtual std::int32_t desktopBitsPerPixel() const = 0;
    // Window mode: moves the window so that its client area (menu bar and
    // picture) has the rectangle's origin and size, and repaints it.
    virtual void place(PixelRect clientArea) = 0;
    // The client area's current place and size.
    virtual PixelRect clientArea() const = 0;
    // True while the window has the keyboard focus.
    virtual bool isActive() const = 0;

    // The full-screen styles: the window covers the display above every other
    // window (true), or gets its captioned style and place back (false).
    virtual void setFullScreenStyle(bool fullScreen) = 0;
    // The desktop's display settings: whether a mode of this size and depth
    // exists, a change to it, and the return to the desktop's own mode.
    // By default full screen shows the screen at its own size scaled into
    // the display, so every size exists at the desktop's depth and the
    // monitor's own mode is never changed.
    virtual bool hasDisplayMode(std::int32_t width, std::int32_t height,
                                std::int32_t bitsPerPixel) const {
        return width > 0 && height > 0 && bitsPerPixel == desktopBitsPerPixel();
    }
    virtual DisplayChange changeDisplayMode(std::int32_t /*width*/, std::int32_t /*height*/,
                                            std::int32_t /*bitsPerPixel*/) {
        return DisplayChange::success;
    }
    virtual void restoreDisplayMode() {}

    // The menu bar's items; the bar shows them from the next repaint on.
    virtual void setMenu(const MenuBar& menu) = 0;
    // The height of the menu bar in pixels (0 when the window has none).
    virtual std::int32_t menuBarHeight() const = 0;
    // Full screen only: the menu bar pulled into view (true) or hidden.
    virtual void setMenuBarShown(bool shown) = 0;

    // Destroys the window; later events are not delivered.
    virtual void destroy() = 0;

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
