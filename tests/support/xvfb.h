#pragma once
// Window tests: a private Xvfb server, programs started against it, and a
// look at what it shows.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/presenter.h"

namespace korvex::testing {

// Asks `condition` every `every` until it holds or `timeout` has passed; its
// last answer. Window tests wait on what the screen shows, not for a time a
// busy machine may need more of.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(100)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

// True when the Xvfb program is installed.
bool haveXvfb();
// True when Xephyr and xrandr are installed (for a resizable desktop).
bool haveResizableDesktop();

// An Xvfb server of 1024 x 768 x 24 on a free display, ended with the object.
class Xvfb {
public:
    Xvfb();
    // A desktop of 1024 x 768 x 24 whose mode xrandr can change: an Xephyr
    // server nested in an Xvfb of 1600 x 1200 (Xvfb's own screen has one
    // fixed mode).
    struct Resizable {};
    explicit Xvfb(Resizable);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"

    // The whole screen, through ImageMagick's import.
    std::optional<platform::RgbImage> screenshot() const;
    // Changes the desktop's mode as a user does with xrandr; false when the
    // server did not take it.
    bool setDesktopSize(int width, int height) const;
    // The output of a shell command run with DISPLAY set to this server.
    std::string run(const std::string& command) const;
    // The first window whose name matches, waiting up to `timeout`; 0 when none.
    unsigned long findWindow(const std::string& name,
                             std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // Waits until the window is shown (mapped and viewable); false when it
    // was not within `timeout`.
    bool waitViewable(unsigned long window,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // The client area of a window: x, y, width, height.
    platform::PixelRect geometry(unsigned long window) const;
    // Presses and releases the key named by an X keysym ("Return") in the
    // window by sending the window the events, whichever window has the X
    // focus. (Without a window manager, SDL gives a window it shows the
    // focus, and a click may then leave the focus on no window at all, where
    // typed keys are dropped.)
    bool sendKey(unsigned long window, const std::string& keysym) const;
    // Asks the window to close, as a window manager's close button does.
    bool closeWindow(unsigned long window) const;
    // True when `upper` is above `lower` among the top-level windows.
    bool isAbove(unsigned long upper, unsigned long lower) const;
    // Gives a keysym a key of its own, so that xdotool can press it as it
    // is. (For a keysym without a key xdotool binds one only for the moment
    // of the press, and the program may look the press up after that.)
    bool bindKeysym(unsigned long keysym) const;
    // Binds Scroll Lock to a modifier of its own and locks it on, as a
    // desktop whose Scroll Lock is toggled on has it.
    bool lockScrollLock() const;
    // True while the modifier Scroll Lock is bound to is locked.
    bool scrollLockLocked() const;

private:
    pid_t pid_ = -1;
    pid_t outerPid_ = -1;  // the Xvfb a nested server runs in
    std::string display_;
};

// Another program's window covering the whole screen, until the object goes.
class CoveringWindow {
public:
    explicit CoveringWindow(const std::string& display);
    ~CoveringWindow();
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;
    unsigned long id() const { return window_; }

private:
    void* display_ = nullptr;  // the X connection that owns the window
    unsigned long window_ = 0;
};

// A program running in the background with DISPLAY set.
class Program {
public:
    // Its standard error goes to `errors` when one is given.
    Program(const std::string& display, const std::vector<std::string>& args,
            const std::filesystem::path& errors = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit status, or nothing when it did not end within `timeout`; 128
    // plus the signal's number when a signal ended it.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Sends the program a signal; false when it has ended.
    bool sendSignal(int signal) const;

private:
    pid_t pid_ = -1;
};

}  // namespace korvex::testing
