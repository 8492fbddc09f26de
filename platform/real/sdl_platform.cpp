// The real platform over SDL2: the main window with its event pump, a
// presenter that draws through SDL's software renderer (the device for
// pictures in plain memory), the accelerated device, SDL's message boxes,
// the keyboard and the pads.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/end_signals.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/freetype/shared_fontconfig.h"
#include "platform/platform.h"
#include "platform/real/dialog_font.h"
#include "platform/real/imgui_dialogs.h"
#include "platform/real/menu_bar_view.h"
#include "platform/real/sdl_input.h"
#include "platform/real/sdl_real.h"
#include "platform/real/x11_desktop.h"

namespace korvex::platform {
namespace {

constexpr const char* kCaption = "Halvoran";
constexpr std::int32_t kSignalLook_ms = 100;

bool isAltEnter(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_ALT) &&
           (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER);
}

bool isAltF4(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_ALT) && key.keysym.sym == SDLK_F4;
}

class SdlWindow final : public Window {
public:
    SdlWindow(std::shared_ptr<SdlVideo> video, std::shared_ptr<DispatchedState> buttons)
        : video_(std::move(video)),
          buttons_(std::move(buttons)),
          raiseEvent_(SDL_RegisterEvents(1)),
          desktop_(video_->window()) {}

    void show() override {
        if (destroyed_) return;
        SDL_ShowWindow(video_->window());
        SDL_RaiseWindow(video_->window());  // the new main window is given the focus
        video_->invalidate();
    }

    // SDL_PushEvent is the one SDL call made for any thread.
    void requestRaise() override {
        if (raiseEvent_ == static_cast<Uint32>(-1)) return;
        SDL_Event event{};
        event.type = raiseEvent_;
        SDL_PushEvent(&event);
    }

    void setTitle(std::string_view title) override {
        if (!destroyed_) SDL_SetWindowTitle(video_->window(), std::string(title).c_str());
    }

    // An end signal is the first event: the receiver ends the run with it.
    void pumpEvents(WindowEvents& receiver) override {
        SDL_Event event;
        while (!destroyed_) {
            if (endSignalled()) {
                receiver.endRequested();
                return;
            }
            if (!SDL_PollEvent(&event)) break;
            if (!video_->menuBar().startMenuLoop(event, receiver)) dispatch(event, receiver);
        }
        if (!destroyed_ && desktop_.takeChange()) desktopChanged(receiver);
        if (!destroyed_) video_->paintIfDue();
    }

    bool canWait() const override { return true; }
    // The event stays queued (no event structure to move it into). A signal
    // does not wake SDL's wait, so long waits look at the end signal every
    // kSignalLook_ms; a noted one counts as a pending event.
    bool waitForEvent(std::int32_t timeout_us) override {
        if (!destroyed_) video_->paintIfDue();  // nothing waits unpainted
        if (timeout_us >= 1000) {
            for (std::int32_t left = timeout_us / 1000; left > 0; left -= kSignalLook_ms) {
                if (endSignalled()) return true;
                if (SDL_WaitEventTimeout(nullptr, std::min(left, kSignalLook_ms)) == 1) return true;
            }
            return endSignalled();
        }
        // SDL waits in whole milliseconds: a shorter wait sleeps, then looks.
        std::this_thread::sleep_for(std::chrono::microseconds(timeout_us));
        return SDL_WaitEventTimeout(nullptr, 0) == 1;
    }

    PixelRect desktopArea() const override { return currentUsableBounds(video_->window()); }
    PixelRect displayBounds() const override { return currentDisplayBounds(video_->window()); }

    std::int32_t desktopBitsPerPixel() const override { return platform::desktopBitsPerPixel(); }

    void place(PixelRect clientArea) override {
        if (destroyed_) return;
        SDL_SetWindowSize(video_->window(), clientArea.width, clientArea.height);
        SDL_SetWindowPosition(video_->window(), clientArea.x, clientArea.y);
        video_->invalidate();
    }

    PixelRect clientArea() const override {
        PixelRect r;
        SDL_GetWindowPosition(video_->window(), &r.x, &r.y);
        SDL_GetWindowSize(video_->window(), &r.width, &r.height);
        return r;
    }

    bool isActive() const override {
        return !destroyed_ && (SDL_GetWindowFlags(video_->window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

    void setFullScreenStyle(bool fullScreen) override {
        if (!destroyed_) video_->setFullScreen(fullScreen);
    }

    void setMenu(const MenuBar& menu) override {
        video_->menuBar().setMenu(menu);
        if (!destroyed_) video_->invalidate();
    }
    std::int32_t menuBarHeight() const override { return video_->menuBarHeight(); }
    void setMenuBarShown(bool shown) override {
        video_->setMenuBarShown(shown);
        if (!destroyed_) video_->invalidate();
    }

    void destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        SDL_HideWindow(video_->window());
    }

    PixelPoint cursorPosition() const override {
        PixelPoint p;
        SDL_GetMouseState(&p.x, &p.y);
        return p;
    }
    void moveCursor(PixelPoint client) override {
        SDL_WarpMouseInWindow(video_->window(), client.x, client.y);
    }
    void showCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
    void placeTextInput(PixelPoint client) override {
        SDL_Rect where{client.x, client.y, 1, 1};
        SDL_SetTextInputRect(&where);
    }
    void closeTextInput() override { SDL_ClearComposition(); }

private:
    // Our own full screen follows the new desktop before the shell decides
    // (as a window manager's does by itself).
    void desktopChanged(WindowEvents& receiver) {
        video_->coverDisplay();
        receiver.displaySettingsChanged();
    }

    void dispatchWindowEvent(const SDL_WindowEvent& window, WindowEvents& receiver) {
        switch (window.event) {
            case SDL_WINDOWEVENT_CLOSE: receiver.windowClosed(); break;
            case SDL_WINDOWEVENT_EXPOSED:
                video_->invalidate();
                receiver.windowExposed();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: receiver.windowActivated(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: receiver.windowActivated(false); break;
            case SDL_WINDOWEVENT_MAXIMIZED: receiver.windowSized(true); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: receiver.windowSized(false); break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: desktopChanged(receiver); break;
            default: break;
        }
    }

    void dispatch(const SDL_Event& event, WindowEvents& receiver) {
        if (event.type == raiseEvent_) {
            if (!(SDL_GetWindowFlags(video_->window()) & SDL_WINDOW_HIDDEN)) {
                SDL_RestoreWindow(video_->window());
                SDL_RaiseWindow(video_->window());
            }
            return;
        }
        switch (event.type) {
            case SDL_QUIT: receiver.endRequested(); break;
            case SDL_WINDOWEVENT: dispatchWindowEvent(event.window, receiver); break;
            case SDL_DISPLAYEVENT: desktopChanged(receiver); break;
            case SDL_SYSWMEVENT: break;  // the desktop watch took what it needs
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: video_->loseTextures(); break;
            case SDL_KEYDOWN:
                if (isAltEnter(event.key)) {
                    if (!event.key.repeat) receiver.altEnterPressed();
                } else if (isAltF4(event.key)) {
                    // Also where no window manager turns Alt+F4 into a close request.
                    if (!event.key.repeat) receiver.windowClosed();
                } else {
                    dispatchInputEvent(event, receiver, *buttons_);
                }
                break;
            case SDL_MOUSEMOTION:
                if (video_->fullScreen()) receiver.fullScreenPointer(event.motion.y, false);
                dispatchInputEvent(event, receiver, *buttons_);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (video_->fullScreen() && event.button.button == SDL_BUTTON_LEFT) {
                    receiver.fullScreenPointer(event.button.y, true);
                }
                dispatchInputEvent(event, receiver, *buttons_);
                break;
            default: dispatchInputEvent(event, receiver, *buttons_); break;
        }
    }

    std::shared_ptr<SdlVideo> video_;
    std::shared_ptr<DispatchedState> buttons_;
    bool destroyed_ = false;
    Uint32 raiseEvent_;  // a second copy's request to come to the front
    DesktopWatch desktop_;
};

class SdlPresenter final : public Presenter {
public:
    explicit SdlPresenter(std::shared_ptr<SdlVideo> video) : video_(std::move(video)) {}

    void present(const DibPicture& picture, PixelRect rect) override {
        rect = keepPresented(picture, rect, shown_);
        video_->show(shown_, rect);
    }
    const RgbImage& shown() const override { return shown_; }
    void setVsync(bool wait) override { video_->setVsync(wait); }

private:
    std::shared_ptr<SdlVideo> video_;
    RgbImage shown_;
};

// SDL falls back to drivers that show nothing when there is no display;
// those count only when SDL_VIDEODRIVER asks for them by name.
bool initVideo(std::string& error) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = chosen && *chosen;
    if (!explicitDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // Closing the window asks first: it must not end the program by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The end signals are ours (platform/end_signals.h), also in SDL's waits.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The software renderer draws into the window's own framebuffer (shared
    // memory with the X server), not through an OpenGL texture: on a
    // display without a graphics card that would rasterise in software twice.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver();
    if (!explicitDriver && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display could be opened";
        return false;
    }
    return true;
}

}  // namespace

std::int32_t desktopBitsPerPixel() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return bits == 24 ? 32 : bits;  // X11 reports its 32-bit visuals as depth 24
}

std::optional<Platform> makeRealPlatform(std::string& error) {
    if (!initVideo(error)) return std::nullopt;
    // Resizable so that window managers offer to maximise it (which
    // switches to full screen); any other size is undone at once.
    SDL_Window* window =
        SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                         480 + kMenuBarHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::nullopt;
    }
    // One font configuration for the text and the menus and dialogs.
    auto fontconfig = std::make_shared<SharedFontconfig>(installedFontConfiguration(), std::cerr);
    auto dialogFont = std::make_shared<DialogFont>(fontconfig);
    auto video = std::make_shared<SdlVideo>(window, dialogFont);
    if (!video->useAcceleratedRenderer(false) || !video->renderer()) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_StartTextInput();

    auto buttons = std::make_shared<DispatchedState>();
    Platform p;
    p.clock = makeSystemClock();
    p.measuringClock = makeSystemClock();
    p.boxes = makeSdlBoxes(video);
    p.window = std::make_unique<SdlWindow>(video, buttons);
    p.presenter = std::make_unique<SdlPresenter>(video);
    p.surfaces = makeSdlSurfaces(video, desktopBitsPerPixel());
    p.keyboard = makeSdlKeyboard(buttons);
    p.pads = makeSdlGamePads();
    p.fonts = makeFreeTypeFonts(fontconfig, std::cerr);
    p.dialogs = makeImGuiDialogs(dialogFont);
    p.mediaAvailable = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    p.audio = makeSdlAudioDevice();
    p.movieWindow = makeSdlMovieWindow();
    return p;
}

}  // namespace korvex::platform
