// The real platform over SDL2: the main window with its event pump, a
// presenter that draws through SDL's software renderer (the device for
// pictures in plain memory), and SDL's message boxes.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/freetype/freetype_fonts.h"
#include "platform/platform.h"
#include "platform/real/imgui_dialogs.h"

namespace korvex::platform {
namespace {

constexpr const char* kCaption = "Halvoran";

// SDL's video subsystem, the main window and its renderer; shared by the
// window, the presenter and the message boxes, released with the last one.
class SdlVideo {
public:
    SdlVideo(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    ~SdlVideo() {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();  // also lets go of SDL's system bus connection
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Uploads a rectangle of the kept picture and shows the whole of it at
    // the top left of the client area, the rest black.
    void show(const RgbImage& kept, PixelRect rect) {
        if (!texture_ || textureWidth_ != kept.width || textureHeight_ != kept.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, kept.width, kept.height);
            textureWidth_ = kept.width;
            textureHeight_ = kept.height;
            rect = {0, 0, kept.width, kept.height};
        }
        if (!texture_) return;
        if (rect.width > 0 && rect.height > 0) {
            SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
            const std::uint32_t* first =
                kept.pixels.data() + static_cast<std::size_t>(rect.y) * kept.width + rect.x;
            SDL_UpdateTexture(texture_, &area, first, kept.width * 4);
        }
        repaint();
    }

    // Draws the client area again from the texture (black without one).
    void repaint() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_) {
            SDL_Rect whole{0, 0, textureWidth_, textureHeight_};
            SDL_RenderCopy(renderer_, texture_, nullptr, &whole);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
};

class SdlWindow final : public Window {
public:
    explicit SdlWindow(std::shared_ptr<SdlVideo> video)
        : video_(std::move(video)), raiseEvent_(SDL_RegisterEvents(1)) {}

    void show() override {
        SDL_ShowWindow(video_->window());
        SDL_RaiseWindow(video_->window());  // the new main window is given the focus
        video_->repaint();
    }

    // SDL_PushEvent is the one SDL call made for any thread.
    void requestRaise() override {
        if (raiseEvent_ == static_cast<Uint32>(-1)) return;
        SDL_Event event{};
        event.type = raiseEvent_;
        SDL_PushEvent(&event);
    }

    void setTitle(std::string_view title) override {
        SDL_SetWindowTitle(video_->window(), std::string(title).c_str());
    }

    void pumpEvents(WindowEvents& receiver) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == raiseEvent_) {
                if (!(SDL_GetWindowFlags(video_->window()) & SDL_WINDOW_HIDDEN)) {
                    SDL_RestoreWindow(video_->window());
                    SDL_RaiseWindow(video_->window());
                }
            } else if (event.type == SDL_QUIT) {
                receiver.windowClosed();
            } else if (event.type == SDL_WINDOWEVENT) {
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: receiver.windowClosed(); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        video_->repaint();
                        receiver.windowExposed();
                        break;
                    default: break;
                }
            }
        }
    }

    PixelRect desktopArea() const override {
        SDL_Rect r{0, 0, 640, 480};
        int display = SDL_GetWindowDisplayIndex(video_->window());
        if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) {
            SDL_GetDisplayBounds(0, &r);
        }
        return {r.x, r.y, r.w, r.h};
    }

    PixelRect desktopBounds() const override {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(video_->window());
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
            return {0, 0, 640, 480};
        SDL_Rect r{0, 0, mode.w, mode.h};
        SDL_GetDisplayBounds(display < 0 ? 0 : display, &r);
        return {r.x, r.y, mode.w, mode.h};
    }

    std::int32_t desktopBitsPerPixel() const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
        int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        return bits == 24 ? 32 : bits;  // X11 reports its 32-bit visuals as depth 24
    }

    void place(PixelRect clientArea) override {
        SDL_SetWindowSize(video_->window(), clientArea.width, clientArea.height);
        SDL_SetWindowPosition(video_->window(), clientArea.x, clientArea.y);
        video_->repaint();
    }

    PixelRect clientArea() const override {
        PixelRect r;
        SDL_GetWindowPosition(video_->window(), &r.x, &r.y);
        SDL_GetWindowSize(video_->window(), &r.width, &r.height);
        return r;
    }

    bool isActive() const override {
        return (SDL_GetWindowFlags(video_->window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

private:
    std::shared_ptr<SdlVideo> video_;
    Uint32 raiseEvent_;
};

class SdlPresenter final : public Presenter {
public:
    explicit SdlPresenter(std::shared_ptr<SdlVideo> video) : video_(std::move(video)) {}

    void present(const DibPicture& picture, PixelRect rect) override {
        rect = keepPresented(picture, rect, shown_);
        video_->show(shown_, rect);
    }
    const RgbImage& shown() const override { return shown_; }

private:
    std::shared_ptr<SdlVideo> video_;
    RgbImage shown_;
};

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
        if (buttons == BoxButtons::ok) {
            add(BoxAnswer::ok, "OK");
        } else {
            add(BoxAnswer::yes, "はい");
            add(BoxAnswer::no, "いいえ");
            if (buttons == BoxButtons::yesNoCancel) add(BoxAnswer::cancel, "キャンセル");
        }
        data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        std::string captionText(caption), bodyText(text);
        SDL_MessageBoxData box{};
        box.flags = kind == BoxKind::warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
        box.window = nullptr;  // centred on the display: SDL places child boxes off the parent
        box.title = captionText.c_str();
        box.message = bodyText.c_str();
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&box, &pressed) != 0) {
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

// SDL falls back to drivers that show nothing when there is no display;
// those count only when SDL_VIDEODRIVER asks for them by name.
bool initVideo(std::string& error) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = chosen && *chosen;
    if (!explicitDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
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

std::optional<Platform> makeRealPlatform(std::string& error) {
    if (!initVideo(error)) return std::nullopt;
    SDL_Window* window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_HIDDEN);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::nullopt;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return std::nullopt;
    }
    auto video = std::make_shared<SdlVideo>(window, renderer);

    Platform p;
    p.clock = makeSystemClock();
    p.measuringClock = makeSystemClock();
    p.boxes = std::make_unique<SdlBoxes>(video);
    p.window = std::make_unique<SdlWindow>(video);
    p.presenter = std::make_unique<SdlPresenter>(video);
    p.fonts = makeFreeTypeFonts(installedFontConfiguration(), std::cerr);
    p.dialogs = makeImGuiDialogs();
    p.mediaAvailable = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return p;
}

}  // namespace korvex::platform
