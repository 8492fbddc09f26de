/*
 * Installs an 8-bit picture's palette in the frame and reports the drawn area to the screen's
 * dirty rectangle.
 */
#include "graphics/frame.h"
#include "graphics/graphics.h"
#include "graphics/pictures/picture_draw.h"
#include "graphics/translucency_tables.h"

namespace korvex {

void setPicturePalette(const Graphics& graphics, Frame& frame,
                       std::span<const std::uint8_t> entries) {
    // Only whole entries are taken; a shorter span leaves the frame's remaining colours as they
    // were.
    for (std::size_t i = 0; i < 256 && 4 * i + 3 < entries.size(); ++i) {
        const std::uint8_t* e = entries.data() + 4 * i;
        frame.palette[i] = paletteEntry(e[0], e[1], e[2], e[3]);
    }
    // Set before the remap table is rebuilt. First 10 and count 236 give 246; 256 and 0 wrap to 0.
    frame.paletteBase = (frame.paletteFirst + frame.paletteCount) & 0xFF;
    rebuildRemapTable(graphics, frame);
}

void markPictureDirty(const Graphics& graphics, const Frame& frame, std::int64_t x, std::int64_t y,
                      std::int32_t left, std::int32_t right, std::int32_t top,
                      std::int32_t bottom) {
    if (left >= right || top >= bottom) return;
    // Inside the frame, so the sums fit.
    markDirty(graphics, frame, std::int32_t(x + left), std::int32_t(y + top));
    // The second corner is exclusive, one past the last drawn column and row.
    markDirty(graphics, frame, std::int32_t(x + right), std::int32_t(y + bottom));
}

}  // namespace korvex
