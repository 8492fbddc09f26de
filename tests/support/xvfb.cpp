/*
 * Drives real X servers for window tests: starts them, runs programs against them, and inspects or
 * disturbs what they show. A server is forked with a pipe on which it reports its display number,
 * and it counts as running once a client has connected to that display. Most queries and actions
 * open a short-lived Xlib connection of their own; the rest run command-line tools with DISPLAY
 * set. Child processes are tracked by pid, where -1 means there is nothing to signal or collect,
 * and destructors end and reap what is left.
 */
#include "support/xvfb.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "support/png_image.h"

namespace korvex::testing {
namespace {

// Collects standard output only. The exit status is dropped, so a command that failed and one that
// printed nothing both give an empty string.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

}  // namespace

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

bool haveResizableDesktop() {
    return std::system("command -v Xephyr >/dev/null 2>&1 && command -v xrandr >/dev/null 2>&1") ==
           0;
}

namespace {

// Starts an X server (the arguments after the program name, with
// -displayfd added) on a free display, inside `parent` when one is given;
// its pid and display, once a client can connect.
pid_t startServer(std::vector<std::string> args, const std::string& parent, std::string& display) {
    int fds[2];
    // The server writes the number of the display it picked into this pipe, so tests running side
    // by side need not agree on numbers.
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        // Silences the server's output. The number still gets through, as -displayfd names the
        // pipe's own descriptor, which stays open across exec.
        dup2(null, 1);
        dup2(null, 2);
        if (!parent.empty()) setenv("DISPLAY", parent.c_str(), 1);
        // Goes right after the program name: {"Xvfb", "-screen", ...} becomes {"Xvfb",
        // "-displayfd", "5", "-screen", ...}. This has to happen before argv is filled, since argv
        // points into these strings.
        args.insert(args.begin() + 1, {"-displayfd", std::to_string(fds[1])});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec failed. _exit skips the exit handlers and buffered output copied
        // from the test program.
        _exit(127);
    }
    // The parent must drop its copy of the write end; otherwise the read below would never see the
    // end of the pipe if the server died without reporting.
    close(fds[1]);
    if (pid < 0) return -1;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // The pid is returned even without a display, so that the destructor can still reap the child;
    // running() is false because the display stays empty.
    if (number.empty()) return pid;
    // Ready when a client can connect.
    for (int tries = 0; tries < 100; ++tries) {
        if (Display* x = XOpenDisplay((":" + number).c_str())) {
            XCloseDisplay(x);
            display = ":" + number;
            return pid;
        }
        // 100 tries with 50 ms between them give the server about 5 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pid;
}

void stopServer(pid_t pid) {
    // kill() with -1 would signal every process the user may signal, and with 0 the test's own
    // process group.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Waits for the server to be gone and leaves no zombie behind.
    waitpid(pid, nullptr, 0);
}

}  // namespace

// -noreset: by default a server resets when its last client leaves (the
// readiness check) and refuses connections meanwhile.
Xvfb::Xvfb() {
    pid_ = startServer({"Xvfb", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, "",
                       display_);
}

Xvfb::Xvfb(Resizable) {
    std::string outer;
    outerPid_ = startServer(
        {"Xvfb", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"}, "", outer);
    // Without the outer server there is nothing to nest in; pid_ stays -1 and running() is false.
    if (outer.empty()) return;
    pid_ = startServer(
        {"Xephyr", "-screen", "1024x768x24", "-resizeable", "-nolisten", "tcp", "-noreset"}, outer,
        display_);
}

Xvfb::~Xvfb() {
    // The nested server goes first, as it is a client of the outer one. For a plain Xvfb the
    // second call does nothing.
    stopServer(pid_);
    stopServer(outerPid_);
}

bool Xvfb::setDesktopSize(int width, int height) const {
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    run("xrandr -s " + size);
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    Window root;
    int left, top;
    unsigned w = 0, h = 0, border, depth;
    // Asks the server for the root window's present size instead of relying on xrandr's output,
    // which is ignored; a refused mode shows up as a different size.
    XGetGeometry(x, DefaultRootWindow(x), &root, &left, &top, &w, &h, &border, &depth);
    XCloseDisplay(x);
    return static_cast<int>(w) == width && static_cast<int>(h) == height;
}

std::string Xvfb::run(const std::string& command) const {
    // The DISPLAY prefix applies to a single command: in "a | b" only a would get it.
    return shell("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
}

std::optional<platform::RgbImage> Xvfb::screenshot() const {
    // The pid and display number keep the files of parallel tests and servers apart. The display
    // must not be empty, or substr(1) throws.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("korvex-xvfb-" + std::to_string(getpid()) + display_.substr(1) + ".png");
    run("import -window root PNG24:" + file.string());
    auto image = readPngFile(file);
    std::filesystem::remove(file);
    return image;
}

unsigned long Xvfb::findWindow(const std::string& name, std::chrono::milliseconds timeout) const {
    auto end = std::chrono::steady_clock::now() + timeout;
    // Every top-level window and its name: xdotool's own name search misses
    // names stored with the type "UTF-8", as SDL's message boxes store them.
    std::regex pattern(name);
    // Looks at least once, even with a timeout of zero.
    do {
        std::istringstream ids(run("xdotool search --maxdepth 1 ''"));
        for (std::string id; std::getline(ids, id);) {
            std::string title = run("xdotool getwindowname " + id);
            // The tool ends its output with a newline, which would keep a pattern ending in "$"
            // from matching.
            if (!title.empty() && title.back() == '\n') title.pop_back();
            if (std::regex_search(title, pattern)) return std::stoul(id);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

bool Xvfb::waitViewable(unsigned long window, std::chrono::milliseconds timeout) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    auto end = std::chrono::steady_clock::now() + timeout;
    bool viewable = false;
    while (!viewable && std::chrono::steady_clock::now() < end) {
        XWindowAttributes attributes;
        // Viewable means that the window and all its ancestors are mapped; being mapped alone is
        // not enough.
        viewable =
            XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
        if (!viewable) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(x);
    return viewable;
}

platform::PixelRect Xvfb::geometry(unsigned long window) const {
    std::istringstream in(run("xdotool getwindowgeometry --shell " + std::to_string(window)));
    platform::PixelRect r;
    for (std::string line; std::getline(in, line);) {
        // Cuts the key off and converts the rest: "WIDTH=640" loses six characters and gives 640.
        auto value = [&](const char* key) {
            return std::stoi(line.substr(std::string(key).size()));
        };
        if (line.rfind("X=", 0) == 0) r.x = value("X=");
        if (line.rfind("Y=", 0) == 0) r.y = value("Y=");
        if (line.rfind("WIDTH=", 0) == 0) r.width = value("WIDTH=");
        if (line.rfind("HEIGHT=", 0) == 0) r.height = value("HEIGHT=");
    }
    return r;
}

bool Xvfb::closeWindow(unsigned long window) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window, whatever events it
    // selected. The result says only that the event was sent, not that the program closed its
    // window.
    Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XCloseDisplay(x);
    return sent != 0;
}

bool Xvfb::sendKey(unsigned long window, const std::string& keysym) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    // A window the press closed is gone for the release: that error is no
    // failure (Xlib's own handler would end the test program).
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    KeyCode code = XKeysymToKeycode(x, XStringToKeysym(keysym.c_str()));
    // Code 0 means that no key carries the keysym; nothing is sent then, because the send below is
    // skipped once this is false.
    bool sent = code != 0;
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = x;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(x);
        event.xkey.time = CurrentTime;
        event.xkey.x = event.xkey.y = 1;
        event.xkey.same_screen = True;
        event.xkey.keycode = code;
        long mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
        sent = sent && XSendEvent(x, window, True, mask, &event) != 0;
    }
    // Waits until the server has handled both events, so that any error arrives while the ignoring
    // handler is still installed. The handler is shared by the whole process and is put back right
    // after.
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return sent;
}

bool Xvfb::isAbove(unsigned long upper, unsigned long lower) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> order;  // bottom to top
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        order.assign(children, children + count);
        XFree(children);
    }
    XCloseDisplay(x);
    auto u = std::find(order.begin(), order.end(), upper);
    auto l = std::find(order.begin(), order.end(), lower);
    // A later place in the list is higher: in {5, 9, 7}, window 7 is above 5. Only direct children
    // of the root are listed, so any other window gives false.
    return u != order.end() && l != order.end() && u > l;
}

CoveringWindow::CoveringWindow(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return;
    display_ = x;
    // 4096 x 4096 is larger than either desktop used here, so the window covers it wholly from the
    // top left corner.
    window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 4096, 4096, 0, 0, 0);
    XMapRaised(x, window_);
    // The window is mapped on the server by the time the constructor returns.
    XSync(x, False);
}

CoveringWindow::~CoveringWindow() {
    if (!display_) return;
    Display* x = static_cast<Display*>(display_);
    XDestroyWindow(x, window_);
    XCloseDisplay(x);
}

bool Xvfb::bindKeysym(unsigned long keysym) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(x, &first, &last);
    // A flat table with perCode entries for each key code, starting at the first code: with first
    // 8 and perCode 7, code 10 starts at index 14.
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(first), last - first + 1, &perCode);
    bool bound = false;
    // Searches from the highest code down and stops after binding one; the result is false when
    // every code is in use.
    for (int code = last; code >= first && map && !bound; --code) {
        if (map[(code - first) * perCode] != NoSymbol) continue;  // a key in use
        KeySym symbol = keysym;
        XChangeKeyboardMapping(x, code, 1, &symbol, 1);
        bound = true;
    }
    if (map) XFree(map);
    XSync(x, False);
    XCloseDisplay(x);
    return bound;
}

// Scroll Lock is bound to Mod3, which the usual keyboard maps leave free.
bool Xvfb::lockScrollLock() const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XModifierKeymap* map = XGetModifierMapping(x);
    // The insertion may free the old map and return a larger one, so the result has to replace the
    // pointer.
    map = XInsertModifiermapEntry(map, XKeysymToKeycode(x, XK_Scroll_Lock), Mod3MapIndex);
    bool ok = XSetModifierMapping(x, map) == MappingSuccess;
    XFreeModifiermap(map);
    // The first mask picks the modifiers to change and the second their new state, so other locks
    // stay as they are.
    ok = ok && XkbLockModifiers(x, XkbUseCoreKbd, Mod3Mask, Mod3Mask);
    XSync(x, False);
    XCloseDisplay(x);
    return ok;
}

bool Xvfb::scrollLockLocked() const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XkbStateRec state{};
    XkbGetState(x, XkbUseCoreKbd, &state);
    XCloseDisplay(x);
    // Tests the same modifier that lockScrollLock() binds; a key merely held down does not count
    // as locked.
    return (state.locked_mods & Mod3Mask) != 0;
}

Program::Program(const std::string& display, const std::vector<std::string>& args,
                 const std::filesystem::path& errors) {
    pid_ = fork();
    if (pid_ == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        if (!errors.empty()) {
            int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file >= 0) dup2(file, 2);
        }
        // Sanitizer builds: SDL loads the system bus library for itself and
        // unloads it at the end, leaving blocks that the leak checker can
        // neither attribute nor suppress; leaks are checked by the headless
        // runs, which never start SDL.
        std::string asan = "detect_leaks=0";
        // The option is added last, so that it overrides an earlier setting: "verbosity=1" becomes
        // "verbosity=1:detect_leaks=0".
        if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // No search along PATH: the first argument must be the program's path. If it cannot be
        // started, wait() reports 127.
        execv(argv[0], argv.data());
        _exit(127);
    }
}

Program::~Program() {
    // wait() sets pid_ to -1 once it has collected the program, so a number the system may have
    // reused is never killed here.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Program::sendSignal(int signal) const { return pid_ > 0 && kill(pid_, signal) == 0; }

std::optional<int> Program::wait(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        // Returns at once, with 0 while the program still runs. The deadline is checked
        // afterwards, so a timeout of zero still looks once.
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // SIGTERM, number 15, gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached when there is no program to wait for, as on a second call after the status was
    // handed out.
    return std::nullopt;
}

}  // namespace korvex::testing
