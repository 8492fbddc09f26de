/*
 * Computes the picture's rectangle in the client area, and maps client points back through such a
 * rectangle. Drawing and pointer agree as long as both use the same placement.
 */
#include "platform/picture_placement.h"

#include <algorithm>
#include <cmath>

namespace korvex::platform {

PixelRect placePicture(std::int32_t clientWidth, std::int32_t clientHeight,
                       std::int32_t pictureWidth, std::int32_t pictureHeight, bool fullScreen,
                       std::int32_t menuBarHeight) {
    // Empty pictures leave here too, as the scale below divides by their size.
    if (!fullScreen || pictureWidth <= 0 || pictureHeight <= 0) {
        return {0, menuBarHeight, pictureWidth, pictureHeight};
    }
    double scale = std::min(static_cast<double>(clientWidth) / pictureWidth,
                            static_cast<double>(clientHeight) / pictureHeight);
    // 640 x 480 on 1920 x 1080 allows 2.25, which becomes 2: 1280 x 960 at (320, 60). Below 1 the
    // fraction stays, since rounding down would give 0.
    if (scale >= 1) scale = std::floor(scale);
    auto width = static_cast<std::int32_t>(std::lround(pictureWidth * scale));
    auto height = static_cast<std::int32_t>(std::lround(pictureHeight * scale));
    return {(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

void clientToPicture(PixelRect placed, std::int32_t pictureWidth, std::int32_t pictureHeight,
                     std::int32_t x, std::int32_t y, std::int32_t& pictureX,
                     std::int32_t& pictureY) {
    auto map = [](std::int32_t v, std::int32_t origin, std::int32_t placedSize, std::int32_t size) {
        if (placedSize <= 0) return std::int32_t{-1};
        // Floor, not truncation: one pixel left of a picture drawn at double size gives -0.5,
        // which must become -1 and not pixel 0.
        double p = std::floor(static_cast<double>(v - origin) * size / placedSize);
        // Clamped before the cast, because converting a double outside the integer's range is
        // undefined.
        return static_cast<std::int32_t>(std::clamp(p, -1e9, 1e9));
    };
    pictureX = map(x, placed.x, placed.width, pictureWidth);
    pictureY = map(y, placed.y, placed.height, pictureHeight);
}

}  // namespace korvex::platform
