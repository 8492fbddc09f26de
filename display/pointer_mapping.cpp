/*
 * Both conversions go through one layout, worked out anew on each call from the client area,
 * screen mode and zoom, so a resize or mode switch needs no notice here. One direction undoes
 * placement and then zoom; the other applies placement alone, since its input is already in
 * presented pixels.
 */
#include "display/pointer_mapping.h"

#include <cmath>

#include "display/display_state.h"
#include "platform/picture_placement.h"

namespace korvex {
namespace {

// Only the plain-memory device doubles the picture at zoom 2.
std::int32_t pictureZoom(const DisplayState& state) {
    return state.zoom == 2 && !usesDirectDraw(state) ? 2 : 1;
}

struct Layout {
    platform::PixelRect placed;
    std::int32_t width, height;  // the presented picture's size
};

Layout layoutOf(const DisplayState& state, const platform::Window& window) {
    std::int32_t zoom = pictureZoom(state);
    Layout l{{}, state.screenWidth * zoom, state.screenHeight * zoom};
    platform::PixelRect client = window.clientArea();
    bool fullScreen = state.screenMode == kModeFullScreen;
    l.placed = platform::placePicture(client.width, client.height, l.width, l.height, fullScreen,
                                      fullScreen ? 0 : window.menuBarHeight());
    return l;
}

}  // namespace

platform::PixelPoint screenPointAt(const DisplayState& state, const platform::Window& window,
                                   platform::PixelPoint windowPoint) {
    Layout l = layoutOf(state, window);
    platform::PixelPoint p;
    platform::clientToPicture(l.placed, l.width, l.height, windowPoint.x, windowPoint.y, p.x, p.y);
    std::int32_t zoom = pictureZoom(state);
    return {p.x / zoom, p.y / zoom};
}

platform::PixelPoint windowPointOf(const DisplayState& state, const platform::Window& window,
                                   platform::PixelPoint picturePoint) {
    Layout l = layoutOf(state, window);
    // An empty picture would make the mapping below divide by zero.
    if (l.width <= 0 || l.height <= 0) return picturePoint;
    // Maps the pixel's centre, hence the 0.5: with size 640 placed at 1280 from origin 0, 10 gives
    // 10.5 * 2 = 21. The floor keeps -1 at -1 when unscaled, where a plain cast would turn -0.5
    // into 0.
    auto map = [](std::int32_t v, std::int32_t origin, std::int32_t placedSize, std::int32_t size) {
        return origin + static_cast<std::int32_t>(
                            std::floor((static_cast<double>(v) + 0.5) * placedSize / size));
    };
    return {map(picturePoint.x, l.placed.x, l.placed.width, l.width),
            map(picturePoint.y, l.placed.y, l.placed.height, l.height)};
}

}  // namespace korvex
