/*
 * Checks where a submenu's box lands: right of its parent if it fits, else left, else pushed back
 * into the window, without ever being shrunk.
 */
#include "platform/menu_placement.h"

#include <gtest/gtest.h>

namespace korvex::platform {
namespace {

// A parent menu at x 100..300 whose item at row 50 opens a submenu of
// 150 x 120 in a window whose bar is 22 rows high.
TEST(MenuPlacement, ASubmenuOpensBesideItsItemWhereTheWindowHasRoom) {
    struct Case {
        const char* what;
        float windowWidth, windowHeight, width, height;
        MenuBox expected;
    };
    // The first case overlaps the parent by 2: x0 is 300 - 2 = 298 and y0 is 50 - 2 = 48. On the
    // left, x1 is 100 + 2 = 102.
    const MenuBox parent{100, 22, 300, 200};
    const Case cases[] = {
        {"right, its frame over the parent's", 640, 480, 150, 120, {298, 48, 448, 168}},
        {"right, to the window's edge", 448, 480, 150, 120, {298, 48, 448, 168}},
        {"left: no room on the right", 390, 480, 100, 120, {2, 48, 102, 168}},
        {"left, to the window's edge", 390, 480, 102, 120, {0, 48, 102, 168}},
        {"no room either side: at the right edge", 320, 480, 230, 120, {90, 48, 320, 168}},
        {"moved up: the bottom would cut it", 640, 150, 150, 120, {298, 30, 448, 150}},
        {"taller than the window: below the bar", 640, 100, 150, 120, {298, 22, 448, 142}},
        {"wider than the window: at its left", 120, 480, 150, 120, {0, 48, 150, 168}},
    };
    for (const Case& c : cases) {
        // When the box is too tall, 100 - 120 would put its top at -20, so the bar's 22 takes over
        // and the bottom runs past the window to 142.
        MenuBox placed =
            placeSubmenu(parent, 50, c.width, c.height, c.windowWidth, c.windowHeight, 22);
        EXPECT_EQ(placed.x0, c.expected.x0) << c.what;
        EXPECT_EQ(placed.y0, c.expected.y0) << c.what;
        EXPECT_EQ(placed.x1, c.expected.x1) << c.what;
        EXPECT_EQ(placed.y1, c.expected.y1) << c.what;
    }
}

}  // namespace
}  // namespace korvex::platform
