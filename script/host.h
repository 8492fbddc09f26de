#pragma once
// What the script engine asks of the program around it. The shell implements
// it over the platform layer, the display and the window; the engine never
// reaches those directly. All texts are Shift-JIS.
#include <cstdint>
#include <optional>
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

    // Dispatches every pending window event; never waits. Calls that come
    // within the same millisecond as the last pump may do nothing.
    virtual void pumpMessages() = 0;

    // The main loop has nothing to do before game time `deadline`: sleeps
    // until shortly before it or until a window event is pending, which is
    // left for the next pump. False when it did not sleep (headless runs
    // never do: their clock is virtual).
    virtual bool waitForEvents(std::int32_t deadline) = 0;

    // A modal message box; returns when it was answered. Warning boxes make
    // themselves visible over the game's display first.
    virtual platform::BoxAnswer messageBox(platform::BoxKind kind, platform::BoxButtons buttons,
                                           std::string_view caption, std::string_view text) = 0;

    // Sets the main window's caption.
    virtual void setWindowTitle(std::string_view title) = 0;

    // One screen update when a screen exists; false (doing nothing) otherwise.
    virtual bool updateScreen() = 0;
    // The first game time from `now` on at which a screen update would do
    // more than an idle one (`now` when it would now); none without screen
    // updates.
    virtual std::optional<std::int32_t> nextScreenUpdate(std::int32_t now) = 0;
    // The first game time from `now` on at which the message pump has sound
    // or music work (an end to notify, a mix to bring on); none when nothing
    // waits, or when nothing but a window event can bring such work.
    virtual std::optional<std::int32_t> nextMediaEvent(std::int32_t /*now*/) {
        return std::nullopt;
    }

    // Reads the mouse position into the input state at the end of a turn.
    virtual void readMousePosition() = 0;

    // The main loop ends: saves the settings and closes the main window.
    virtual void closeMainWindow() = 0;
};

}  // namespace korvex
