/*
 * Draws one sprite as a single rotated blit or as up to four plain ones: the main part, the part
 * past the right edge, the part past the bottom edge and the corner. Each cut is made in
 * destination pixels first and then scaled to the source with mulDiv, so wrapped pieces start
 * where the main piece stopped.
 */
#include "graphics/sprite_placement.h"

#include "graphics/rotated_blit.h"
#include "graphics/sprite.h"
#include "graphics/sprite_blit_rules.h"
#include "graphics/sprite_blits.h"
#include "graphics/wide_math.h"

namespace korvex {
namespace {

// The % operator keeps the sign of v, so -30 modulo 640 is -30 and becomes 610 here.
std::int64_t remainder(std::int64_t v, std::int64_t m) {
    std::int64_t r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace

void drawPlaced(Frame& screen, const Frame& frame, const Placement& p, std::int32_t mode) {
    // This also keeps p.w and p.h valid as divisors for mulDiv below.
    if (p.w <= 0 || p.h <= 0 || !screen.hasPixels()) return;
    if (p.angle != 0.0f) {
        rotatedBlit(screen, frame, BlitRect{p.x, p.y, p.w, p.h},
                    BlitRect{p.srcX, p.srcY, p.srcW, p.srcH}, p.angle, mode);
        return;
    }
    const std::int64_t width = screen.width, height = screen.height;
    std::int64_t x = p.x, y = p.y;
    std::int64_t dw = p.w, dh = p.h, sw = p.srcW, sh = p.srcH;
    std::int64_t skipColumns = 0, skipRows = 0, skipSourceColumns = 0, skipSourceRows = 0;
    bool wrapX = p.flags & kSpriteWrapX, wrapY = p.flags & kSpriteWrapY;
    if (wrapX) {
        x = remainder(x, width);
        y = remainder(y, height);
    } else {
        if (x < 0) skipColumns = -x, skipSourceColumns = mulDiv(p.srcW, -x, p.w);
        if (y < 0) skipRows = -y, skipSourceRows = mulDiv(p.srcH, -y, p.h);
    }
    // dw counts from x, not from the screen edge. At width 640, x 600, w 100 and srcW 50, dw is 40
    // and sw is 20, which leaves 60 columns from 30 source columns to wrap.
    if (x + p.w > width) dw = width - x, sw = mulDiv(p.srcW, dw, p.w);
    if (y + p.h > height) dh = height - y, sh = mulDiv(p.srcH, dh, p.h);

    blitSprite(screen, frame,
               BlitRect{x + skipColumns, y + skipRows, dw - skipColumns, dh - skipRows},
               BlitRect{p.srcX + skipSourceColumns, p.srcY + skipSourceRows, sw - skipSourceColumns,
                        sh - skipSourceRows},
               mode);
    if (wrapX && dw < p.w) {
        blitSprite(screen, frame, BlitRect{0, y, p.w - dw, dh},
                   BlitRect{p.srcX + sw, p.srcY, p.srcW - sw, sh}, mode);
    }
    if (wrapY && dh < p.h) {
        blitSprite(screen, frame, BlitRect{x, 0, dw, p.h - dh},
                   BlitRect{p.srcX, p.srcY + sh, sw, p.srcH - sh}, mode);
        if (wrapX && dw < p.w) {
            blitSprite(screen, frame, BlitRect{0, 0, p.w - dw, p.h - dh},
                       BlitRect{p.srcX + sw, p.srcY + sh, p.srcW - sw, p.srcH - sh}, mode);
        }
    }
}

}  // namespace korvex
