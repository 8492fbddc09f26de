/*
 * Tries the right side, then the left, then the window's edge, and clamps last, so the top and
 * left limits win when a submenu is too large.
 */
#include "platform/menu_placement.h"

#include <algorithm>

namespace korvex::platform {

MenuBox placeSubmenu(MenuBox parent, float itemTop, float width, float height, float windowWidth,
                     float windowHeight, float barHeight, float overlap) {
    float x = parent.x1 - overlap;
    if (x + width > windowWidth) {
        float left = parent.x0 - width + overlap;
        // For a parent from 300 to 500, width 200, window 640 and overlap 2, the right side would
        // end at 698, so x becomes 102.
        x = left >= 0 ? left : windowWidth - width;
    }
    x = std::max(0.0f, x);
    // The outer max lets the bar win: a height of 500 in a window of 480 gives -20, which is
    // raised to `barHeight`.
    float y = std::max(barHeight, std::min(itemTop - overlap, windowHeight - height));
    return {x, y, x + width, y + height};
}

}  // namespace korvex::platform
