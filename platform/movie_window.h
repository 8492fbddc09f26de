#pragma once
// What the movie builtin needs of the window system beyond the presenter it
// shows the pictures with: the right mouse button, which ends a movie, and a
// short wait between two looks at the movie's clock.
//
// Ownership: the Platform owns it for the whole run. Main thread only.
#include <memory>

namespace korvex::platform {

class MovieWindow {
public:
    virtual ~MovieWindow() = default;
    // A movie starts: presses of the right button before now are forgotten.
    virtual void begin() = 0;
    // True when the right mouse button is down or was pressed since begin()
    // or the last call (a click shorter than one look still counts).
    virtual bool rightButtonDown() = 0;
    // Waits a few milliseconds, or until a window event arrives. The
    // headless double returns at once: its clock is virtual.
    virtual void waitBriefly() = 0;
};

// The headless double: the button is never down and nothing waits.
std::unique_ptr<MovieWindow> makeHeadlessMovieWindow();
// Over SDL2's events. Defined in the korvex_platform_real library.
std::unique_ptr<MovieWindow> makeSdlMovieWindow();

}  // namespace korvex::platform
