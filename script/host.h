#pragma once
// What the script engine asks of the program around it. The shell implements
// it over the platform layer, the display and the window; the engine never
// reaches those directly. All texts are Shift-JIS.
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/message_box.h"

namespace korvex {

class Host {
public:
    virtual ~Host() = default;

    // The game clock in milliseconds: the engine's only time base.
    virtual std::int32_t gameClock() = 0;

    // The local date and time (virtual in headless runs).
    virtual platform::LocalTime localTime() = 0;

    // Dispatches every pending window event; never waits.
    virtual void pumpMessages() = 0;

    // A modal message box; returns when it was answered. Warning boxes make
    // themselves visible over the game's display first.
    virtual platform::BoxAnswer messageBox(platform::BoxKind kind, platform::BoxButtons buttons,
                                           std::string_view caption, std::string_view text) = 0;

    // Sets the main window's caption.
    virtual void setWindowTitle(std::string_view title) = 0;

    // One screen update when a screen exists; false (doing nothing) otherwise.
    virtual bool updateScreen() = 0;

    // Reads the mouse position into the input state at the end of a turn.
    virtual void readMousePosition() = 0;

    // The main loop ends: saves the settings and closes the main window.
    virtual void closeMainWindow() = 0;
};

}  // namespace korvex
