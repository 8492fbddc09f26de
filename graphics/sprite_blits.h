#pragma once
// The blits that draw a rectangle of a frame onto the screen picture, and
// the dispatch between them. Rows run top to bottom, pixels left to right.
// Each blit locks the screen picture and the frame and draws nothing when
// either holds no pixels. The screen picture and the frame are never the
// same picture.
//
// This platform has no video-memory display, so the hardware blits of a
// DirectDraw back buffer never apply: every blit is one of these.
#include <cstdint>

#include "graphics/frame.h"
#include "graphics/rect_copies.h"

namespace korvex {

// A rectangle in wide integers, so that sums of script coordinates cannot overflow.
struct BlitRect {
    std::int64_t x, y, w, h;
};

// Same size when the destination's width and height equal the source's,
// else scaled; converting when the frame's depth differs from the screen's.
void blitSprite(Frame& screen, const Frame& source, BlitRect destination, BlitRect from,
                std::int32_t mode);

// --- Same size: (dx, dy) <- (sx, sy, w, h) ---

// The clipping of the same-size blits, in this order: a negative
// destination x moves the source x right and becomes 0 (the width stays), the
// same for y; a negative source x moves the destination x right and becomes
// 0, the same for y; then the width and height are cut to what the screen
// and the frame hold.
void clipSpriteBlit(CopyRect& r, const Frame& screen, const Frame& source);

// Every source colour but pure green (0x00FF00) is stored converted to the
// screen's depth, in every mode.
void convertingBlit(Frame& screen, const Frame& source, CopyRect r);

// Equal depths, by the rules of sprite_blit_rules.h, with whole rows moved
// by the copy routines where the rule allows.
void softwareBlit(Frame& screen, const Frame& source, CopyRect r, std::int32_t mode);
// The same, pixel by pixel: the rule the fast version is checked against.
void softwareBlitPerPixel(Frame& screen, const Frame& source, CopyRect r, std::int32_t mode);

// --- Scaled: destination rectangle <- source rectangle ---
//
// Destination row j shows source row from.y + (j x from.h) div to.h. Within a
// row the source column starts at from.x; an accumulator starts at 0, and
// after each destination pixel from.w is added to it and, while it exceeds
// to.w, to.w is subtracted and the column steps by one. Destination pixels
// outside the screen and source pixels outside the frame are skipped.

// Every source colour but pure green is stored converted, in every mode.
void scaledConvertingBlit(Frame& screen, const Frame& source, BlitRect to, BlitRect from);

void scaledSoftwareBlit(Frame& screen, const Frame& source, BlitRect to, BlitRect from,
                        std::int32_t mode);
// The same, pixel by pixel with the accumulator: the reference.
void scaledSoftwareBlitPerPixel(Frame& screen, const Frame& source, BlitRect to, BlitRect from,
                                std::int32_t mode);

}  // namespace korvex
