/*
 * Turns kept pictures and window changes into what the client area shows. A new picture goes
 * through show, which uploads the changed rectangle to one streaming texture and then calls
 * repaint; repaint composes the whole frame from that texture and the menu bar. Texture and menu
 * layer belong to the current renderer, so both go before it is replaced and are made again on
 * demand. A renderer must exist before the first show or repaint.
 */
#include "platform/real/sdl_video.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

#include "platform/picture_placement.h"
#include "platform/real/imgui_layer.h"
#include "platform/real/menu_bar_view.h"
#include "platform/real/x11_desktop.h"

namespace korvex::platform {

SdlVideo::SdlVideo(SDL_Window* window, std::shared_ptr<DialogFont> font)
    : window_(window),
      renderer_(nullptr),
      font_(std::move(font)),
      menuBar_(std::make_unique<MenuBarView>(*this)) {}

SdlVideo::~SdlVideo() {
    layer_.reset();
    dropTexture();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();  // also lets go of SDL's system bus connection
}

void SdlVideo::dropTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

bool SdlVideo::useAcceleratedRenderer(bool accelerated) {
    // accelerated_ starts false, so the first request for the software renderer gets past this
    // test only because renderer_ is still null.
    if (accelerated == accelerated_ && renderer_) return true;
    layer_.reset();
    dropTexture();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    Uint32 flags = accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    if (accelerated && vsync_) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    accelerated_ = accelerated && renderer_;
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // A software request returns true even if no renderer could be made, which is why
    // makeRealPlatform also checks renderer().
    return accelerated_ == accelerated;
}

void SdlVideo::setVsync(bool wait) {
    vsync_ = wait;
    if (accelerated_) SDL_RenderSetVSync(renderer_, wait ? 1 : 0);
}

// Under X11 only a window manager that follows the extended hints makes a
// window full screen; without one (a bare X server) the window covers the
// display by its own size and place.
bool SdlVideo::windowManagerDoesFullScreen() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* x = info.info.x11.display;
    // With True the atom is only looked up: None means that no client has ever named it.
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 data && count == 1;
    if (data) XFree(data);
    return found;
}

void SdlVideo::setFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_) return;
    // Set before coverDisplay, which does nothing unless both flags are set. ownFullScreen_ keeps
    // its value until the next entry, so leaving undoes the same method that entering used.
    fullScreen_ = fullScreen;
    if (fullScreen) {
        ownFullScreen_ = !windowManagerDoesFullScreen();
        if (ownFullScreen_) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
            coverDisplay();
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        SDL_RaiseWindow(window_);
    } else if (ownFullScreen_) {
        SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    // A maximised window (the way into full screen) takes its own size again.
    if (!fullScreen && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
        SDL_RestoreWindow(window_);
    }
    invalidate();
}

void SdlVideo::coverDisplay() {
    if (!fullScreen_ || !ownFullScreen_) return;
    PixelRect bounds = currentDisplayBounds(window_);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.width, bounds.height);
    invalidate();
}

void SdlVideo::waitForRetrace() {
    SDL_DisplayMode mode;
    int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                 ? mode.refresh_rate
                 : 60;
    // Converted to clock ticks before dividing, as whole seconds divided by 60 would give 0.
    auto period = std::chrono::steady_clock::duration(std::chrono::seconds(1)) / hz;
    auto now = std::chrono::steady_clock::now();
    if (now < nextRetrace_) {
        std::this_thread::sleep_until(nextRetrace_);
        // Counts from the deadline, not from the wake-up, so late wake-ups don't add up. At 60 Hz,
        // a deadline of 100 ms reached at 95 sleeps 5 ms and makes the next one about 116.7;
        // arriving at 120 instead sets about 136.7.
        nextRetrace_ += period;
    } else {
        nextRetrace_ = now + period;  // late, or the first picture: from now on
    }
}

void SdlVideo::show(const RgbImage& kept, PixelRect rect) {
    if (vsync_ && !accelerated_) waitForRetrace();
    if (!texture_ || textureWidth_ != kept.width || textureHeight_ != kept.height) {
        dropTexture();
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     kept.width, kept.height);
        textureWidth_ = kept.width;
        textureHeight_ = kept.height;
        // A new texture has undefined contents, so the whole picture is uploaded whatever
        // rectangle was passed.
        rect = {0, 0, kept.width, kept.height};
    }
    if (!texture_) return;
    if (rect.width > 0 && rect.height > 0) {
        SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
        // The rectangle must lie inside the picture. For a width of 640 and a corner at (10, 2)
        // the first pixel is 2 * 640 + 10 = 1290, and the pitch stays the full row, 2560 bytes.
        const std::uint32_t* first =
            kept.pixels.data() + static_cast<std::size_t>(rect.y) * kept.width + rect.x;
        SDL_UpdateTexture(texture_, &area, first, kept.width * 4);
    }
    repaint();
}

PixelRect SdlVideo::picturePlace() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // In full screen no height is set aside, so a shown menu bar covers the top of the client
    // area.
    return placePicture(width, height, textureWidth_, textureHeight_, fullScreen_,
                        fullScreen_ ? 0 : menuBarHeight());
}

void SdlVideo::repaint() {
    repaintDue_ = false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        PixelRect p = picturePlace();
        SDL_Rect place{p.x, p.y, p.width, p.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &place);
    }
    if (!fullScreen_ || menuBarShown_) menuBar_->draw(layer());
    SDL_RenderPresent(renderer_);
}

ImGuiLayer& SdlVideo::layer() {
    if (!layer_) layer_ = std::make_unique<ImGuiLayer>(window_, renderer_, *font_);
    return *layer_;
}

void SdlVideo::loseTextures() {
    // Without a texture the next show uploads everything; the lost flag stays set until
    // restoreTextures.
    dropTexture();
    texturesLost_ = true;
}

}  // namespace korvex::platform
