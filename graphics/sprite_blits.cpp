/*
 * Draws a rectangle of a frame onto the screen picture, at its own size or scaled, and converts
 * colours when the depths differ. blitSprite picks one of four blits. The equal-depth ones work a
 * row at a time through blitRow, which chooses a plain copy or a routine that skips or blends
 * pixels by depth and mode. The scaled one first gathers the wanted source pixels into a
 * contiguous buffer, so that it can use the same row routines. The converting blits go pixel by
 * pixel through getPixel and putPixelRaw.
 */
#include "graphics/sprite_blits.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/copy_routines.h"
#include "graphics/pixels.h"
#include "graphics/scaled_columns.h"
#include "graphics/sprite_blit_rules.h"

namespace korvex {
namespace {

#if defined(__SSE2__)
// The unaligned forms are needed because a sprite can start at any pixel of a row, so neither
// address is sure to lie on a 16-byte boundary.
__m128i load128(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
void store128(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Two vectors of pixels whose skip masks are ka and kb (all ones where the
// destination stays): stored whole when nothing is skipped, left alone when
// everything is, merged otherwise.
void storeKeyed(std::uint8_t* d, __m128i a, __m128i b, __m128i ka, __m128i kb) {
    // One bit per byte: the low 16 bits stand for a and the high 16 for b, so a single compare
    // tells whether all 32 bytes are skipped or none is.
    unsigned skipped = static_cast<unsigned>(_mm_movemask_epi8(ka)) |
                       static_cast<unsigned>(_mm_movemask_epi8(kb)) << 16;
    if (skipped == 0xFFFFFFFFu) return;
    if (skipped != 0) {
        // Skipped pixels take the destination's own bytes, so the full 16-byte stores below write
        // them back unchanged.
        a = _mm_or_si128(_mm_and_si128(ka, load128(d)), _mm_andnot_si128(ka, a));
        b = _mm_or_si128(_mm_and_si128(kb, load128(d + 16)), _mm_andnot_si128(kb, b));
    }
    store128(d, a);
    store128(d + 16, b);
}
#endif

// 32 bits, same size: pixels whose low 24 bits are pure green are skipped,
// the others stored with the top byte cleared.
void row32LowKey(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
    // The vector loop takes 8 pixels at a time and i carries on into the plain loop: of 11 pixels,
    // 8 go through the vectors and 3 singly. Both loops must apply the same rule, since which one
    // handles a pixel depends only on its place in the row.
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFFFFFF);
    const __m128i green = _mm_set1_epi32(static_cast<int>(kTransparentColour));
    for (; i + 8 <= n; i += 8) {
        // The top byte is cleared before the comparison, so 0xFF00FF00 also counts as green, and
        // the pixels that are stored already have a zero top byte.
        __m128i a = _mm_and_si128(load128(s + 4 * i), low);
        __m128i b = _mm_and_si128(load128(s + 4 * i + 16), low);
        storeKeyed(d + 4 * i, a, b, _mm_cmpeq_epi32(a, green), _mm_cmpeq_epi32(b, green));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t p = load32(s + 4 * i);
        if ((p & 0xFFFFFF) != kTransparentColour) store32(d + 4 * i, p & 0xFFFFFF);
    }
}

// 32 bits, scaled: pixels equal to the key are skipped, the others stored whole.
void row32WholeKey(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::uint32_t key) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // All 32 bits take part in the comparison, unlike in row32LowKey: with a key of 0x0000FF00,
    // the pixel 0xFF00FF00 is drawn, top byte included.
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 8 <= n; i += 8) {
        __m128i a = load128(s + 4 * i);
        __m128i b = load128(s + 4 * i + 16);
        storeKeyed(d + 4 * i, a, b, _mm_cmpeq_epi32(a, k), _mm_cmpeq_epi32(b, k));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t p = load32(s + 4 * i);
        if (p != key) store32(d + 4 * i, p);
    }
}

// 16 bits: pixels equal to the key are skipped.
void row16Key(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::uint32_t key) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // The cast keeps the low 16 bits of the key, while the loop for the remaining pixels compares
    // the whole value, so the two agree only for a key that fits in 16 bits.
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    for (; i + 16 <= n; i += 16) {
        __m128i a = load128(s + 2 * i);
        __m128i b = load128(s + 2 * i + 16);
        storeKeyed(d + 2 * i, a, b, _mm_cmpeq_epi16(a, k), _mm_cmpeq_epi16(b, k));
    }
#endif
    for (; i < n; ++i) {
        std::uint16_t p;
        std::memcpy(&p, s + 2 * i, 2);
        if (p != key) std::memcpy(d + 2 * i, &p, 2);
    }
}

// 24 bits: the runs between pixels equal to the key are copied whole.
void row24Key(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::uint32_t key) {
    // For pixels K A B K C, where K is the key, the first pass copies 6 bytes from pixel 1 and the
    // second 3 bytes from pixel 4. When a row ends in key pixels, the last pass has start equal to
    // n and asks for a copy of 0 bytes.
    std::size_t i = 0;
    while (i < n) {
        while (i < n && load24(s + 3 * i) == key)
            ++i;
        std::size_t start = i;
        while (i < n && load24(s + 3 * i) != key)
            ++i;
        fastCopy(d + 3 * start, s + 3 * start, static_cast<std::int32_t>(3 * (i - start)));
    }
}

// The palette base and blend table come from the source frame. With paletteBase 10, index 12 gives
// r = 2 and is looked up in blendTable[2], while index 5 wraps to r = 251 and is stored as it is.
void row8Blend(std::uint8_t* d, const std::uint8_t* s, std::size_t n, const Frame& source) {
    for (std::size_t i = 0; i < n; ++i)
        d[i] = blendIndex(source, s[i], d[i]);
}

// One row of n pixels by the rule of a same-size or scaled blit.
template <BlitKind Kind>
void blitRow(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::int32_t bitsPerPixel,
             std::int32_t mode, const Frame& source, std::uint32_t key) {
    auto bytes = static_cast<std::int32_t>(n * static_cast<std::size_t>(bitsPerPixel / 8));
    bool opaque = mode == kModeOpaque;
    switch (bitsPerPixel) {
        case 8:
            // Any mode other than opaque and transparent ends up blending at this depth; at 16 and
            // 24 bits every mode but opaque just skips the key.
            if (opaque) {
                fastCopy(d, s, bytes);
            } else if (mode == kModeTransparent) {
                copyNonZero(d, s, bytes);
            } else {
                row8Blend(d, s, n, source);
            }
            break;
        case 16: opaque ? fastCopy(d, s, bytes) : row16Key(d, s, n, key); break;
        case 24: opaque ? fastCopy(d, s, bytes) : row24Key(d, s, n, key); break;
        case 32:
            // The mode plays no part here: even an opaque sprite of the same size leaves the
            // screen unchanged under its pure green pixels, whereas a scaled opaque one copies
            // them.
            if (Kind == BlitKind::sameSize) {
                row32LowKey(d, s, n);
            } else {
                opaque ? fastCopy(d, s, bytes) : row32WholeKey(d, s, n, key);
            }
            break;
        default: break;
    }
}

// Copies the pixels at the given source columns of one source row into buf.
void gatherRow(std::uint8_t* buf, const std::uint8_t* row, const std::vector<std::int32_t>& columns,
               std::int32_t bytesPerPixel) {
    // Column numbers are used unchecked, so they must lie inside the frame, which scaledSpan
    // ensures. buf needs room for one pixel per entry; a column may occur several times in a row
    // when the sprite is enlarged.
    std::size_t n = columns.size();
    switch (bytesPerPixel) {
        case 1:
            for (std::size_t k = 0; k < n; ++k)
                buf[k] = row[columns[k]];
            break;
        case 2:
            for (std::size_t k = 0; k < n; ++k)
                std::memcpy(buf + 2 * k, row + 2 * columns[k], 2);
            break;
        case 3:
            for (std::size_t k = 0; k < n; ++k)
                std::memcpy(buf + 3 * k, row + 3 * columns[k], 3);
            break;
        case 4:
            for (std::size_t k = 0; k < n; ++k)
                std::memcpy(buf + 4 * k, row + 4 * columns[k], 4);
            break;
        default: break;
    }
}

}  // namespace

void blitSprite(Frame& screen, const Frame& source, BlitRect destination, BlitRect from,
                std::int32_t mode) {
    // The mode is handed only to the equal-depth blits, so a sprite whose depth differs from the
    // screen's is never blended and always has its pure green left out.
    bool converting = source.bitsPerPixel != screen.bitsPerPixel;
    if (destination.w == from.w && destination.h == from.h) {
        CopyRect r{destination.x, destination.y, from.x, from.y, destination.w, destination.h};
        converting ? convertingBlit(screen, source, r) : softwareBlit(screen, source, r, mode);
    } else {
        converting ? scaledConvertingBlit(screen, source, destination, from)
                   : scaledSoftwareBlit(screen, source, destination, from, mode);
    }
}

// Moving the start does not shorten the width; only the final minimum does. With dx -3, sx 5, w 10
// and a frame 16 wide, sx becomes 8, dx 0 and w 8 on a wide enough screen. The source is tested
// after the destination because the first step may already have brought sx up to 0 or more. A
// rectangle that misses the screen or the frame can end with a zero or negative size, so callers
// test r.empty() before drawing.
void clipSpriteBlit(CopyRect& r, const Frame& screen, const Frame& source) {
    if (r.dx < 0) r.sx -= r.dx, r.dx = 0;
    if (r.dy < 0) r.sy -= r.dy, r.dy = 0;
    if (r.sx < 0) r.dx -= r.sx, r.sx = 0;
    if (r.sy < 0) r.dy -= r.sy, r.sy = 0;
    r.w = std::min({r.w, screen.width - r.dx, source.width - r.sx});
    r.h = std::min({r.h, screen.height - r.dy, source.height - r.sy});
}

void convertingBlit(Frame& screen, const Frame& source, CopyRect r) {
    clipSpriteBlit(r, screen, source);
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock || r.empty()) return;
    for (std::int64_t row = 0; row < r.h; ++row) {
        for (std::int64_t col = 0; col < r.w; ++col) {
            std::uint32_t c = getPixel(source, static_cast<std::int32_t>(r.sx + col),
                                       static_cast<std::int32_t>(r.sy + row));
            // The test is on the source colour before conversion, not on the screen's transparent
            // pixel, so a near green such as 0x01FF00 is still drawn.
            if (c == kTransparentColour) continue;
            putPixelRaw(screen, static_cast<std::int32_t>(r.dx + col),
                        static_cast<std::int32_t>(r.dy + row), c);
        }
    }
}

void softwareBlit(Frame& screen, const Frame& source, CopyRect r, std::int32_t mode) {
    clipSpriteBlit(r, screen, source);
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock || r.empty()) return;
    // Rows are moved as raw bytes, which only makes sense when both pictures use the same pixel
    // size.
    if (screen.bitsPerPixel != source.bitsPerPixel) return;
    std::uint32_t key = screen.primaryPixels[4];
    // Bottom row first: both pictures are stored bottom-up, so this walks
    // memory forwards, which the processor's prefetch follows best. Every
    // pixel depends only on itself, so the order does not change the picture.
    for (std::int64_t row = r.h - 1; row >= 0; --row) {
        std::uint8_t* d = screen.pixelAddress(static_cast<std::int32_t>(r.dx),
                                              static_cast<std::int32_t>(r.dy + row));
        const std::uint8_t* s = source.pixelAddress(static_cast<std::int32_t>(r.sx),
                                                    static_cast<std::int32_t>(r.sy + row));
        blitRow<BlitKind::sameSize>(d, s, static_cast<std::size_t>(r.w), screen.bitsPerPixel, mode,
                                    source, key);
    }
}

void scaledConvertingBlit(Frame& screen, const Frame& source, BlitRect to, BlitRect from) {
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock) return;
    // The coordinates passed in are already limited to the screen and the frame, so the pixel
    // calls need no clipping here.
    forEachScaledPixel(screen, source, to, from,
                       [&](std::int32_t dx, std::int32_t dy, std::int32_t sx, std::int32_t sy) {
                           std::uint32_t c = getPixel(source, sx, sy);
                           if (c != kTransparentColour) putPixelRaw(screen, dx, dy, c);
                       });
}

void scaledSoftwareBlit(Frame& screen, const Frame& source, BlitRect to, BlitRect from,
                        std::int32_t mode) {
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock || screen.bitsPerPixel != source.bitsPerPixel) return;
    ScaledSpan span = scaledSpan(screen, source, to, from);
    // This also guards the division in scaledRow: a destination without area gives no columns, so
    // the loop is never reached with to.h at 0.
    if (span.columns.empty()) return;
    std::int32_t bytesPerPixel = screen.bytesPerPixel();
    // Holds one row of the visible columns only, already in destination order.
    std::vector<std::uint8_t> buffer(span.columns.size() * static_cast<std::size_t>(bytesPerPixel));
    std::uint32_t key = screen.primaryPixels[4];
    std::int64_t gathered = -1;  // the source row in buffer
    // Bottom row first, in memory order, as in softwareBlit.
    for (std::int64_t j = span.endRow - 1; j >= span.firstRow; --j) {
        std::int64_t sy = scaledRow(j, to, from);
        if (sy < 0 || sy >= source.height) continue;
        // Enlarging repeats source rows, and blitRow only reads the buffer, so it can be reused.
        // Drawing 2 source rows from from.y 0 as 6, rows 5, 4 and 3 show source row 1 and rows 2,
        // 1 and 0 show row 0: two gathers serve six rows. The starting value -1 matches no row,
        // since negative ones are skipped above.
        if (sy != gathered) {
            gatherRow(buffer.data(), source.row(static_cast<std::int32_t>(sy)), span.columns,
                      bytesPerPixel);
            gathered = sy;
        }
        std::uint8_t* d = screen.pixelAddress(static_cast<std::int32_t>(to.x + span.firstColumn),
                                              static_cast<std::int32_t>(to.y + j));
        // The pixels come from the buffer, but the frame is still passed along because 8-bit
        // blending needs its palette base and blend table.
        blitRow<BlitKind::scaled>(d, buffer.data(), span.columns.size(), screen.bitsPerPixel, mode,
                                  source, key);
    }
}

}  // namespace korvex
