#pragma once
// The rotated blit: a frame rectangle turned by an angle about the centre of
// its destination rectangle, in 10-bit fixed point with additions per pixel.
#include <cstdint>

#include "graphics/frame.h"
#include "graphics/sprite_blits.h"

namespace korvex {

// The numbers of one rotation (every halving and every division by 1024
// truncates toward zero):
//   C = trunc(cos(-angle) 1024), S = trunc(sin(-angle) 1024);
//   hw = w / 2, hh = h / 2, hsw = sw / 2, hsh = sh / 2;
//   ex = max(|(hw C - hh S) / 1024|, |(hw C + hh S) / 1024|),
//   ey = max(|(hh C + hw S) / 1024|, |(hw S - hh C) / 1024|);
//   steps a = C sw / w, c = S sw / w, b = S sh / h, d = C sh / h.
struct Rotation {
    std::int64_t C, S;
    std::int64_t hw, hh, hsw, hsh;
    std::int64_t ex, ey;
    std::int64_t a, b, c, d;
};
Rotation rotationFor(BlitRect to, BlitRect from, float angle);

// Destination pixels (x + hw + q, y + hh + r) for q in -ex..ex and r in
// -ey..ey (end exclusive), clipped to the screen, read source pixel
// (sx + hsw + u / 1024, sy + hsh + v / 1024) with u = a q - c r and
// v = b q + d r, when -hsw <= u / 1024 < hsw and -hsh <= v / 1024 < hsh
// and the point lies inside the frame. Stored by the rotated rule of
// sprite_blit_rules.h; a frame of another depth than the screen is stored
// converted, pure green skipped.
//
// Draws nothing for an empty destination, an angle that is not finite, or a
// rectangle larger than kMaxRotatedSize on a side (the fixed-point sums
// would overflow).
void rotatedBlit(Frame& screen, const Frame& source, BlitRect to, BlitRect from, float angle,
                 std::int32_t mode);

constexpr std::int64_t kMaxRotatedSize = 1 << 16;

}  // namespace korvex
