// The effect row loops for processors with AVX2: 8 pixels of 32 bits or 16
// of 16 bits per step, the rest of a row (and 24-bit rows, and 16-bit
// layouts other than 5-5-5) by the plain loops.
//
// This file alone is compiled for AVX2. So that none of its code can stand
// in for an ordinary build of a shared inline function, it calls nothing
// inline from other headers and constructs no type declared elsewhere that
// has an inline constructor.
#include "graphics/effect_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace korvex {
namespace {

using V = __m256i;

const EffectKernels& plain() { return portableEffectKernels(); }

V load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
void store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
V splat16(std::int32_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
V splat32(std::int32_t v) { return _mm256_set1_epi32(v); }
bool any(V mask) { return !_mm256_testz_si256(mask, mask); }
std::int32_t clampTo(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : v > high ? high : v;
}

// The layout of 16-bit frames in plain memory, with its primary pixels.
bool is555(const PixelLayout& l) {
    static const std::uint32_t primaries[8] = {0x0000, 0x001F, 0x7C00, 0x7C1F,
                                               0x03E0, 0x03FF, 0x7FE0, 0x7FFF};
    if (l.bytes != 2 || l.redMask != 0x7C00 || l.greenMask != 0x03E0 || l.blueMask != 0x001F ||
        l.redShift != 9 || l.greenShift != 6 || l.blueShift != 3) {
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        if (l.primaryPixels[k] != primaries[k]) return false;
    }
    return true;
}

// --- Mixing 8-bit channels ---

// Per channel (x (256 - w) + y w) >> 8 for 8 pixels of 32 bits, w given per
// 16-bit channel lane for the pixels that unpack into the low (0, 1, 4, 5)
// and the high (2, 3, 6, 7) halves; the fourth byte becomes 0. The sums
// stay below 65536, so 16-bit lanes hold them exactly.
V mixPixels(V x, V y, V wLow, V wHigh) {
    const V zero = _mm256_setzero_si256(), full = splat16(256);
    V low = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), _mm256_sub_epi16(full, wLow)),
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(y, zero), wLow));
    V high = _mm256_add_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), _mm256_sub_epi16(full, wHigh)),
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(y, zero), wHigh));
    V mixed = _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
    return _mm256_and_si256(mixed, splat32(0x00FFFFFF));
}

// mixPixels with one weight per pixel (32-bit lanes, 0..256).
V mixPixelsBy(V x, V y, V weights) {
    V both = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    return mixPixels(x, y, _mm256_unpacklo_epi32(both, both), _mm256_unpackhi_epi32(both, both));
}

// x where w <= 0, y where w >= 255 (raw pixels), else mixPixelsBy.
V weightedPixels(V x, V y, V w) {
    V mixed = mixPixelsBy(x, y, _mm256_min_epi32(_mm256_max_epi32(w, splat32(0)), splat32(255)));
    mixed = _mm256_blendv_epi8(mixed, x, _mm256_cmpgt_epi32(splat32(1), w));
    return _mm256_blendv_epi8(mixed, y, _mm256_cmpgt_epi32(w, splat32(254)));
}

// --- 5-5-5 pixels ---

constexpr std::int32_t kChannelMasks555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr int kChannelShifts555[3] = {10, 5, 0};

// Per 5-bit channel x + trunc(k (y - x) / 32) for 16 pixels, k (0..31) given
// per lane as k << 11: the magnitude of each channel's difference, taken
// where it stands in the pixel, times k << 11 and shifted down by 16 is
// k |d| / 32 at the channel's place; masking drops the fraction below it.
V fade555(V x, V y, V k11) {
    V out = _mm256_and_si256(x, splat16(0x7FFF));
    for (std::int32_t mask : kChannelMasks555) {
        V m = splat16(mask);
        V difference = _mm256_sub_epi16(_mm256_and_si256(y, m), _mm256_and_si256(x, m));
        V step = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_abs_epi16(difference), k11), m);
        out = _mm256_add_epi16(out, _mm256_sign_epi16(step, difference));
    }
    return out;
}

// The 5-bit channel at `shift` of 16 pixels, in the low bits of each lane.
V channel555(V p, int shift) {
    return _mm256_and_si256(_mm256_srl_epi16(p, _mm_cvtsi32_si128(shift)), splat16(31));
}

// The 8-bit channel values of 16 pixels with the primary colours exact: a
// pixel whose channels are all 0 or 31 (and whose spare bit is clear) is a
// primary, and its 31s read as 255 instead of 248.
void colours555(V p, V channels[3]) {
    V primary = _mm256_cmpgt_epi16(p, splat16(-1));
    V c5[3];
    for (int k = 0; k < 3; ++k) {
        c5[k] = channel555(p, 10 - 5 * k);
        V edge = _mm256_or_si256(_mm256_cmpeq_epi16(c5[k], splat16(0)),
                                 _mm256_cmpeq_epi16(c5[k], splat16(31)));
        primary = _mm256_and_si256(primary, edge);
    }
    for (int k = 0; k < 3; ++k) {
        channels[k] = _mm256_or_si256(_mm256_slli_epi16(c5[k], 3),
                                      _mm256_and_si256(primary, _mm256_srli_epi16(c5[k], 2)));
    }
}

// 16 thresholds of a dither matrix row as 16-bit lanes, in order.
V thresholds16(const std::int32_t* t) {
    V packed = _mm256_packs_epi32(load(t), load(t + 8));
    return _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
}

// The thresholds of a dither matrix row for the columns from `column` on.
struct ShiftedThresholds {
    std::int32_t t[16];
    ShiftedThresholds(const std::int32_t* row, std::int32_t column) {
        for (std::int32_t k = 0; k < 16; ++k)
            t[k] = row[(column + k) & 15];
    }
};

// --- Dissolves ---

DissolveRow tailRow(const DissolveRow& row, std::int32_t column) {
    return {row.thresholds, row.rowFactor + 2 * static_cast<std::uint32_t>(column >> 4), row.low,
            row.high};
}

// All ones in the 16-bit lanes of the columns 16 b .. 16 b + 15 that are drawn.
V dissolveLanes(V thresholds, const DissolveRow& row, std::int32_t block) {
    std::uint32_t factor = (2 * static_cast<std::uint32_t>(block) + row.rowFactor) & 0xFF;
    V value = _mm256_and_si256(
        _mm256_mullo_epi16(thresholds, splat16(static_cast<std::int32_t>(factor))), splat16(0xFF));
    return _mm256_and_si256(_mm256_cmpgt_epi16(value, splat16(row.low - 1)),
                            _mm256_cmpgt_epi16(splat16(row.high), value));
}

// Calls each(column, lanes) for every whole block of 16 columns, then the
// plain loop `rest` for the columns after them; returns nothing.
template <class Each, class Rest>
void dissolveBlocks(std::int32_t n, const DissolveRow& row, Each each, Rest rest) {
    V thresholds = thresholds16(row.thresholds);
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        each(i, dissolveLanes(thresholds, row, i >> 4));
    if (i < n) rest(i, tailRow(row, i));
}

// 16-bit lanes widened to the 32-bit lanes of columns 0..7 and 8..15.
V lowLanes32(V lanes) { return _mm256_cvtepi16_epi32(_mm256_castsi256_si128(lanes)); }
V highLanes32(V lanes) { return _mm256_cvtepi16_epi32(_mm256_extracti128_si256(lanes, 1)); }
__m128i lanes8(V lanes) {
    return _mm_packs_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
}

void dissolveFill(std::uint8_t* d, std::int32_t n, std::int32_t bytes, const DissolveRow& row,
                  std::uint32_t pixel) {
    if (bytes == 3) return plain().dissolveFill(d, n, bytes, row, pixel);
    auto value = static_cast<std::int32_t>(pixel);
    dissolveBlocks(
        n, row,
        [&](std::int32_t i, V lanes) {
            std::uint8_t* p = d + i * bytes;
            if (bytes == 1) {
                __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                __m128i out =
                    _mm_blendv_epi8(old, _mm_set1_epi8(static_cast<char>(value)), lanes8(lanes));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
            } else if (bytes == 2) {
                store(p, _mm256_blendv_epi8(load(p), splat16(value), lanes));
            } else {
                store(p, _mm256_blendv_epi8(load(p), splat32(value), lowLanes32(lanes)));
                store(p + 32, _mm256_blendv_epi8(load(p + 32), splat32(value), highLanes32(lanes)));
            }
        },
        [&](std::int32_t i, const DissolveRow& rest) {
            plain().dissolveFill(d + i * bytes, n - i, bytes, rest, pixel);
        });
}

void dissolveCopy(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t bytes,
                  const DissolveRow& row, std::uint32_t key) {
    if (bytes == 3) return plain().dissolveCopy(d, s, n, bytes, row, key);
    auto k = static_cast<std::int32_t>(key);
    dissolveBlocks(
        n, row,
        [&](std::int32_t i, V lanes) {
            std::uint8_t* p = d + i * bytes;
            const std::uint8_t* q = s + i * bytes;
            if (bytes == 1) {
                __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
                __m128i take = _mm_andnot_si128(
                    _mm_cmpeq_epi8(src, _mm_set1_epi8(static_cast<char>(k))), lanes8(lanes));
                __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_blendv_epi8(old, src, take));
            } else if (bytes == 2) {
                V src = load(q);
                V take = _mm256_andnot_si256(_mm256_cmpeq_epi16(src, splat16(k)), lanes);
                store(p, _mm256_blendv_epi8(load(p), src, take));
            } else {
                for (int half = 0; half < 2; ++half) {
                    V src = load(q + 32 * half);
                    V drawn = half == 0 ? lowLanes32(lanes) : highLanes32(lanes);
                    V take = _mm256_andnot_si256(_mm256_cmpeq_epi32(src, splat32(k)), drawn);
                    store(p + 32 * half, _mm256_blendv_epi8(load(p + 32 * half), src, take));
                }
            }
        },
        [&](std::int32_t i, const DissolveRow& rest) {
            plain().dissolveCopy(d + i * bytes, s + i * bytes, n - i, bytes, rest, key);
        });
}

// --- Crossfades ---

// 32 bits: b's low 24 bits are 0x0000FF. 16 bits: b is the blue pixel.
V transparent32(V b) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(b, splat32(0x00FFFFFF)), splat32(0x0000FF));
}

// out where keep is clear, the destination's old pixels where it is set.
V keepWhere(V keep, V out, const std::uint8_t* d) {
    return any(keep) ? _mm256_blendv_epi8(out, load(d), keep) : out;
}

void crossfade32(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                 const PixelLayout& l, std::int32_t level) {
    V w = splat16(level);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        V vb = load(b + 4 * i);
        store(d + 4 * i,
              keepWhere(transparent32(vb), mixPixels(load(a + 4 * i), vb, w, w), d + 4 * i));
    }
    if (i < n) plain().crossfade(d + 4 * i, a + 4 * i, b + 4 * i, n - i, l, level);
}

void crossfade16(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                 const PixelLayout& l, std::int32_t level) {
    std::int32_t k = level >> 3, i = 0;
    V k11 = splat16(k << 11), key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
    for (; i + 16 <= n; i += 16) {
        V va = load(a + 2 * i), vb = load(b + 2 * i);
        // At level 256 (k = 32) the multiplier would not fit: the result is b.
        V out = k == 32 ? _mm256_and_si256(vb, splat16(0x7FFF)) : fade555(va, vb, k11);
        store(d + 2 * i, keepWhere(_mm256_cmpeq_epi16(vb, key), out, d + 2 * i));
    }
    if (i < n) plain().crossfade(d + 2 * i, a + 2 * i, b + 2 * i, n - i, l, level);
}

void crossfade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
               const PixelLayout& l, std::int32_t level) {
    if (l.bytes == 4) return crossfade32(d, a, b, n, l, level);
    if (is555(l)) return crossfade16(d, a, b, n, l, level);
    plain().crossfade(d, a, b, n, l, level);
}

void crossfadeInPlace(std::uint8_t* d, const std::uint8_t* b, std::int32_t n, const PixelLayout& l,
                      std::int32_t level) {
    // 32 bits: the destination itself is the first picture of the blend.
    if (l.bytes == 4) return crossfade32(d, d, b, n, l, level);
    if (!is555(l)) return plain().crossfadeInPlace(d, b, n, l, level);
    // 5-5-5: (b L + d (256 - L)) >> 8 on the 6-bit channels is the same as
    // on the 5-bit ones, every 6-bit value being twice a 5-bit one.
    V wb = splat16(level), wd = splat16(256 - level);
    V key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        V vd = load(d + 2 * i), vb = load(b + 2 * i), out = _mm256_setzero_si256();
        for (int shift : kChannelShifts555) {
            V mixed = _mm256_add_epi16(_mm256_mullo_epi16(channel555(vb, shift), wb),
                                       _mm256_mullo_epi16(channel555(vd, shift), wd));
            out = _mm256_or_si256(
                out, _mm256_sll_epi16(_mm256_srli_epi16(mixed, 8), _mm_cvtsi32_si128(shift)));
        }
        store(d + 2 * i, _mm256_blendv_epi8(out, vd, _mm256_cmpeq_epi16(vb, key)));
    }
    if (i < n) plain().crossfadeInPlace(d + 2 * i, b + 2 * i, n - i, l, level);
}

void crossfadeDither(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                     const PixelLayout& l, const std::int32_t* t, std::int32_t level) {
    std::int32_t i = 0;
    if (l.bytes == 4) {
        for (; i + 8 <= n; i += 8) {
            // A where t > L.
            V showA = _mm256_cmpgt_epi32(load(t + (i & 15)), splat32(level));
            V vb = load(b + 4 * i);
            V out = _mm256_blendv_epi8(vb, load(a + 4 * i), showA);
            store(d + 4 * i, keepWhere(transparent32(vb), out, d + 4 * i));
        }
    } else if (l.bytes == 2) {
        // A where L <= t.
        V showA = _mm256_cmpgt_epi16(thresholds16(t), splat16(level - 1));
        V key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
        for (; i + 16 <= n; i += 16) {
            V vb = load(b + 2 * i);
            V out = _mm256_blendv_epi8(vb, load(a + 2 * i), showA);
            store(d + 2 * i, keepWhere(_mm256_cmpeq_epi16(vb, key), out, d + 2 * i));
        }
    }
    if (i < n) {
        ShiftedThresholds rest(t, i);
        plain().crossfadeDither(d + i * l.bytes, a + i * l.bytes, b + i * l.bytes, n - i, l, rest.t,
                                level);
    }
}

void crossfadeDitherInPlace(std::uint8_t* d, const std::uint8_t* b, std::int32_t n,
                            const PixelLayout& l, const std::int32_t* t, std::int32_t level) {
    std::int32_t i = 0;
    if (l.bytes == 4) {
        for (; i + 8 <= n; i += 8) {
            // B where t < L and B is not transparent.
            V vb = load(b + 4 * i);
            V take = _mm256_andnot_si256(transparent32(vb),
                                         _mm256_cmpgt_epi32(splat32(level), load(t + (i & 15))));
            store(d + 4 * i, _mm256_blendv_epi8(load(d + 4 * i), vb, take));
        }
    } else if (l.bytes == 2) {
        // B where t <= L.
        V showB = _mm256_cmpgt_epi16(splat16(level + 1), thresholds16(t));
        V key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
        for (; i + 16 <= n; i += 16) {
            V vb = load(b + 2 * i);
            V take = _mm256_andnot_si256(_mm256_cmpeq_epi16(vb, key), showB);
            store(d + 2 * i, _mm256_blendv_epi8(load(d + 2 * i), vb, take));
        }
    }
    if (i < n) {
        ShiftedThresholds rest(t, i);
        plain().crossfadeDitherInPlace(d + i * l.bytes, b + i * l.bytes, n - i, l, rest.t, level);
    }
}

// --- Mask fades ---

// The weights offset + ((m + phase) mod 256) of 8 mask bytes as 32-bit
// lanes. An offset beyond +-256 shows one picture everywhere, as +-256 does.
V maskWeights8(const std::uint8_t* mask, std::int32_t offset, std::int32_t phase) {
    V m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)));
    V wrapped = _mm256_and_si256(_mm256_add_epi32(m, splat32(phase & 0xFF)), splat32(0xFF));
    return _mm256_add_epi32(wrapped, splat32(clampTo(offset, -256, 256)));
}

// The same for 16 mask bytes as 16-bit lanes.
V maskWeights16(const std::uint8_t* mask, std::int32_t offset, std::int32_t phase) {
    V m = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
    V wrapped = _mm256_and_si256(_mm256_add_epi16(m, splat16(phase & 0xFF)), splat16(0xFF));
    return _mm256_add_epi16(wrapped, splat16(clampTo(offset, -256, 256)));
}

void maskFade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
              const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n, const PixelLayout& l,
              std::int32_t offset, std::int32_t phase, MaskWeights weights) {
    std::int32_t i = 0;
    if (maskStep == 1 && l.bytes == 4) {
        for (; i + 8 <= n; i += 8) {
            V w = maskWeights8(mask + i, offset, phase);
            store(d + 4 * i, weightedPixels(load(b + 4 * i), load(a + 4 * i), w));
        }
    } else if (maskStep == 1 && is555(l)) {
        for (; i + 16 <= n; i += 16) {
            V w = maskWeights16(mask + i, offset, phase);
            w = _mm256_min_epi16(_mm256_max_epi16(w, splat16(0)), splat16(255));
            V k11 = _mm256_slli_epi16(_mm256_srli_epi16(w, 3), 11);
            if (weights == MaskWeights::pairs) {
                // Both pixels of a pair take the weight of the first.
                k11 = _mm256_and_si256(k11, splat32(0xFFFF));
                k11 = _mm256_or_si256(k11, _mm256_slli_epi32(k11, 16));
            }
            store(d + 2 * i, fade555(load(b + 2 * i), load(a + 2 * i), k11));
        }
    }
    if (i < n) {
        plain().maskFade(d + i * l.bytes, a + i * l.bytes, b + i * l.bytes, mask + i * maskStep,
                         maskStep, n - i, l, offset, phase, weights);
    }
}

void maskFadeDither(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                    const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n,
                    const PixelLayout& l, std::int32_t offset, std::int32_t phase,
                    std::int32_t threshold) {
    std::int32_t i = 0;
    if (maskStep == 1 && l.bytes == 2) {
        // Even columns of a block compare with the first threshold, odd ones
        // with 255 minus it.
        V t = splat32((255 - threshold) << 16 | threshold);
        for (; i + 16 <= n; i += 16) {
            V showA = _mm256_cmpgt_epi16(maskWeights16(mask + i, offset, phase), t);
            store(d + 2 * i, _mm256_blendv_epi8(load(b + 2 * i), load(a + 2 * i), showA));
        }
    }
    if (i < n) {
        plain().maskFadeDither(d + i * l.bytes, a + i * l.bytes, b + i * l.bytes,
                               mask + i * maskStep, maskStep, n - i, l, offset, phase, threshold);
    }
}

// --- Ripple ---

void rippleBlend(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                 const std::int32_t* weights, std::int32_t n, const PixelLayout& l) {
    std::int32_t i = 0;
    if (l.bytes == 4) {
        for (; i + 8 <= n; i += 8)
            store(d + 4 * i, weightedPixels(load(a + 4 * i), load(b + 4 * i), load(weights + i)));
    } else if (is555(l)) {
        for (; i + 16 <= n; i += 16) {
            V w = thresholds16(weights + i);  // 16 weights, in order
            V va = load(a + 2 * i), vb = load(b + 2 * i);
            V ca[3], cb[3];
            colours555(va, ca);
            colours555(vb, cb);
            V wb = _mm256_min_epi16(_mm256_max_epi16(w, splat16(0)), splat16(255));
            V wa = _mm256_sub_epi16(splat16(256), wb), out = _mm256_setzero_si256();
            for (int k = 0; k < 3; ++k) {
                V mixed =
                    _mm256_add_epi16(_mm256_mullo_epi16(cb[k], wb), _mm256_mullo_epi16(ca[k], wa));
                V c5 = _mm256_srli_epi16(mixed, 11);  // (>> 8) >> 3
                out = _mm256_or_si256(out, _mm256_sll_epi16(c5, _mm_cvtsi32_si128(10 - 5 * k)));
            }
            out = _mm256_blendv_epi8(out, va, _mm256_cmpgt_epi16(splat16(1), w));
            store(d + 2 * i, _mm256_blendv_epi8(out, vb, _mm256_cmpgt_epi16(w, splat16(254))));
        }
    }
    if (i < n)
        plain().rippleBlend(d + i * l.bytes, a + i * l.bytes, b + i * l.bytes, weights + i, n - i,
                            l);
}

// --- Blur ---

void blur(std::uint8_t* const* rows, const PixelLayout& dl, const std::uint8_t* const* from,
          const PixelLayout& sl, std::int32_t count, std::int32_t n) {
    plain().blur(rows, dl, from, sl, count, n);
}

}  // namespace

const EffectKernels* avx2EffectKernels() {
    static const EffectKernels kernels{
        "avx2",
        dissolveFill,
        dissolveCopy,
        crossfade,
        crossfadeInPlace,
        crossfadeDither,
        crossfadeDitherInPlace,
        maskFade,
        maskFadeDither,
        rippleBlend,
        blur,
    };
    return &kernels;
}

}  // namespace korvex

#else

namespace korvex {

const EffectKernels* avx2EffectKernels() { return nullptr; }

}  // namespace korvex

#endif
