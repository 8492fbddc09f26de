#pragma once
// Dear ImGui over one SDL window and its renderer: a context of its own,
// SDL's platform backend, our renderer backend and a Japanese font (the
// dialog font) whose glyphs are added as texts ask for them. The menus and dialogs are drawn
// with it; runModal() is the nested loop of a modal dialog.
//
// Ownership: the caller owns the window and the renderer, which outlive the
// layer. Main thread only. Several layers may exist (a dialog's window over
// the main window's); each frame makes its own context current.
#include <SDL2/SDL.h>
#include <imgui.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/real/imgui_sdl_renderer.h"

namespace korvex::platform {

class DialogFont;

class ImGuiLayer {
public:
    ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer, DialogFont& font,
               float fontPixels = 16.0f);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Makes sure the font can draw `utf8`: missing glyphs are added before
    // the next frame. Call it with every text before it is drawn; printable
    // ASCII is always there.
    void addGlyphs(std::string_view utf8);

    // Hands an event to ImGui when it belongs to this layer's window (or to
    // no window); true when it was handed on.
    bool handleEvent(const SDL_Event& event);

    // One frame: beginFrame() makes the context current and starts the
    // frame; the caller issues ImGui calls; endFrame() draws them into the
    // renderer over what is there, without presenting.
    void beginFrame();
    void endFrame();

    // Lays out as if the window were at least this large, so that a
    // window sized to its content can grow (ImGui keeps an automatically
    // sized window inside the display).
    void setMinimumLayoutSize(ImVec2 size) { minimumLayout_ = size; }

    // The font has the glyphs asked for so far; false when no Japanese font
    // was found and ImGui's own (ASCII only) font is used.
    bool hasJapaneseFont() const { return !fontFile_.empty(); }

private:
    void rebuildFont();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    ImGuiContext* context_;
    ImGuiSdlRenderer drawing_;
    float fontPixels_;
    std::string fontFile_;
    int fontIndex_ = 0;  // the face's index in its file
    std::set<ImWchar> glyphs_;
    std::vector<ImWchar> ranges_;  // the atlas reads them while it is built
    bool fontStale_ = true;
    ImVec2 minimumLayout_{0, 0};
};

// What the modal loop hands each frame.
struct ModalFrame {
    bool enterPressed = false;   // Return or the keypad's Enter
    bool escapePressed = false;  // Escape
};

// Runs frames on `layer` until `frame` answers a value, which runModal
// returns. Between frames it waits for events (at most 100 ms) and hands
// them to the layer. `frame` runs inside beginFrame()/endFrame();
// `background`, when given, draws the renderer's picture first (else the
// window is cleared). Closing the layer's window, a quit request or an end
// signal (platform/end_signals.h; looked at every frame and at least every
// 100 ms) answers `closeAnswer`; a quit request stays queued for the main
// loop.
int runModal(ImGuiLayer& layer, int closeAnswer,
             const std::function<std::optional<int>(const ModalFrame&)>& frame,
             const std::function<void()>& background = {});

}  // namespace korvex::platform
