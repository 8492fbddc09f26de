// The sprite blits pixel by pixel, exactly as their rules read: the
// reference that the row fast paths of sprite_blits.cpp are tested against.
#include "graphics/sprite_blit_rules.h"
#include "graphics/sprite_blits.h"
#include "graphics/wide_math.h"

namespace korvex {

// Clips a private copy of r against both frames before either is locked, then stores the pixels
// row by row, left to right. A failed lock, an empty clipped rectangle or differing pixel depths
// end it before a pixel is written.
void softwareBlitPerPixel(Frame& screen, const Frame& source, CopyRect r, std::int32_t mode) {
    clipSpriteBlit(r, screen, source);
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock || r.empty()) return;
    if (screen.bitsPerPixel != source.bitsPerPixel) return;
    for (std::int64_t row = 0; row < r.h; ++row) {
        for (std::int64_t col = 0; col < r.w; ++col) {
            storePixel<BlitKind::sameSize>(
                screen.pixelAddress(static_cast<std::int32_t>(r.dx + col),
                                    static_cast<std::int32_t>(r.dy + row)),
                source.pixelAddress(static_cast<std::int32_t>(r.sx + col),
                                    static_cast<std::int32_t>(r.sy + row)),
                screen.bitsPerPixel, mode, source, screen.primaryPixels[4]);
        }
    }
}

// Unlike the same-size blit, this clips nothing beforehand and tests each pixel against both
// frames instead.
void scaledSoftwareBlitPerPixel(Frame& screen, const Frame& source, BlitRect to, BlitRect from,
                                std::int32_t mode) {
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock || screen.bitsPerPixel != source.bitsPerPixel) return;
    if (to.w <= 0 || to.h <= 0) return;
    for (std::int64_t j = 0; j < to.h; ++j) {
        std::int64_t dy = to.y + j;
        // Rows are divided out directly: 2 source rows over 4 destination rows give 0, 0, 1, 1.
        std::int64_t sy = from.y + mulDiv(j, from.h, to.h);
        std::int64_t sx = from.x;
        std::int64_t accumulator = 0;
        for (std::int64_t i = 0; i < to.w; ++i) {
            std::int64_t dx = to.x + i;
            // A pixel off either frame is only skipped; the stepping below still runs, so the
            // visible columns sample the same source columns as in an uncut blit.
            if (dx >= 0 && dx < screen.width && dy >= 0 && dy < screen.height && sx >= 0 &&
                sx < source.width && sy >= 0 && sy < source.height) {
                storePixel<BlitKind::scaled>(screen.pixelAddress(static_cast<std::int32_t>(dx),
                                                                 static_cast<std::int32_t>(dy)),
                                             source.pixelAddress(static_cast<std::int32_t>(sx),
                                                                 static_cast<std::int32_t>(sy)),
                                             screen.bitsPerPixel, mode, source,
                                             screen.primaryPixels[4]);
            }
            accumulator += from.w;
            // The comparison is strict, so a sum equal to to.w does not advance yet. With from.w 2
            // and to.w 4 the columns sample 0, 0, 0, 1, which differs from the rows' division.
            while (accumulator > to.w) {
                accumulator -= to.w;
                ++sx;
            }
        }
    }
}

}  // namespace korvex
