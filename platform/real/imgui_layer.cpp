#include "platform/real/imgui_layer.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <algorithm>

#include "platform/end_signals.h"
#include "platform/real/dialog_font.h"

namespace korvex::platform {
namespace {

// The window an event is meant for; 0 for events of no window.
Uint32 eventWindow(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_TEXTEDITING: return event.edit.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        default: return 0;
    }
}

// A dialog of the desktop of the time: light grey, thin frames, no rounding.
void applyStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.WindowBorderSize = 0;
    style.FrameBorderSize = 1;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.83f, 0.82f, 0.78f, 1.0f);
}

}  // namespace

ImGuiLayer::ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer, DialogFont& font,
                       float fontPixels)
    : window_(window),
      renderer_(renderer),
      context_(ImGui::CreateContext()),
      drawing_(renderer),
      fontPixels_(fontPixels) {
    if (const std::optional<FaceFile>& face = font.face()) {
        fontFile_ = face->path;
        fontIndex_ = face->index;
    }
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the layout is kept between runs
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    applyStyle();
    for (ImWchar c = 0x20; c < 0x7F; ++c)
        glyphs_.insert(c);
}

ImGuiLayer::~ImGuiLayer() {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

// Read character by character as ImGui reads text (ImGui's range builder
// went over every code point for each text: a menu's hundred texts cost
// milliseconds).
void ImGuiLayer::addGlyphs(std::string_view utf8) {
    const char* text = utf8.data();
    const char* end = text + utf8.size();
    while (text < end) {
        unsigned int c = 0;
        int length = ImTextCharFromUtf8(&c, text, end);
        if (length == 0) break;
        text += length;
        if (glyphs_.insert(static_cast<ImWchar>(c)).second) fontStale_ = true;
    }
}

// The atlas holds exactly the glyphs asked for, so that a dialog's few
// dozen characters cost a few milliseconds instead of a whole character set.
void ImGuiLayer::rebuildFont() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ranges_.clear();
    for (ImWchar c : glyphs_) {
        if (!ranges_.empty() && ranges_.back() + 1 == c) {
            ranges_.back() = c;
        } else {
            ranges_.push_back(c);
            ranges_.push_back(c);
        }
    }
    ranges_.push_back(0);
    ImFont* font = nullptr;
    if (!fontFile_.empty()) {
        ImFontConfig config;
        config.OversampleH = 2;
        config.FontNo = fontIndex_;
        font =
            io.Fonts->AddFontFromFileTTF(fontFile_.c_str(), fontPixels_, &config, ranges_.data());
    }
    if (!font) {
        fontFile_.clear();
        io.Fonts->AddFontDefault();
    }
    drawing_.uploadFontAtlas();
    fontStale_ = false;
}

bool ImGuiLayer::handleEvent(const SDL_Event& event) {
    Uint32 id = eventWindow(event);
    if (id != 0 && id != SDL_GetWindowID(window_)) return false;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    return true;
}

void ImGuiLayer::beginFrame() {
    ImGui::SetCurrentContext(context_);
    if (fontStale_) rebuildFont();
    ImGui_ImplSDL2_NewFrame();
    // The renderer's own pixels per window pixel (the software renderer: 1).
    ImGuiIO& io = ImGui::GetIO();
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    if (windowW > 0 && windowH > 0 &&
        SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) == 0) {
        io.DisplayFramebufferScale =
            ImVec2(static_cast<float>(outputW) / static_cast<float>(windowW),
                   static_cast<float>(outputH) / static_cast<float>(windowH));
    }
    io.DisplaySize.x = std::max(io.DisplaySize.x, minimumLayout_.x);
    io.DisplaySize.y = std::max(io.DisplaySize.y, minimumLayout_.y);
    ImGui::NewFrame();
}

void ImGuiLayer::endFrame() {
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    drawing_.render(ImGui::GetDrawData());
}

namespace {

// A press or release of a key or mouse button is the last event a frame
// takes. ImGui sees one state of each button or key per frame: a click or a
// key tapped within one frame's events would be lost, and an Enter queued
// after a click would answer before the click was seen (on a busy machine
// events come faster than the frames).
bool endsBatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP: return true;
        default: return false;
    }
}

}  // namespace

int runModal(ImGuiLayer& layer, int closeAnswer,
             const std::function<std::optional<int>(const ModalFrame&)>& frame,
             const std::function<void()>& background) {
    Uint32 windowId = SDL_GetWindowID(layer.window());
    // ImGui settles a new layout over its first frames; after that a frame
    // is drawn only when an event came or the wait ran out.
    int quickFrames = 3;
    while (true) {
        // Asked to end: the dialog closes, and the main loop ends the run.
        if (endSignalled()) return closeAnswer;
        ModalFrame keys;
        SDL_Event event;
        bool waited = quickFrames > 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, 100);
        if (quickFrames > 0) --quickFrames;
        for (bool have = waited; have; have = !endsBatch(event) && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_PushEvent(&event);  // the main loop sees it too
                return closeAnswer;
            }
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId &&
                event.window.event == SDL_WINDOWEVENT_CLOSE) {
                return closeAnswer;
            }
            if (event.type == SDL_KEYDOWN && event.key.windowID == windowId && !event.key.repeat) {
                SDL_Keycode key = event.key.keysym.sym;
                keys.enterPressed |= key == SDLK_RETURN || key == SDLK_KP_ENTER;
                keys.escapePressed |= key == SDLK_ESCAPE;
            }
            layer.handleEvent(event);
            quickFrames = 2;  // a change shows within the next frames
        }
        if (background) {
            background();
        } else {
            SDL_SetRenderDrawColor(layer.renderer(), 0, 0, 0, 255);
            SDL_RenderClear(layer.renderer());
        }
        layer.beginFrame();
        std::optional<int> answer = frame(keys);
        layer.endFrame();
        SDL_RenderPresent(layer.renderer());
        if (answer) return *answer;
    }
}

}  // namespace korvex::platform
