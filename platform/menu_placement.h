#pragma once
// Where an open submenu is drawn in the window: beside the item that opened
// it, to the right of its parent menu, else to the left of it; where the
// window has room on neither side, against the window's right edge, so that
// it covers the parent's arrows rather than its names; moved up where the
// window's bottom would cut it, never over the menu bar.

namespace korvex::platform {

struct MenuBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The submenu of `width` x `height` opened by the item whose row starts at
// `itemTop` in the menu `parent`, in a window of `windowWidth` x
// `windowHeight` whose bar is `barHeight` rows high. A menu's edge overlaps
// its parent's by `overlap` pixels, as menus' frames do.
MenuBox placeSubmenu(MenuBox parent, float itemTop, float width, float height, float windowWidth,
                     float windowHeight, float barHeight, float overlap = 2);

}  // namespace korvex::platform
