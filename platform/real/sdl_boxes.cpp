// Message boxes through SDL's own box windows. SDL's box waits in a loop of
// its own that no signal ends, so while one is shown a watcher closes it
// once an end signal is noted (platform/end_signals.h), as a window
// manager's close button would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/end_signals.h"
#include "platform/real/sdl_real.h"

namespace korvex::platform {
namespace {

// The window's caption as SDL's boxes store it (UTF-8 in _NET_WM_NAME).
std::string captionOf(Display* x, ::Window window) {
    Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string caption;
    if (XGetWindowProperty(x, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        caption.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return caption;
}

// Asks every top-level window captioned `caption` to close.
void closeWindowsCaptioned(const std::string& caption) {
    Display* x = XOpenDisplay(nullptr);
    if (!x) return;
    ::Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, root, &root, &parent, &children, &count)) {
        Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
        for (unsigned i = 0; i < count; ++i) {
            if (captionOf(x, children[i]) != caption) continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, children[i], False, NoEventMask, &event);
        }
        XFree(children);
    }
    XCloseDisplay(x);
}

// While it exists: closes the box captioned `caption` once an end signal
// is noted, and again every few tens of milliseconds until the box is gone.
class BoxCloser {
public:
    // SDL forks a child process that draws the box: the watcher is waited
    // for until it runs, so that its start (the allocator's locks taken for
    // the new thread) is not under way in the moment of the fork; a child
    // that inherits a taken lock waits on it for ever.
    explicit BoxCloser(std::string caption)
        : caption_(std::move(caption)), thread_([this] { watch(); }) {
        while (!watching_)
            std::this_thread::yield();
    }
    ~BoxCloser() {
        done_ = true;
        thread_.join();
    }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

private:
    void watch() {
        watching_ = true;
        while (!done_) {
            if (endSignalled()) closeWindowsCaptioned(caption_);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }

    std::string caption_;
    std::atomic<bool> done_{false};
    std::atomic<bool> watching_{false};
    std::thread thread_;
};

// SDL's boxes draw a tab as a box; the texts' tabs indent, so they become
// four spaces.
std::string expandTabs(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            out += "    ";
        } else {
            out += c;
        }
    }
    return out;
}

class SdlBoxes final : public MessageBoxes {
public:
    explicit SdlBoxes(std::shared_ptr<SdlVideo> video) : video_(std::move(video)) {}

    BoxAnswer show(BoxKind kind, BoxButtons buttons, std::string_view caption,
                   std::string_view text) override {
        // The first button answers Enter, the last one Escape.
        std::vector<SDL_MessageBoxButtonData> data;
        auto add = [&](BoxAnswer answer, const char* label) {
            data.push_back({0, static_cast<int>(answer), label});
        };
        switch (buttons) {
            case BoxButtons::ok: add(BoxAnswer::ok, "OK"); break;
            case BoxButtons::okCancel:
                add(BoxAnswer::ok, "OK");
                add(BoxAnswer::cancel, "キャンセル");
                break;
            case BoxButtons::yesNo:
            case BoxButtons::yesNoCancel:
                add(BoxAnswer::yes, "はい");
                add(BoxAnswer::no, "いいえ");
                if (buttons == BoxButtons::yesNoCancel) add(BoxAnswer::cancel, "キャンセル");
                break;
        }
        data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        std::string captionText(caption), bodyText = expandTabs(text);
        SDL_MessageBoxData box{};
        box.flags = kind == BoxKind::warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
        // Centred on the display (SDL places child boxes off the parent),
        // except over a full-screen window, which must not hide it.
        box.window = video_->fullScreen() ? video_->window() : nullptr;
        box.title = captionText.c_str();
        box.message = bodyText.c_str();
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int pressed = -1;
        // Asked to end: no box waits; each answers as Escape does.
        if (endSignalled()) return static_cast<BoxAnswer>(data.back().buttonid);
        int shown = 0;
        {
            BoxCloser closer(captionText);
            shown = SDL_ShowMessageBox(&box, &pressed);
        }
        if (shown != 0) {
            // No box could be shown: the message still reaches the terminal.
            std::cerr << "korvex: " << captionText << ": " << bodyText << "\n";
            return defaultAnswer(buttons);
        }
        // A box closed without a button answers as Escape does.
        if (pressed < 0) pressed = data.back().buttonid;
        video_->repaint();
        return static_cast<BoxAnswer>(pressed);
    }

private:
    std::shared_ptr<SdlVideo> video_;
};

}  // namespace

std::unique_ptr<MessageBoxes> makeSdlBoxes(std::shared_ptr<SdlVideo> video) {
    return std::make_unique<SdlBoxes>(std::move(video));
}

}  // namespace korvex::platform
