#pragma once
// SDL's video side of the real platform: the main window, its one renderer
// (SDL's software renderer for the plain-memory device, an accelerated one
// for the accelerated device), the texture that holds what was last shown,
// full screen and the drawing of the client area. Shared by the window, both
// devices and the message boxes; released with the last of them.
#include <SDL2/SDL.h>

#include <chrono>
#include <memory>

#include "platform/menu.h"
#include "platform/presenter.h"

namespace korvex::platform {

class DialogFont;
class ImGuiLayer;
class MenuBarView;

class SdlVideo {
public:
    // The menu bar is drawn in `font`.
    SdlVideo(SDL_Window* window, std::shared_ptr<DialogFont> font);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Replaces the renderer: an accelerated one (with vsync as set) or SDL's
    // software renderer. False, with the software renderer kept or made
    // again, when the accelerated one cannot be made.
    bool useAcceleratedRenderer(bool accelerated);
    bool accelerated() const { return accelerated_; }
    void setVsync(bool wait);

    // The window covering the display above other windows, or back to its
    // captioned style (the caller places it again).
    void setFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    // In full screen without a window manager's help: covers the display
    // again at its current size (after the desktop's mode changed).
    void coverDisplay();
    void setMenuBarShown(bool shown) { menuBarShown_ = shown; }
    bool menuBarShown() const { return menuBarShown_; }
    std::int32_t menuBarHeight() const { return kMenuBarHeight; }
    // The menu bar, drawn over the top of the client area at every repaint
    // (in full screen only while it is shown).
    MenuBarView& menuBar() { return *menuBar_; }

    // Uploads a rectangle of a kept picture and repaints the client area.
    void show(const RgbImage& kept, PixelRect rect);
    // Draws the client area again from the texture (black without one).
    void repaint();
    // Marks the client area for drawing again at the next paintIfDue (or
    // show): the changes between two looks at the event queue are drawn
    // once, so that an accelerated renderer's synchronised present waits for
    // one retrace, not one for every change.
    void invalidate() { repaintDue_ = true; }
    void paintIfDue() {
        if (repaintDue_) repaint();
    }
    // Where the picture lies in the client area now, and its size.
    PixelRect picturePlace() const;
    std::int32_t pictureWidth() const { return textureWidth_; }
    std::int32_t pictureHeight() const { return textureHeight_; }

    // The renderer lost its textures (a device reset): they are made again
    // at the next show; the accelerated device reports the loss until then.
    void loseTextures();
    bool texturesLost() const { return texturesLost_; }
    void restoreTextures() { texturesLost_ = false; }

private:
    void dropTexture();
    // The software renderer's stand-in for a synchronised present: waits
    // until one refresh period after the last picture.
    void waitForRetrace();
    // The menu bar's drawing layer over the current renderer.
    ImGuiLayer& layer();
    bool windowManagerDoesFullScreen() const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool accelerated_ = false;
    bool vsync_ = true;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool fullScreen_ = false;
    bool ownFullScreen_ = false;  // covering the display ourselves: no window manager does it
    bool menuBarShown_ = false;
    bool texturesLost_ = false;
    bool repaintDue_ = false;
    std::chrono::steady_clock::time_point nextRetrace_{};
    std::shared_ptr<DialogFont> font_;
    std::unique_ptr<MenuBarView> menuBar_;
    std::unique_ptr<ImGuiLayer> layer_;  // made again with every new renderer
};

}  // namespace korvex::platform
