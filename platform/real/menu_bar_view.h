#pragma once
// The main window's menu bar drawn with Dear ImGui over the top of the
// client area, and the menu loop: from the opening of a menu (a click on
// the bar, Alt and a menu's letter) until it closes, events go to the menus
// only, and the window shows the last picture with the open menus over it.
//
// Ownership: the window owns it; it draws through the SdlVideo's renderer
// and its ImGui layer. Main thread only.
#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/menu_navigation.h"
#include "platform/window.h"

namespace korvex::platform {

class ImGuiLayer;
class SdlVideo;

class MenuBarView {
public:
    explicit MenuBarView(SdlVideo& video) : video_(video) {}

    void setMenu(const MenuBar& menu) {
        navigation_.setBar(menu);
        glyphsFor_ = nullptr;
    }

    // Draws the bar and the open menus into the renderer (the video calls
    // it at every repaint while the bar shows).
    void draw(ImGuiLayer& layer);

    // A button press or key that opens a menu starts the menu loop; it
    // returns when the menu closed, after the receiver heard of the loop and
    // of a chosen command. False when the event opens no menu.
    bool startMenuLoop(const SDL_Event& event, WindowEvents& receiver);

private:
    // The bar's menu under a point of the bar, or -1.
    int menuAt(std::int32_t x, std::int32_t y) const;
    void runLoop(WindowEvents& receiver);
    // One event of the loop; false when it closes the menus.
    bool loopEvent(const SDL_Event& event, WindowEvents& receiver);

    struct Box {
        float x0, y0, x1, y1;
        bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };

    SdlVideo& video_;
    MenuNavigation navigation_;
    std::vector<Box> barItems_;  // where each menu's name was drawn
    // Per open level, as last drawn: the menu's box and its rows' boxes.
    struct LevelSeen {
        Box box{};
        std::vector<Box> items;
    };
    std::vector<LevelSeen> seen_;
    std::int32_t chosen_ = 0;  // the command chosen in this loop
    // The layer that has the glyphs of the menu's texts (null: none yet).
    const ImGuiLayer* glyphsFor_ = nullptr;
};

}  // namespace korvex::platform
