// The plain set of effect row loops: one pixel at a time, every depth and
// every 16-bit layout. The faster sets hand the cases they do not cover
// (24-bit rows, unusual 16-bit layouts, short tails) to these loops.
#include <algorithm>
#include <vector>

#include "graphics/effect_kernels.h"
#include "graphics/frame.h"  // kPrimaryColours
#include "graphics/pixel_memory.h"

namespace korvex {
namespace {

std::uint32_t load(const std::uint8_t* p, std::int32_t bytes) {
    switch (bytes) {
        case 1: return p[0];
        case 2: return load16(p);
        // Assembled byte by byte, since a four-byte read would run past the last pixel of a row.
        case 3: return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        default: return load32(p);
    }
}

void store(std::uint8_t* p, std::int32_t bytes, std::uint32_t v) {
    switch (bytes) {
        case 1: p[0] = static_cast<std::uint8_t>(v); break;
        case 2: store16(p, v); break;
        case 3:
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v >> 16);
            break;
        default: store32(p, v); break;
    }
}

// --- 16-bit pixels and colour values ---

std::uint32_t shiftLeft(std::uint32_t v, std::int32_t by) {
    // Widening to 64 bits keeps shift counts from 32 to 63 defined; the cast then drops everything
    // above bit 31.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) << by);
}
std::uint32_t shiftRight(std::uint32_t v, std::int32_t by) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> by);
}

// The colour of a pixel through the masks alone.
std::uint32_t maskedColour(const PixelLayout& l, std::uint32_t p) {
    // With the 5-5-5 masks and shifts 3, 6 and 9, pixel 0x7FFF gives 0xF8F8F8, because the low
    // bits of each channel stay zero.
    return shiftLeft(p & l.blueMask, l.blueShift) + shiftLeft(p & l.greenMask, l.greenShift) +
           shiftLeft(p & l.redMask, l.redShift);
}

// The colour of a pixel with the primary colours exact.
std::uint32_t exactColour(const PixelLayout& l, std::uint32_t p) {
    for (std::size_t i = 0; i < 8; ++i) {
        if (p == l.primaryPixels[i]) return kPrimaryColours[i];
    }
    return maskedColour(l, p);
}

std::uint32_t toPixel(const PixelLayout& l, std::uint32_t c) {
    // Channels are cut, not rounded: in 5-5-5, 0xFF8040 becomes 0x7C00 | 0x0200 | 0x0008 = 0x7E08.
    return (shiftRight(c, l.blueShift) & l.blueMask) | (shiftRight(c, l.greenShift) & l.greenMask) |
           (shiftRight(c, l.redShift) & l.redMask);
}

// The colour of any pixel of a row: 16 bits with exact primaries, 24 and 32
// bits the low three bytes.
std::uint32_t colourOf(const PixelLayout& l, std::uint32_t p) {
    return l.bytes == 2 ? exactColour(l, p) : p & 0xFFFFFF;
}
// A colour value (fourth byte 0) as a pixel of the row.
std::uint32_t pixelOf(const PixelLayout& l, std::uint32_t c) {
    return l.bytes == 2 ? toPixel(l, c) : c;
}

// f(channel of x, channel of y) for red, green and blue, each an 8-bit value.
template <class F>
std::uint32_t perChannel(std::uint32_t x, std::uint32_t y, F f) {
    // f gets signed values, so it can subtract channels. Each result is cut to 8 bits to stay out
    // of its neighbour, and the fourth byte comes out 0.
    std::uint32_t out = 0;
    for (int pos = 0; pos <= 16; pos += 8) {
        auto cx = static_cast<std::int32_t>((x >> pos) & 0xFF);
        auto cy = static_cast<std::int32_t>((y >> pos) & 0xFF);
        out |= (static_cast<std::uint32_t>(f(cx, cy)) & 0xFF) << pos;
    }
    return out;
}

// --- Dissolves ---

void dissolveFill(std::uint8_t* d, std::int32_t n, std::int32_t bytes, const DissolveRow& row,
                  std::uint32_t pixel) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (dissolveDrawn(row, i)) store(d + i * bytes, bytes, pixel);
    }
}

void dissolveCopy(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t bytes,
                  const DissolveRow& row, std::uint32_t key) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (!dissolveDrawn(row, i)) continue;
        std::uint32_t p = load(s + i * bytes, bytes);
        // The key is compared with the whole loaded value, so at 32 bits 0xFF00FF00 does not match
        // a key of 0x00FF00.
        if (p != key) store(d + i * bytes, bytes, p);
    }
}

// --- Crossfades ---

bool transparent(const PixelLayout& l, std::uint32_t b) {
    // Primary 1 is pure blue. At 32 bits the fourth byte is ignored, so 0xFF0000FF counts as
    // transparent too.
    return l.bytes == 2 ? b == l.primaryPixels[1] : (b & 0xFFFFFF) == 0x0000FF;
}

std::uint32_t crossfadePixel(const PixelLayout& l, std::uint32_t a, std::uint32_t b,
                             std::int32_t level) {
    if (l.bytes == 2) {
        // Dropping the low three bits makes 16-bit fades move in steps of 8: level 100 acts as 96,
        // and levels 0 to 7 give b no weight.
        std::int32_t level8 = level & ~7;
        return toPixel(l, perChannel(maskedColour(l, a), maskedColour(l, b),
                                     [&](std::int32_t ca, std::int32_t cb) {
                                         std::int32_t a5 = ca >> 3, b5 = cb >> 3;
                                         // The division truncates towards zero where a shift would
                                         // floor: a5 = 31, b5 = 0 and level8 = 96 give -2976 / 256
                                         // = -11, so 20 and not 19.
                                         return (a5 + level8 * (b5 - a5) / 256) << 3;
                                     }));
    }
    return perChannel(a, b, [&](std::int32_t ca, std::int32_t cb) {
        // The weights add up to 256: 200 and 100 at level 64 give (38400 + 6400) >> 8 = 175.
        return (ca * (256 - level) + cb * level) >> 8;
    });
}

void crossfade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
               const PixelLayout& l, std::int32_t level) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t pb = load(b + i * l.bytes, l.bytes);
        // Where b is transparent the destination keeps its pixel; a is not copied there.
        if (transparent(l, pb)) continue;
        std::uint32_t pa = load(a + i * l.bytes, l.bytes);
        store(d + i * l.bytes, l.bytes, crossfadePixel(l, pa, pb, level));
    }
}

std::uint32_t inPlacePixel(const PixelLayout& l, std::uint32_t dst, std::uint32_t b,
                           std::int32_t level) {
    if (l.bytes == 2) {
        return toPixel(l, perChannel(maskedColour(l, dst), maskedColour(l, b),
                                     [&](std::int32_t cd, std::int32_t cb) {
                                         // Works on six bits per channel and the full level, where
                                         // crossfadePixel uses five bits and a coarser level: 248
                                         // over 0 at level 128 gives 31, then 124.
                                         std::int32_t d6 = cd >> 2, b6 = cb >> 2;
                                         return ((b6 * level + d6 * (256 - level)) >> 8) << 2;
                                     }));
    }
    return perChannel(dst, b, [&](std::int32_t cd, std::int32_t cb) {
        return (cb * level + cd * (256 - level)) >> 8;
    });
}

void crossfadeInPlace(std::uint8_t* d, const std::uint8_t* b, std::int32_t n, const PixelLayout& l,
                      std::int32_t level) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t pb = load(b + i * l.bytes, l.bytes);
        if (transparent(l, pb)) continue;
        std::uint8_t* p = d + i * l.bytes;
        // The destination is also an input, so a second call on the same row mixes in more of b.
        store(p, l.bytes, inPlacePixel(l, load(p, l.bytes), pb, level));
    }
}

void crossfadeDither(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                     const PixelLayout& l, const std::int32_t* thresholds, std::int32_t level) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t pb = load(b + i * l.bytes, l.bytes);
        if (transparent(l, pb)) continue;
        std::int32_t t = thresholds[i & 15];
        // A tie shows a at 16 bits but b at 24 and 32 bits. The 16 thresholds repeat along the
        // row.
        bool showA = l.bytes == 2 ? level <= t : t > level;
        store(d + i * l.bytes, l.bytes, showA ? load(a + i * l.bytes, l.bytes) : pb);
    }
}

void crossfadeDitherInPlace(std::uint8_t* d, const std::uint8_t* b, std::int32_t n,
                            const PixelLayout& l, const std::int32_t* thresholds,
                            std::int32_t level) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t pb = load(b + i * l.bytes, l.bytes);
        if (transparent(l, pb)) continue;
        std::int32_t t = thresholds[i & 15];
        // Ties fall the other way from crossfadeDither: b is drawn at 16 bits, while 24- and
        // 32-bit rows keep the destination pixel.
        if (l.bytes == 2 ? t <= level : t < level) store(d + i * l.bytes, l.bytes, pb);
    }
}

// --- Mask fades ---

std::int64_t maskWeight(const std::uint8_t* mask, std::int32_t maskStep, std::int32_t i,
                        std::int32_t offset, std::int32_t phase) {
    // Mask plus phase wraps at 256 before the offset is added, so weights can lie outside 0 to
    // 255: mask 250, phase 10 and offset -100 give 4 - 100 = -96. The unsigned sum lets a negative
    // phase wrap as well.
    return std::int64_t{offset} +
           ((mask[static_cast<std::int64_t>(i) * maskStep] + static_cast<std::uint32_t>(phase)) &
            0xFF);
}

std::uint32_t maskFade16(const PixelLayout& l, std::uint32_t a, std::uint32_t b,
                         std::int64_t weight) {
    // Clamping first keeps w5 within 0 to 31. Over 32 it stops just short of a: a5 = 31, b5 = 0
    // and w5 = 31 give 961 / 32 = 30.
    auto w5 = static_cast<std::int32_t>(std::clamp<std::int64_t>(weight, 0, 255) >> 3);
    return toPixel(l, perChannel(maskedColour(l, a), maskedColour(l, b),
                                 [&](std::int32_t ca, std::int32_t cb) {
                                     std::int32_t a5 = ca >> 3, b5 = cb >> 3;
                                     return (b5 + (a5 - b5) * w5 / 32) << 3;
                                 }));
}

std::uint32_t maskFadeWide(std::uint32_t a, std::uint32_t b, std::int64_t weight) {
    // The ends return a pixel whole, fourth byte included, and leave only 1 to 254 for the
    // narrowing cast below.
    if (weight >= 255) return a;
    if (weight <= 0) return b;
    auto w = static_cast<std::int32_t>(weight);
    return perChannel(a, b, [&](std::int32_t ca, std::int32_t cb) {
        return (ca * w + cb * (256 - w)) >> 8;  // B + floor((A - B) w / 256)
    });
}

void maskFade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
              const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n, const PixelLayout& l,
              std::int32_t offset, std::int32_t phase, MaskWeights weights) {
    // Kept outside the loop so that an odd pixel can reuse the weight of the even one before it;
    // pixel 0 sets it first.
    std::int64_t w = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // A pair's weight is read once, before either of its pixels is drawn.
        if (weights == MaskWeights::perPixel || l.bytes != 2 || (i & 1) == 0) {
            w = maskWeight(mask, maskStep, i, offset, phase);
        }
        std::uint32_t pa = load(a + i * l.bytes, l.bytes);
        std::uint32_t pb = load(b + i * l.bytes, l.bytes);
        store(d + i * l.bytes, l.bytes,
              l.bytes == 2 ? maskFade16(l, pa, pb, w) : maskFadeWide(pa, pb, w));
    }
}

void maskFadeDither(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                    const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n,
                    const PixelLayout& l, std::int32_t offset, std::int32_t phase,
                    std::int32_t threshold) {
    // The threshold alternates with its complement along the row: 64, 191, 64, 191.
    for (std::int32_t i = 0; i < n; ++i, threshold = 255 - threshold) {
        std::int64_t w = maskWeight(mask, maskStep, i, offset, phase);
        const std::uint8_t* from = w > threshold ? a : b;
        store(d + i * l.bytes, l.bytes, load(from + i * l.bytes, l.bytes));
    }
}

// --- Displacement ---

void displace(std::uint8_t* d, std::int32_t bytes, const std::uint8_t* map, std::int32_t n,
              const DisplaceSource& s) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint8_t c = map[i];
        if (c == 0) continue;
        // The low nibble selects the horizontal offset, the high nibble the vertical one: code
        // 0x23 uses across[3] and down[2].
        std::int64_t x = s.x + i + s.across[c & 15], y = s.y + s.down[c >> 4];
        std::uint32_t p = 0;
        // Outside the source p stays 0 and is still stored. Rows lie bottom-up, hence height - 1 -
        // y.
        if (x >= 0 && x < s.width && y >= 0 && y < s.height)
            p = load(s.bits + (s.height - 1 - y) * s.rowBytes + x * bytes, bytes) & s.keep;
        store(d + i * bytes, bytes, p);
    }
}

// --- Stretch ---

void stretchRow(std::uint8_t* d, std::int32_t step, const std::uint8_t* s, std::int32_t,
                const std::int32_t* columns, std::int32_t n, std::int32_t bytes,
                std::uint32_t key) {
    // The step counts pixels, and a negative one draws leftwards from d.
    for (std::int32_t i = 0; i < n; ++i, d += step * bytes) {
        std::uint32_t p = load(s + std::int64_t{columns[i]} * bytes, bytes);
        if (p != key) store(d, bytes, p);
    }
}

// --- Ripple ---

void rippleBlend(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                 const std::int32_t* weights, std::int32_t n, const PixelLayout& l) {
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t v = weights[i];
        std::uint32_t pa = load(a + i * l.bytes, l.bytes);
        std::uint32_t pb = load(b + i * l.bytes, l.bytes);
        // Both pixels are loaded before the store, so d may be the same row as a or b. The 0 is
        // replaced by the blend below.
        std::uint32_t out = v < 1 ? pa : v >= 255 ? pb : 0;
        if (v >= 1 && v < 255) {
            out = pixelOf(l, perChannel(colourOf(l, pa), colourOf(l, pb),
                                        [&](std::int32_t ca, std::int32_t cb) {
                                            return (cb * v + ca * (256 - v)) >> 8;
                                        }));
        }
        store(d + i * l.bytes, l.bytes, out);
    }
}

void rippleWeights(std::int32_t* weights, std::int32_t half, std::int64_t dy,
                   const std::int32_t* cosine, std::int64_t base, std::int64_t step) {
    // Follows the distance from the centre without square roots: acc holds i * i less what earlier
    // steps took off, and s counts how far the distance has grown. With dy = 3, s is 0 up to i =
    // 2, 1 at i = 3 (9 > 5) and 2 at i = 4 (11 > 7).
    std::int64_t acc = 1, r2 = 2 * dy, s = 0;
    for (std::int64_t i = 0; i < half; ++i) {
        acc += 2 * i - 1;
        // At most one step is taken per column, so cosine is read no further than index half.
        if (acc > r2 - 1) {
            acc += 1 - r2;
            r2 += 2;
            ++s;
        }
        auto v = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(cosine[s] + base - step * s, 0, 255));
        // Mirrored about the middle, so weights needs 2 * half entries: with half = 4, i = 0 fills
        // 4 and 3.
        weights[half + i] = weights[half - 1 - i] = v;
    }
}

// --- Blur ---

// Running sums over the 31-pixel tent, per channel: total is the weighted
// sum around pixel i, right the 16 pixels after it, left it and the 15
// before it; total(i + 1) = total(i) + right(i) - left(i).
void blurRow(std::uint8_t* d, const PixelLayout& dl, const std::uint8_t* s, const PixelLayout& sl,
             std::int32_t n) {
    // The clamp in at() needs n - 1 to be at least 0, and an empty row has no colour to read.
    if (n <= 0) return;
    auto count = static_cast<std::size_t>(n);
    std::vector<std::uint32_t> colours(count), out(count, 0);
    for (std::int32_t i = 0; i < n; ++i)
        colours[static_cast<std::size_t>(i)] = colourOf(sl, load(s + i * sl.bytes, sl.bytes));
    for (int pos = 0; pos <= 16; pos += 8) {
        auto at = [&](std::int64_t i) {
            auto k = static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, n - 1));
            return static_cast<std::int32_t>((colours[k] >> pos) & 0xFF);
        };
        std::int32_t total = 0, right = 0, left = 0;
        for (std::int32_t k = -15; k <= 15; ++k)
            total += (16 - (k < 0 ? -k : k)) * at(k);
        for (std::int32_t k = 1; k <= 16; ++k)
            right += at(k);
        for (std::int32_t k = -15; k <= 0; ++k)
            left += at(k);
        for (std::int32_t i = 0; i < n; ++i) {
            // The tent weights add up to 256, so the result fits in 8 bits. A lone 255 on black
            // gives 16 * 255 >> 8 = 15 at its centre.
            out[static_cast<std::size_t>(i)] |= static_cast<std::uint32_t>(total >> 8) << pos;
            // This must come first, as it needs right and left as they stand for pixel i;
            // afterwards pixel i + 1 moves from right to left.
            total += right - left;
            right += at(std::int64_t{i} + 17) - at(std::int64_t{i} + 1);
            left += at(std::int64_t{i} + 1) - at(std::int64_t{i} - 15);
        }
    }
    for (std::int32_t i = 0; i < n; ++i)
        store(d + i * dl.bytes, dl.bytes, pixelOf(dl, out[static_cast<std::size_t>(i)]));
}

void blur(std::uint8_t* const* rows, const PixelLayout& dl, const std::uint8_t* const* from,
          const PixelLayout& sl, std::int32_t count, std::int32_t n) {
    // Each row is written before the next is read, so a destination must not be a later source
    // row.
    for (std::int32_t k = 0; k < count; ++k)
        blurRow(rows[k], dl, from[k], sl, n);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// initialisers must follow the declaration order of EffectKernels.
const EffectKernels& portableEffectKernels() {
    static const EffectKernels kernels{
        .name = "portable",
        .dissolveFill = dissolveFill,
        .dissolveCopy = dissolveCopy,
        .crossfade = crossfade,
        .crossfadeInPlace = crossfadeInPlace,
        .crossfadeDither = crossfadeDither,
        .crossfadeDitherInPlace = crossfadeDitherInPlace,
        .maskFade = maskFade,
        .maskFadeDither = maskFadeDither,
        .displace = displace,
        .stretchRow = stretchRow,
        .rippleBlend = rippleBlend,
        .rippleWeights = rippleWeights,
        .blur = blur,
    };
    return kernels;
}

}  // namespace korvex
