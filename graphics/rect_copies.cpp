/*
 * Moves rectangles of pixels between two frames, or within one: opaque, with transparency,
 * inverted or tinted. Each public copy hands its coordinates and a drawing lambda to runCopy,
 * which clips, locks, runs the lambda and then updates the destination's state. The lambdas can
 * therefore rely on locked frames and a non-empty rectangle that lies inside both. Some work on
 * whole rows when the depths match; the rest visit single pixels with the functions of pixels.h.
 * Coordinates stay in 64 bits until clipping is done.
 */
#include "graphics/rect_copies.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/copy_routines.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

// Clipping can push a start beyond 32 bits: dx 2000000000 with sx -2000000000 becomes dx
// 4000000000, which is passed to markDirty as 2147483647 instead of wrapping to a negative number.
std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Locks the destination and a distinct source, runs draw(r) when both are
// locked and the clipped rectangle is not empty, then does the bookkeeping
// that every copy does to its destination.
template <class Draw>
void runCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
             const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
             Draw draw) {
    CopyRect r{dx, dy, sx, sy, w, h};
    clipCopy(r, destination, source);
    if (FrameLock destinationLock(destination); destinationLock) {
        std::optional<FrameLock> sourceLock;
        // A copy within one frame leaves sourceLock empty, since the destination's lock already
        // covers the source; the test below counts an empty optional as locked.
        if (&source != &destination) sourceLock.emplace(source);
        if ((!sourceLock || *sourceLock) && !r.empty()) draw(r);
    }
    // The lock objects have ended with the if block, so this bookkeeping runs without the locks
    // taken here.
    markDrawn(destination);
    markDirty(graphics, destination, saturate(r.dx), saturate(r.dy));
    // The second corner is one past the last pixel: dx 10 with w 20 gives 30, while the last
    // column drawn is 29.
    markDirty(graphics, destination, saturate(r.dx + r.w), saturate(r.dy + r.h));
}

// Calls each(sourceX, sourceY, destinationX, destinationY) for every pixel
// of the clipped rectangle, rows top to bottom, left to right.
template <class Each>
void forEachPixel(const CopyRect& r, Each each) {
    for (std::int64_t row = 0; row < r.h; ++row) {
        for (std::int64_t col = 0; col < r.w; ++col) {
            // Narrowing loses nothing here, because clipping has put each of these points inside
            // its frame.
            each(static_cast<std::int32_t>(r.sx + col), static_cast<std::int32_t>(r.sy + row),
                 static_cast<std::int32_t>(r.dx + col), static_cast<std::int32_t>(r.dy + row));
        }
    }
}

// The start of the rectangle's row `row` in a frame.
std::uint8_t* rowStart(const Frame& frame, std::int64_t x, std::int64_t y, std::int64_t row) {
    return frame.pixelAddress(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y + row));
}

// The bytes that one row of the rectangle takes in this frame. The width must not be negative,
// which holds inside the draw lambdas because runCopy skips empty rectangles.
std::size_t spanBytes(const Frame& frame, const CopyRect& r) {
    return static_cast<std::size_t>(r.w) * static_cast<std::size_t>(frame.bytesPerPixel());
}

// Both the row path and the per-pixel path ask this one function, so they choose between blending
// and the green key alike.
bool hasAlphaChannel(const Frame& source) {
    return source.bitsPerPixel == 32 && source.paletteCount == source.paletteFirst;
}

// The transparent copy of one pixel. Between 8-bit frames the source index
// itself is copied (its palette colour decides transparency): the colour's
// low byte would be a blue level, not an index of the destination.
void transparentPixel(Graphics& graphics, Frame& destination, const Frame& source, std::int32_t sx,
                      std::int32_t sy, std::int32_t dx, std::int32_t dy) {
    std::uint32_t c = getPixel(source, sx, sy);
    if (hasAlphaChannel(source)) {
        // True when the top byte is not zero: 0x01000000 is blended, 0x00FFFFFF is skipped. Pure
        // green has no special meaning in such a picture.
        if (c > 0xFFFFFF) putPixel(graphics, destination, dx, dy, c);
    } else if (c != kTransparentColour) {
        if (source.bitsPerPixel == 8 && destination.bitsPerPixel == 8) {
            putPixelRaw(destination, dx, dy, *source.pixelAddress(sx, sy));
        } else {
            putPixelRaw(destination, dx, dy, c);
        }
    }
}

// One row of 32-bit pixels: every source pixel but pure green (fourth byte
// 0) replaces the destination pixel.
void transparentRow32(std::uint8_t* d, const std::uint8_t* s, std::size_t w) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(static_cast<int>(kTransparentColour));
    // Four pixels per step, and the plain loop below finishes the rest: with w 10 this loop
    // handles 0 to 7 and leaves 8 and 9. The loads and stores are the unaligned kind because a
    // clipped row can start at any pixel.
    for (; i + 4 <= w; i += 4) {
        __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        // A lane equal to the key becomes all ones, so the next line takes the destination there
        // and the source in the other lanes. All 32 bits are compared, so green with a non-zero
        // fourth byte is copied.
        __m128i keep = _mm_cmpeq_epi32(src, key);
        __m128i out = _mm_or_si128(_mm_and_si128(keep, dst), _mm_andnot_si128(keep, src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), out);
    }
#endif
    for (; i < w; ++i) {
        std::uint32_t sp;
        std::memcpy(&sp, s + 4 * i, 4);
        if (sp != kTransparentColour) std::memcpy(d + 4 * i, &sp, 4);
    }
}

// One row of a 32-bit picture with alpha onto a 32-bit frame: pixels with
// alpha blend as putPixel blends them, the others are skipped.
void alphaRow32(std::uint8_t* d, const std::uint8_t* s, std::size_t w) {
    for (std::size_t i = 0; i < 4 * w; i += 4) {
        std::uint32_t a = s[i + 3];
        if (a == 0) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            // Example: source 200 over destination 100 with a 128 gives (100 * 127 + 200 * 128) /
            // 255 = 150. With a 255 the source value is stored exactly. The destination's fourth
            // byte is left alone.
            d[i + c] = static_cast<std::uint8_t>((d[i + c] * (255 - a) + s[i + c] * a) / 255);
        }
    }
}

// Row fast paths of transparentCopy for equal depths 8, 24 and 32 between
// distinct frames; false when the per-pixel rule must be used.
bool transparentRows(Frame& destination, const Frame& source, const CopyRect& r) {
    std::int32_t depth = source.bitsPerPixel;
    // Within one frame the per-pixel rule is used, so overlapping rectangles give the same result
    // as transparentCopyPerPixel.
    if (&source == &destination || depth != destination.bitsPerPixel) return false;
    auto w = static_cast<std::size_t>(r.w);
    for (std::int64_t row = 0; row < r.h; ++row) {
        const std::uint8_t* s = rowStart(source, r.sx, r.sy, row);
        std::uint8_t* d = rowStart(destination, r.dx, r.dy, row);
        switch (depth) {
            case 8:
                for (std::size_t i = 0; i < w; ++i) {
                    // The palette decides whether the pixel is skipped, but the index is what gets
                    // stored, as in transparentPixel.
                    if (source.palette[s[i]] != kTransparentColour) d[i] = s[i];
                }
                break;
            case 24:
                for (std::size_t i = 0; i < 3 * w; i += 3) {
                    if (s[i] != 0x00 || s[i + 1] != 0xFF || s[i + 2] != 0x00) {
                        d[i] = s[i], d[i + 1] = s[i + 1], d[i + 2] = s[i + 2];
                    }
                }
                break;
            case 32:
                if (hasAlphaChannel(source)) {
                    alphaRow32(d, s, w);
                } else {
                    transparentRow32(d, s, w);
                }
                break;
            // Reached on the first row, before anything is written, so the caller can still draw
            // the whole rectangle pixel by pixel. 16-bit frames take this way.
            default: return false;
        }
    }
    return true;
}

}  // namespace

void clipCopy(CopyRect& r, const Frame& destination, const Frame& source) {
    // Each statement uses the negative start before setting it to 0, so that order matters.
    // Example: dx -5, sx -8, w 20 becomes dx 0, sx -3, w 15 here, and the sx step then makes it dx
    // 3, sx 0, w 12.
    if (r.dx < 0) r.sx -= r.dx, r.w += r.dx, r.dx = 0;
    if (r.dy < 0) r.sy -= r.dy, r.h += r.dy, r.dy = 0;
    if (r.sx < 0) r.dx -= r.sx, r.w += r.sx, r.sx = 0;
    if (r.sy < 0) r.dy -= r.sy, r.h += r.sy, r.sy = 0;
    // Each bound is checked on its own: a rectangle that fits the destination
    // is still cut to what the source holds.
    if (r.dx + r.w > destination.width) r.w = destination.width - r.dx;
    // A start beyond the edge makes the size negative, for example sx 700 in a source 640 wide
    // gives w -60; CopyRect::empty treats that as nothing to draw.
    if (r.sx + r.w > source.width) r.w = source.width - r.sx;
    if (r.dy + r.h > destination.height) r.h = destination.height - r.dy;
    if (r.sy + r.h > source.height) r.h = source.height - r.sy;
}

void copy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
          const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h) {
    runCopy(graphics, destination, dx, dy, source, sx, sy, w, h, [&](const CopyRect& r) {
        if (source.bitsPerPixel == destination.bitsPerPixel) {
            // With equal depths a row takes the same number of bytes in both frames, so measuring
            // it in the source is enough.
            auto bytes = static_cast<std::int32_t>(spanBytes(source, r));
            // Whole rows of distinct frames lie in one block (bottom-up, the
            // last row first): one copy moves them all.
            if (&source != &destination && spanBytes(source, r) == source.rowBytes() &&
                source.rowBytes() == destination.rowBytes() && r.h <= INT32_MAX / bytes) {
                // x is 0 because a span as long as the full row leaves no room for an offset. The
                // h limit tested above keeps the byte count within 32 bits: rows of 2560 bytes
                // allow up to 838860 of them.
                fastCopy(rowStart(destination, 0, r.dy, r.h - 1),
                         rowStart(source, 0, r.sy, r.h - 1),
                         bytes * static_cast<std::int32_t>(r.h));
                return;
            }
            // For overlapping rectangles of one frame, this top to bottom order decides which rows
            // are read before they are overwritten.
            for (std::int64_t row = 0; row < r.h; ++row) {
                fastCopy(rowStart(destination, r.dx, r.dy, row), rowStart(source, r.sx, r.sy, row),
                         bytes);
            }
        } else {
            forEachPixel(r,
                         [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
                             putPixelRaw(destination, x1, y1, getPixel(source, x0, y0));
                         });
        }
    });
}

void transparentCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                     const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                     std::int32_t h) {
    runCopy(graphics, destination, dx, dy, source, sx, sy, w, h, [&](const CopyRect& r) {
        // This return leaves the lambda, not the copy, so runCopy still marks the destination.
        if (transparentRows(destination, source, r)) return;
        forEachPixel(r, [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
            transparentPixel(graphics, destination, source, x0, y0, x1, y1);
        });
    });
}

// Shares transparentPixel with the fallback of transparentCopy. A change to the transparency rule
// has to be made there and in transparentRows, or the two copies drift apart.
void transparentCopyPerPixel(Graphics& graphics, Frame& destination, std::int32_t dx,
                             std::int32_t dy, const Frame& source, std::int32_t sx, std::int32_t sy,
                             std::int32_t w, std::int32_t h) {
    runCopy(graphics, destination, dx, dy, source, sx, sy, w, h, [&](const CopyRect& r) {
        forEachPixel(r, [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
            transparentPixel(graphics, destination, source, x0, y0, x1, y1);
        });
    });
}

void invertedCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h) {
    runCopy(graphics, destination, dx, dy, source, sx, sy, w, h, [&](const CopyRect& r) {
        if (source.bitsPerPixel == destination.bitsPerPixel) {
            std::size_t bytes = spanBytes(source, r);
            for (std::int64_t row = 0; row < r.h; ++row) {
                const std::uint8_t* s = rowStart(source, r.sx, r.sy, row);
                std::uint8_t* d = rowStart(destination, r.dx, r.dy, row);
                // Works on raw bytes, so 8-bit frames invert the palette index (3 becomes 252) and
                // 32-bit frames invert the fourth byte too.
                for (std::size_t i = 0; i < bytes; ++i)
                    d[i] = static_cast<std::uint8_t>(~s[i]);
            }
        } else {
            forEachPixel(r,
                         [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
                             // The complement covers all 32 bits of the colour: 0x00FF8000 becomes
                             // 0xFF007FFF.
                             putPixelRaw(destination, x1, y1, ~getPixel(source, x0, y0));
                         });
        }
    });
}

std::uint32_t tintColour(std::uint32_t s, std::uint32_t tint) {
    // Red, green and blue weigh 5, 6 and 1, twelve in total, so white gives 3060 and the division
    // below brings the tinted value back to 0 to 255.
    std::uint32_t luminance = 5 * ((s >> 16) & 0xFF) + 6 * ((s >> 8) & 0xFF) + (s & 0xFF);
    std::uint32_t a = tint >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t tinted = ((tint >> shift) & 0xFF) * luminance / 3060;  // 3060 = 255 x 12
        // The weights add up to 256, so a channel cannot exceed 255 and spill into the next.
        // Example: red 0x00FF0000 with tint 0x80FFFFFF has luminance 1275 and tinted 106; red
        // becomes (106 * 128 + 255 * 128) >> 8 = 180, green and blue 53, giving 0x00B43535.
        std::uint32_t mixed = (tinted * a + ((s >> shift) & 0xFF) * (256 - a)) >> 8;
        out |= mixed << shift;
    }
    return out;
}

void tintedCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                std::int32_t h, std::uint32_t tint) {
    runCopy(graphics, destination, dx, dy, source, sx, sy, w, h, [&](const CopyRect& r) {
        forEachPixel(r, [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
            std::uint32_t s = getPixel(source, x0, y0);
            // The result's top byte is 0, since tintColour fills the three low bytes alone.
            if (s != kTransparentColour) putPixelRaw(destination, x1, y1, tintColour(s, tint));
        });
    });
}

}  // namespace korvex
