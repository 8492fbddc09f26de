#pragma once
// Dear ImGui's draw data drawn through an SDL_Renderer: triangles with
// SDL_RenderGeometryRaw, one clip rectangle per command, the font atlas as
// one texture. Works with every SDL renderer, the software one included.
//
// Ownership: the caller owns the renderer, which must outlive this object.
// Main thread only; the ImGui context whose atlas was uploaded must be
// current while render() runs.
#include <SDL2/SDL.h>
#include <imgui.h>

namespace korvex::platform {

class ImGuiSdlRenderer {
public:
    explicit ImGuiSdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ImGuiSdlRenderer();
    ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
    ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

    // Uploads the current context's font atlas (built as needed) as the
    // texture that its draw commands name; again after every rebuild.
    bool uploadFontAtlas();
    // Draws the frame into the renderer without presenting it; the clip
    // rectangle the renderer had before is restored.
    void render(const ImDrawData* data);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* fontTexture_ = nullptr;
};

}  // namespace korvex::platform
