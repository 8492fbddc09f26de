#pragma once
// Where a sprite's rectangle lands on the screen: wrapping, the skipping of
// what lies left of or above the screen, the cut at the right and bottom
// edges, and the blits that result.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

// A sprite's rectangles in wide integers: its screen position (layer offsets
// added), size on screen, source rectangle, flags and angle.
struct Placement {
    std::int64_t x, y, w, h;
    std::int64_t srcX, srcY, srcW, srcH;
    std::int32_t flags;
    float angle;
};

// Draws the placed sprite in mode 0, 1 or 2. A nonzero angle takes the
// rotated blit. Otherwise, with DW = w, DH = h, SW = srcW, SH = srcH:
// - flag 0x01: x and y become their non-negative remainders modulo the
//   screen's width and height; without it a negative x skips -x destination
//   columns and srcW (-x) div w source columns, and a negative y likewise;
// - x + w beyond the screen width: DW = width - x, SW = srcW DW div w; the
//   same for the height;
// - the rectangle (x + skipped, y + skipped, DW - skipped, DH - skipped) is
//   blitted from (srcX + skipped, srcY + skipped, SW - skipped, SH - skipped);
// - flag 0x01 and DW < w: also (0, y, w - DW, DH) from (srcX + SW, srcY,
//   srcW - SW, SH);
// - flag 0x02 and DH < h: also (x, 0, DW, h - DH) from (srcX, srcY + SH, SW,
//   srcH - SH), and with flag 0x01 and DW < w the corner (0, 0, w - DW,
//   h - DH) from (srcX + SW, srcY + SH, srcW - SW, srcH - SH).
// A sprite of no width or height on screen draws nothing.
void drawPlaced(Frame& screen, const Frame& frame, const Placement& p, std::int32_t mode);

}  // namespace korvex
