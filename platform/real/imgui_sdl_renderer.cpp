/*
 * Moves ImGui's output onto an SDL_Renderer in two separate steps. The font atlas of the current
 * ImGui context is first turned into a texture whose pointer becomes the atlas's texture ID; each
 * frame's draw lists are then issued as textured triangles that name their texture by that same
 * ID. An upload therefore has to come before the frame that uses the glyphs, and again after each
 * atlas rebuild.
 */
#include "platform/real/imgui_sdl_renderer.h"

#include <cmath>
#include <cstddef>

namespace korvex::platform {

ImGuiSdlRenderer::~ImGuiSdlRenderer() {
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

bool ImGuiSdlRenderer::uploadFontAtlas() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    // The old texture goes first, so one atlas texture exists at a time. If creation then fails,
    // fontTexture_ is null and the atlas ID is cleared, so neither still names the destroyed
    // texture.
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
    // ImGui's RGBA bytes are R, G, B, A in memory: SDL's ABGR8888 on a
    // little-endian machine, RGBA32 names that byte order on every machine.
    fontTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     width, height);
    if (!fontTexture_) {
        atlas.SetTexID(nullptr);
        return false;
    }
    // The pitch is in bytes, four per RGBA pixel: an atlas 512 pixels wide has rows of 2048 bytes.
    // The pixels belong to the atlas and are not freed here.
    SDL_UpdateTexture(fontTexture_, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(fontTexture_, SDL_ScaleModeLinear);
    atlas.SetTexID(static_cast<ImTextureID>(fontTexture_));
    return true;
}

void ImGuiSdlRenderer::render(const ImDrawData* data) {
    if (!data || data->CmdListsCount == 0) return;
    SDL_Rect oldClip;
    bool hadClip = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &oldClip);
    ImVec2 origin = data->DisplayPos;
    ImVec2 scale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and no real function, so it
                // must not be called. Other callbacks run in their place among the draw commands.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            // The clip rectangle in renderer pixels; empty ones draw nothing.
            float x1 = (cmd.ClipRect.x - origin.x) * scale.x;
            float y1 = (cmd.ClipRect.y - origin.y) * scale.y;
            float x2 = (cmd.ClipRect.z - origin.x) * scale.x;
            float y2 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x2 <= x1 || y2 <= y1) continue;
            // With origin 0 and scale 1, a clip from 10.0 to 50.5 gives x = 10 and a width of
            // ceil(40.5) = 41.
            SDL_Rect clip{static_cast<int>(x1), static_cast<int>(y1),
                          static_cast<int>(std::ceil(x2 - x1)),
                          static_cast<int>(std::ceil(y2 - y1))};
            SDL_RenderSetClipRect(renderer_, &clip);
            // Indices count from the command's own VtxOffset, so the vertex base is shifted by it
            // and the vertex count passed below shrinks by the same amount.
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            constexpr int stride = sizeof(ImDrawVert);
            SDL_RenderGeometryRaw(
                renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
                reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) +
                                               offsetof(ImDrawVert, pos)),
                stride,
                reinterpret_cast<const SDL_Color*>(reinterpret_cast<const char*>(first) +
                                                   offsetof(ImDrawVert, col)),
                stride,
                reinterpret_cast<const float*>(reinterpret_cast<const char*>(first) +
                                               offsetof(ImDrawVert, uv)),
                stride, list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
        }
    }
    SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
}

}  // namespace korvex::platform
