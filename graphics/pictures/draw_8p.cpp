// 8P pictures into frames. Rows are decoded bottom row first; each visible
// one is placed as it comes, and decoding stops after the last visible row
// or at the first damaged one.
#include <optional>

#include "graphics/frame.h"
#include "graphics/pictures/p8_decoder.h"
#include "graphics/pictures/picture_draw.h"
#include "graphics/pictures/placement.h"

namespace korvex {

void draw8p(Graphics& graphics, Frame& frame, std::span<const std::uint8_t> file,
            const PictureParameters& parameters) {
    const std::optional<P8Header> header = readP8Header(file);
    if (!header) return;
    setPicturePalette(graphics, frame, header->palette);
    if (header->width <= 0 || header->height <= 0) return;

    FrameLock lock(frame);
    if (!lock) return;
    const VisiblePart v =
        visiblePart(frame, parameters.x, parameters.y, header->width, header->height);
    if (v.empty()) return;
    const std::int32_t frameX = std::int32_t(parameters.x + v.left);
    const std::int32_t count = v.right - v.left;
    P8RowDecoder rows(header->rows, header->width);
    std::int32_t drawnTop = v.bottom;
    for (std::int32_t stored = 0; stored < header->height; ++stored) {
        const std::int32_t r = header->height - 1 - stored;  // counted from the top
        if (r < v.top || !rows.next()) break;
        if (r >= v.bottom) continue;
        const std::int32_t frameY = std::int32_t(parameters.y + r);
        const std::uint8_t* indices = rows.row() + v.left;
        if (frame.bitsPerPixel == 8) {
            placeIndices(graphics, frame, frameX, frameY, indices, count, v.left, stored,
                         IndexSkip::blueEntry);
        } else {
            placePaletteColours(frame, frameX, frameY, indices, count);
        }
        drawnTop = r;
    }
    markPictureDirty(graphics, frame, parameters.x, parameters.y, v.left, v.right, drawnTop,
                     v.bottom);
}

}  // namespace korvex
