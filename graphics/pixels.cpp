#include "graphics/pixels.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"

namespace korvex {
namespace {

using Wide = std::int64_t;

// The 16- and 24-bit blend: (src a + dst (256 - a)) >> 8 per channel.
std::uint32_t blend256(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
    return (src * a + dst * (256 - a)) >> 8;
}
std::uint32_t blendColour256(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
    return blend256(channel(src, 16), channel(dst, 16), a) << 16 |
           blend256(channel(src, 8), channel(dst, 8), a) << 8 |
           blend256(channel(src, 0), channel(dst, 0), a);
}

// The index putPixel stores into an 8-bit frame: translucent colours become
// their remapped colour thinned by the checkerboard in translucencyMode 1.
std::uint8_t translucentIndex(const Graphics& graphics, const Frame& frame, std::int32_t x,
                              std::int32_t y, std::uint32_t colour) {
    if (graphics.translucencyMode == 1 && colour != 0 && (colour & 0xFF) != 0) {
        std::uint32_t r = (colour - static_cast<std::uint32_t>(frame.paletteBase)) & 0xFF;
        if (r < 32) return checkerboard(x, y) & frame.remapTable[r];
    }
    return static_cast<std::uint8_t>(colour);
}

// putPixel's store without markDirty; the point is inside the frame.
void blendPixel(const Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y,
                std::uint32_t colour) {
    std::uint8_t* p = frame.pixelAddress(x, y);
    std::uint32_t a = colour >> 24;
    switch (frame.bitsPerPixel) {
        case 8: *p = translucentIndex(graphics, frame, x, y, colour); break;
        case 16: {
            if (colour >= 0x1000000) {
                colour = blendColour256(colour, frame.pixelToColour(load16(p)), a);
            }
            store16(p, frame.colourToPixel(colour));
            break;
        }
        case 24:
            if (colour < 0x1000000) {
                p[0] = static_cast<std::uint8_t>(colour);
                p[1] = static_cast<std::uint8_t>(colour >> 8);
                p[2] = static_cast<std::uint8_t>(colour >> 16);
            } else {
                for (int i = 0; i < 3; ++i) {
                    p[i] = static_cast<std::uint8_t>(blend256(channel(colour, 8 * i), p[i], a));
                }
            }
            break;
        case 32:
            if (colour <= 0xFFFFFF) {
                store32(p, colour);
            } else {
                for (int i = 0; i < 3; ++i) {
                    p[i] = static_cast<std::uint8_t>(
                        (p[i] * (255 - a) + channel(colour, 8 * i) * a) / 255);
                }
            }
            break;
    }
}

// alphaFill's blend of one pixel (16, 24, 32 bits); 32 bits use 256-based
// weights and clear the fourth byte.
void alphaBlendPixel(Frame& frame, std::uint8_t* p, std::uint32_t colour) {
    std::uint32_t a = colour >> 24;
    switch (frame.bitsPerPixel) {
        case 16:
            store16(p,
                    frame.colourToPixel(blendColour256(colour, frame.pixelToColour(load16(p)), a)));
            break;
        case 24:
            for (int i = 0; i < 3; ++i) {
                p[i] = static_cast<std::uint8_t>(blend256(channel(colour, 8 * i), p[i], a));
            }
            break;
        case 32: store32(p, blendColour256(colour, load32(p) & 0xFFFFFF, a)); break;
    }
}

// A rectangle clipped to the frame, in wide integers so that no sum overflows.
struct Rect {
    Wide x, y, w, h;
};

Rect clipToFrame(const Frame& frame, Wide x, Wide y, Wide w, Wide h) {
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (x + w > frame.width) w = frame.width - x;
    if (y + h > frame.height) h = frame.height - y;
    return {x, y, w, h};
}

std::int32_t saturate(Wide v) {
    return static_cast<std::int32_t>(std::clamp<Wide>(v, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

// What every rectangle operation does to its destination afterwards.
void finishRect(const Graphics& graphics, Frame& frame, const Rect& r) {
    markDrawn(frame);
    markDirty(graphics, frame, saturate(r.x), saturate(r.y));
    markDirty(graphics, frame, saturate(r.x + r.w), saturate(r.y + r.h));
}

bool isEmpty(const Rect& r) { return r.w <= 0 || r.h <= 0; }

// Every pixel of the rectangle set to one pixel value, row by row.
void fillRows(Frame& frame, const Rect& r, std::uint32_t colour) {
    auto x = static_cast<std::int32_t>(r.x);
    auto w = static_cast<std::size_t>(r.w);
    for (auto y = static_cast<std::int32_t>(r.y); y < r.y + r.h; ++y) {
        std::uint8_t* p = frame.pixelAddress(x, y);
        switch (frame.bitsPerPixel) {
            case 8: std::memset(p, static_cast<std::uint8_t>(colour), w); break;
            case 16: {
                std::uint32_t pixel = frame.colourToPixel(colour);
                for (std::size_t i = 0; i < w; ++i)
                    store16(p + 2 * i, pixel);
                break;
            }
            case 24:
                for (std::size_t i = 0; i < w; ++i) {
                    p[3 * i] = static_cast<std::uint8_t>(colour);
                    p[3 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
                    p[3 * i + 2] = static_cast<std::uint8_t>(colour >> 16);
                }
                break;
            case 32:
                for (std::size_t i = 0; i < w; ++i)
                    store32(p + 4 * i, colour);
                break;
        }
    }
}

// --- Lines ---

__extension__ using Huge = __int128;  // i x (x2 - x1) needs up to 65 bits

Huge floorDiv(Huge a, Huge b) {
    Huge q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Coordinate i of n + 1 points from a to a + d, rounded to the nearest pixel.
Huge linePoint(Wide a, Wide d, Wide n, Wide i) { return a + floorDiv(n / 2 + Huge{i} * d, n); }

// The first i in 0..n for which holds(i), given that holds is false then
// true along i; n + 1 when it never holds.
template <class Predicate>
Wide firstHolding(Wide n, Predicate holds) {
    Wide lo = 0, hi = n + 1;
    while (lo < hi) {
        Wide mid = lo + (hi - lo) / 2;
        if (holds(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// The range of i whose coordinate lies in 0..limit - 1 (each coordinate is
// monotonic in i), so that a line far outside the frame costs no time.
void clipLineRange(Wide a, Wide d, Wide n, Wide limit, Wide& from, Wide& to) {
    auto at = [&](Wide i) { return linePoint(a, d, n, i); };
    Wide first, end;
    if (d >= 0) {
        first = firstHolding(n, [&](Wide i) { return at(i) >= 0; });
        end = firstHolding(n, [&](Wide i) { return at(i) >= limit; });
    } else {
        first = firstHolding(n, [&](Wide i) { return at(i) < limit; });
        end = firstHolding(n, [&](Wide i) { return at(i) < 0; });
    }
    from = std::max(from, first);
    to = std::min(to, end - 1);
}

}  // namespace

std::uint32_t getPixel(const Frame& frame, std::int32_t x, std::int32_t y) {
    if (!frame.contains(x, y)) return 0;
    const std::uint8_t* p = frame.pixelAddress(x, y);
    switch (frame.bitsPerPixel) {
        case 8: return frame.palette[*p];
        case 16: return frame.pixelToColour(load16(p));
        case 24: return static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
        case 32: return load32(p);
    }
    return 0;
}

void putPixelRaw(Frame& frame, std::int32_t x, std::int32_t y, std::uint32_t colour) {
    if (!frame.contains(x, y)) return;
    std::uint8_t* p = frame.pixelAddress(x, y);
    switch (frame.bitsPerPixel) {
        case 8: *p = static_cast<std::uint8_t>(colour); break;
        case 16: store16(p, frame.colourToPixel(colour)); break;
        case 24:
            p[0] = static_cast<std::uint8_t>(colour);
            p[1] = static_cast<std::uint8_t>(colour >> 8);
            p[2] = static_cast<std::uint8_t>(colour >> 16);
            break;
        case 32: store32(p, colour); break;
    }
}

void putPixel(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y,
              std::uint32_t colour) {
    if (!frame.contains(x, y)) return;
    blendPixel(graphics, frame, x, y, colour);
    markDirty(graphics, frame, x, y);
}

void line(Graphics& graphics, Frame& frame, std::int32_t x1, std::int32_t y1, std::int32_t x2,
          std::int32_t y2, std::uint32_t colour) {
    if (FrameLock lock(frame); lock) {
        Wide dx = Wide{x2} - x1, dy = Wide{y2} - y1;
        Wide n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        if (n == 0) {
            putPixel(graphics, frame, x1, y1, colour);
        } else {
            Wide from = 0, to = n;
            clipLineRange(x1, dx, n, frame.width, from, to);
            clipLineRange(y1, dy, n, frame.height, from, to);
            for (Wide i = from; i <= to; ++i) {
                putPixel(graphics, frame, static_cast<std::int32_t>(linePoint(x1, dx, n, i)),
                         static_cast<std::int32_t>(linePoint(y1, dy, n, i)), colour);
            }
        }
    }
    markDrawn(frame);
}

// Translucent colours of 8-bit frames in translucencyMode 1 are drawn with
// putPixel's checkerboard rule, as pset and line draw them. (Storing the
// translucent offset r itself as the pixel, which is the other reading of
// this case, would put an unrelated palette index into the frame.)
void fill(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
          std::int32_t h, std::uint32_t colour) {
    Rect r = clipToFrame(frame, x, y, w, h);
    if (FrameLock lock(frame); lock && !isEmpty(r)) {
        std::uint32_t offset = (colour - static_cast<std::uint32_t>(frame.paletteBase)) & 0xFF;
        if (frame.bitsPerPixel == 8 && graphics.translucencyMode == 1 && offset < 32) {
            for (Wide py = r.y; py < r.y + r.h; ++py) {
                for (Wide px = r.x; px < r.x + r.w; ++px) {
                    blendPixel(graphics, frame, static_cast<std::int32_t>(px),
                               static_cast<std::int32_t>(py), colour);
                }
            }
        } else {
            fillRows(frame, r, colour);
        }
    }
    finishRect(graphics, frame, r);
}

void alphaFill(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h, std::uint32_t colour) {
    if (colour <= 0xFFFFFF) {
        fill(graphics, frame, x, y, w, h, colour);
        return;
    }
    Rect r = clipToFrame(frame, x, y, w, h);
    if (FrameLock lock(frame); lock && !isEmpty(r)) {
        for (Wide py = r.y; py < r.y + r.h; ++py) {
            for (Wide px = r.x; px < r.x + r.w; ++px) {
                auto cx = static_cast<std::int32_t>(px), cy = static_cast<std::int32_t>(py);
                if (frame.bitsPerPixel == 8) {
                    putPixel(graphics, frame, cx, cy, colour);
                } else {
                    alphaBlendPixel(frame, frame.pixelAddress(cx, cy), colour);
                }
            }
        }
    }
    finishRect(graphics, frame, r);
}

}  // namespace korvex
