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

[[gnu::always_inline]] inline V load(const void* p) {
    return _mm256_loadu_si256(static_cast<const V*>(p));
}
[[gnu::always_inline]] inline void store(void* p, V v) {
    _mm256_storeu_si256(static_cast<V*>(p), v);
}
[[gnu::always_inline]] inline V splat16(std::int32_t v) {
    return _mm256_set1_epi16(static_cast<short>(v));
}
[[gnu::always_inline]] inline V splat32(std::int32_t v) { return _mm256_set1_epi32(v); }
[[gnu::always_inline]] inline bool any(V mask) { return !_mm256_testz_si256(mask, mask); }
std::int32_t clampTo(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : v > high ? high : v;
}

// Asks for the line kAhead bytes on in a stream the loop walks, so that its
// memory is on the way before the loop gets there. Rows follow one another
// upwards in memory, the order the effects draw them in, so past a row's
// end this is the next row's start. Prefetches never fault.
constexpr std::uintptr_t kAhead = 512;
[[gnu::always_inline]] inline void fetchAhead(const void* p, std::uintptr_t ahead = kAhead) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + ahead),
                 _MM_HINT_T0);
}

// --- Mixing 8-bit channels ---

// Per channel (x (256 - w) + y w) >> 8 for 8 pixels of 32 bits, w (0..256)
// given per 16-bit lane; the fourth byte becomes 0. Each 16-bit lane holds
// two channels: the even one is mixed in the low bits and shifted down, the
// odd one mixed where it stands, its product's high byte being the result.
// The sums stay below 65536, so 16-bit lanes hold them exactly.
[[gnu::always_inline]] inline V mixPixels(V x, V y, V w) {
    const V low = splat16(0x00FF);
    V v = _mm256_sub_epi16(splat16(256), w);
    V even = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(x, low), v),
                              _mm256_mullo_epi16(_mm256_and_si256(y, low), w));
    V odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), v),
                             _mm256_mullo_epi16(_mm256_srli_epi16(y, 8), w));
    // Blue and red from the even lanes, green from the odd ones, the fourth byte 0.
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, splat32(0x0000FF00)));
}

// mixPixels with one weight per pixel (32-bit lanes, 0..256).
[[gnu::always_inline]] inline V mixPixelsBy(V x, V y, V weights) {
    return mixPixels(x, y, _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16)));
}

// x where w <= 0, y where w >= 255 (raw pixels), else mixPixelsBy.
[[gnu::always_inline]] inline V weightedPixels(V x, V y, V w) {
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
[[gnu::always_inline]] inline V fade555(V x, V y, V k11) {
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
[[gnu::always_inline]] inline V channel555(V p, int shift) {
    return _mm256_and_si256(_mm256_srl_epi16(p, _mm_cvtsi32_si128(shift)), splat16(31));
}

// The 8-bit channel values of 16 pixels with the primary colours exact: a
// pixel whose channels are all 0 or 31 (and whose spare bit is clear) is a
// primary, and its 31s read as 255 instead of 248.
[[gnu::always_inline]] inline void colours555(V p, V channels[3]) {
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
[[gnu::always_inline]] inline V thresholds16(const std::int32_t* t) {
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
[[gnu::always_inline]] inline V dissolveLanes(V thresholds, const DissolveRow& row,
                                              std::int32_t block) {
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
[[gnu::always_inline]] inline V lowLanes32(V lanes) {
    return _mm256_cvtepi16_epi32(_mm256_castsi256_si128(lanes));
}
[[gnu::always_inline]] inline V highLanes32(V lanes) {
    return _mm256_cvtepi16_epi32(_mm256_extracti128_si256(lanes, 1));
}
[[gnu::always_inline]] inline __m128i lanes8(V lanes) {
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
            fetchAhead(p);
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
            fetchAhead(p);
            fetchAhead(q);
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
[[gnu::always_inline]] inline V transparent32(V b) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(b, splat32(0x00FFFFFF)), splat32(0x0000FF));
}

// out where keep is clear, the destination's old pixels where it is set.
[[gnu::always_inline]] inline V keepWhere(V keep, V out, const std::uint8_t* d) {
    return any(keep) ? _mm256_blendv_epi8(out, load(d), keep) : out;
}

void crossfade32(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                 const PixelLayout& l, std::int32_t level) {
    V w = splat16(level);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        fetchAhead(a + 4 * i);
        fetchAhead(b + 4 * i);
        fetchAhead(d + 4 * i);
        V vb = load(b + 4 * i);
        store(d + 4 * i,
              keepWhere(transparent32(vb), mixPixels(load(a + 4 * i), vb, w), d + 4 * i));
    }
    if (i < n) plain().crossfade(d + 4 * i, a + 4 * i, b + 4 * i, n - i, l, level);
}

void crossfade16(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                 const PixelLayout& l, std::int32_t level) {
    std::int32_t k = level >> 3, i = 0;
    V k11 = splat16(k << 11), key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
    for (; i + 16 <= n; i += 16) {
        fetchAhead(a + 2 * i);
        fetchAhead(b + 2 * i);
        fetchAhead(d + 2 * i);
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
    if (isPlain555(l)) return crossfade16(d, a, b, n, l, level);
    plain().crossfade(d, a, b, n, l, level);
}

void crossfadeInPlace(std::uint8_t* d, const std::uint8_t* b, std::int32_t n, const PixelLayout& l,
                      std::int32_t level) {
    // 32 bits: the destination itself is the first picture of the blend.
    if (l.bytes == 4) return crossfade32(d, d, b, n, l, level);
    if (!isPlain555(l)) return plain().crossfadeInPlace(d, b, n, l, level);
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

// The weights offset + ((m + phase) mod 256) of mask bytes m clamped to
// 0..255, as bytes: the phase added modulo 256, the offset with saturation.
// An offset beyond +-255 shows one picture everywhere, as +-255 does.
struct ClampedWeights {
    __m128i phase, offset;
    bool raise;
    ClampedWeights(std::int32_t offsetValue, std::int32_t phaseValue)
        : phase(_mm_set1_epi8(static_cast<char>(phaseValue & 0xFF))),
          offset(_mm_set1_epi8(
              static_cast<char>(clampTo(offsetValue, -255, 255) * (offsetValue < 0 ? -1 : 1)))),
          raise(offsetValue >= 0) {}
    [[gnu::always_inline]] __m128i of(__m128i bytes) const {
        __m128i wrapped = _mm_add_epi8(bytes, phase);
        return raise ? _mm_adds_epu8(wrapped, offset) : _mm_subs_epu8(wrapped, offset);
    }
};

// The weights offset + ((m + phase) mod 256) of 16 mask bytes as 16-bit
// lanes. An offset beyond +-256 shows one picture everywhere, as +-256 does.
[[gnu::always_inline]] inline V maskWeights16(const std::uint8_t* mask, std::int32_t offset,
                                              std::int32_t phase) {
    V m = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
    V wrapped = _mm256_and_si256(_mm256_add_epi16(m, splat16(phase & 0xFF)), splat16(0xFF));
    return _mm256_add_epi16(wrapped, splat16(clampTo(offset, -256, 256)));
}

void maskFade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
              const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n, const PixelLayout& l,
              std::int32_t offset, std::int32_t phase, MaskWeights weights) {
    std::int32_t i = 0;
    if (maskStep == 1 && l.bytes == 4) {
        // Weights clamped as bytes; blocks that show one picture whole are
        // copied from it without mixing.
        ClampedWeights weigh(offset, phase);
        for (; i + 8 <= n; i += 8) {
            fetchAhead(a + 4 * i);
            fetchAhead(b + 4 * i);
            fetchAhead(d + 4 * i);
            fetchAhead(mask + i, kAhead / 4);
            __m128i w = weigh.of(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + i)));
            __m128i showB = _mm_cmpeq_epi8(w, _mm_setzero_si128());
            __m128i showA = _mm_cmpeq_epi8(w, _mm_set1_epi8(-1));
            V out;
            if ((_mm_movemask_epi8(showB) & 0xFF) == 0xFF) {
                out = load(b + 4 * i);
            } else if ((_mm_movemask_epi8(showA) & 0xFF) == 0xFF) {
                out = load(a + 4 * i);
            } else {
                V vb = load(b + 4 * i), va = load(a + 4 * i);
                out = mixPixelsBy(vb, va, _mm256_cvtepu8_epi32(w));
                out = _mm256_blendv_epi8(out, vb, _mm256_cvtepi8_epi32(showB));
                out = _mm256_blendv_epi8(out, va, _mm256_cvtepi8_epi32(showA));
            }
            store(d + 4 * i, out);
        }
    } else if (maskStep == 1 && isPlain555(l)) {
        for (; i + 16 <= n; i += 16) {
            fetchAhead(a + 2 * i);
            fetchAhead(b + 2 * i);
            fetchAhead(d + 2 * i);
            fetchAhead(mask + i, kAhead / 2);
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

// --- Displacement ---

// table[index] for 8 indices 0..15 and a table of 16 entries.
[[gnu::always_inline]] inline V lookup16(const std::int32_t* table, V index) {
    V low = _mm256_permutevar8x32_epi32(load(table), index);
    V high = _mm256_permutevar8x32_epi32(load(table + 8), index);
    return _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(index, splat32(7)));
}

// 0 <= v < limit for every lane.
[[gnu::always_inline]] inline V inRange(V v, std::int32_t limit) {
    return _mm256_and_si256(_mm256_cmpgt_epi32(v, splat32(-1)),
                            _mm256_cmpgt_epi32(splat32(limit), v));
}

// Gathers the 32-bit words of 8 pixels of the map's next 8 codes; lanes
// whose code is 0 come out as `nonzero` clear.
[[gnu::always_inline]] inline V displacedWords(const DisplaceSource& s, const std::uint8_t* map,
                                               std::int64_t i, std::int32_t bytes, V& nonzero) {
    V codes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(map + i)));
    nonzero = _mm256_xor_si256(_mm256_cmpeq_epi32(codes, splat32(0)), splat32(-1));
    V x = _mm256_add_epi32(_mm256_add_epi32(splat32(static_cast<std::int32_t>(s.x + i)),
                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                           lookup16(s.across, _mm256_and_si256(codes, splat32(15))));
    V y = _mm256_add_epi32(splat32(static_cast<std::int32_t>(s.y)),
                           lookup16(s.down, _mm256_srli_epi32(codes, 4)));
    V inside = _mm256_and_si256(inRange(x, s.width), inRange(y, s.height));
    V offset = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(splat32(s.height - 1), y),
                                                   splat32(static_cast<std::int32_t>(s.rowBytes))),
                                _mm256_mullo_epi32(x, splat32(bytes)));
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(s.bits),
                                       offset, inside, 1);
}

void displace(std::uint8_t* d, std::int32_t bytes, const std::uint8_t* map, std::int32_t n,
              const DisplaceSource& s) {
    // Offsets and positions must stay within 32-bit lanes.
    bool small = s.rowBytes * s.height < (std::int64_t{1} << 30) &&
                 s.x + n < (std::int64_t{1} << 30) && s.x > -(std::int64_t{1} << 30);
    for (int k = 0; k < 16 && small; ++k) {
        small = s.across[k] > -(1 << 29) && s.across[k] < (1 << 29) && s.down[k] > -(1 << 29) &&
                s.down[k] < (1 << 29);
    }
    std::int32_t i = 0;
    if (small && bytes == 4) {
        for (; i + 8 <= n; i += 8) {
            V nonzero, words = displacedWords(s, map, i, 4, nonzero);
            store(d + 4 * i, _mm256_blendv_epi8(load(d + 4 * i), words, nonzero));
        }
    } else if (small && bytes == 2) {
        // Each gathered word holds the pixel in its low half (and the next
        // two bytes, inside the frame's block, which are dropped).
        for (; i + 16 <= n; i += 16) {
            V nz0, nz1;
            V w0 = _mm256_and_si256(displacedWords(s, map, i, 2, nz0),
                                    splat32(static_cast<std::int32_t>(s.keep)));
            V w1 = _mm256_and_si256(displacedWords(s, map, i + 8, 2, nz1),
                                    splat32(static_cast<std::int32_t>(s.keep)));
            V pixels =
                _mm256_permute4x64_epi64(_mm256_packus_epi32(w0, w1), _MM_SHUFFLE(3, 1, 2, 0));
            V nonzero =
                _mm256_permute4x64_epi64(_mm256_packs_epi32(nz0, nz1), _MM_SHUFFLE(3, 1, 2, 0));
            store(d + 2 * i, _mm256_blendv_epi8(load(d + 2 * i), pixels, nonzero));
        }
    }
    if (i < n) {
        DisplaceSource rest = s;
        rest.x += i;
        plain().displace(d + i * bytes, bytes, map + i, n - i, rest);
    }
}

// --- Stretch ---

// Eight destination pixels whose source columns lie within eight of the
// first: one load of the eight source pixels from there and a permutation.
// False when the columns spread further or run past the source row.
[[gnu::always_inline]] inline bool stretchWindow(const std::int32_t* columns, std::int32_t width,
                                                 V& offsets, std::int32_t& first) {
    first = columns[0];
    if (columns[7] - first > 7 || first + 8 > width) return false;
    offsets = _mm256_sub_epi32(load(columns), splat32(first));
    return true;
}

void stretchRow(std::uint8_t* d, std::int32_t step, const std::uint8_t* s, std::int32_t width,
                const std::int32_t* columns, std::int32_t n, std::int32_t bytes,
                std::uint32_t key) {
    if (bytes == 3) return plain().stretchRow(d, step, s, width, columns, n, bytes, key);
    const V reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    V k = bytes == 4 ? splat32(static_cast<std::int32_t>(key))
                     : splat32(static_cast<std::int32_t>(key & 0xFFFF));
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        V offsets;
        std::int32_t first;
        // The block's pixels from left to right in memory: d + i steps on,
        // or the eight ending at d - i when the row runs leftwards.
        std::uint8_t* block = step > 0 ? d + i * bytes : d - (i + 7) * bytes;
        if (!stretchWindow(columns + i, width, offsets, first)) {
            plain().stretchRow(d + step * i * bytes, step, s, width, columns + i, 8, bytes, key);
            continue;
        }
        if (step < 0) offsets = _mm256_permutevar8x32_epi32(offsets, reverse);
        if (bytes == 4) {
            V pixels = _mm256_permutevar8x32_epi32(load(s + 4 * first), offsets);
            store(block, keepWhere(_mm256_cmpeq_epi32(pixels, k), pixels, block));
        } else {
            V wide = _mm256_cvtepu16_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * first)));
            V pixels = _mm256_permutevar8x32_epi32(wide, offsets);
            V skip = _mm256_cmpeq_epi32(pixels, k);
            __m128i narrow = _mm256_castsi256_si128(_mm256_permute4x64_epi64(
                _mm256_packus_epi32(pixels, pixels), _MM_SHUFFLE(3, 1, 2, 0)));
            __m128i keep = _mm256_castsi256_si128(
                _mm256_permute4x64_epi64(_mm256_packs_epi32(skip, skip), _MM_SHUFFLE(3, 1, 2, 0)));
            if (any(skip)) {
                __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
                narrow = _mm_blendv_epi8(narrow, old, keep);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(block), narrow);
        }
    }
    if (i < n)
        plain().stretchRow(d + step * i * bytes, step, s, width, columns + i, n - i, bytes, key);
}

// --- Ripple ---

void rippleBlend(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                 const std::int32_t* weights, std::int32_t n, const PixelLayout& l) {
    std::int32_t i = 0;
    if (l.bytes == 4) {
        for (; i + 8 <= n; i += 8) {
            fetchAhead(a + 4 * i);
            fetchAhead(b + 4 * i);
            fetchAhead(d + 4 * i);
            store(d + 4 * i, weightedPixels(load(a + 4 * i), load(b + 4 * i), load(weights + i)));
        }
    } else if (isPlain555(l)) {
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

// The steps of the ripple's walk up to pixel i of row dy, in closed form:
// the step at pixel i is taken exactly when i^2 >= s^2 + 2 dy s + 2 dy for
// the s steps before it, and as that bound grows faster than i^2 by the
// time a second step could be due, s(i) counts the s >= 0 with
// (s + dy)^2 <= i^2 + dy^2 - 2 dy.
std::int32_t rippleSteps(std::int64_t i, std::int64_t dy) {
    std::int64_t x = i * i + dy * dy - 2 * dy;
    if (x < 0) return 0;
    auto r = static_cast<std::int64_t>(__builtin_sqrt(static_cast<double>(x)));
    while (r * r > x)
        --r;
    while ((r + 1) * (r + 1) <= x)
        ++r;
    return static_cast<std::int32_t>(r - dy + 1 > 0 ? r - dy + 1 : 0);
}

void rippleWeights(std::int32_t* weights, std::int32_t half, std::int64_t dy,
                   const std::int32_t* cosine, std::int64_t base, std::int64_t step) {
    // Beyond these sizes the squares leave the float's exact range.
    if (half > 16384 || dy > 16384 || step > 255) {
        return plain().rippleWeights(weights, half, dy, cosine, base, step);
    }
    // A base this far out puts every weight at 0 or 255, as the clamp does.
    auto b = static_cast<std::int32_t>(base < -(1 << 24)  ? -(1 << 24)
                                       : base > (1 << 24) ? (1 << 24)
                                                          : base);
    auto stride = static_cast<std::int32_t>(step);
    auto d = static_cast<std::int32_t>(dy);
    const V reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    V column = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::int32_t i = 0;
    for (; i + 8 <= half; i += 8, column = _mm256_add_epi32(column, splat32(8))) {
        V x = _mm256_add_epi32(_mm256_mullo_epi32(column, column), splat32(d * d - 2 * d));
        V r = _mm256_cvttps_epi32(
            _mm256_sqrt_ps(_mm256_cvtepi32_ps(_mm256_max_epi32(x, splat32(0)))));
        // The float root may be one off either way: r * r <= x < (r + 1)^2.
        r = _mm256_add_epi32(r, _mm256_cmpgt_epi32(_mm256_mullo_epi32(r, r), x));
        V next = _mm256_add_epi32(r, splat32(1));
        r = _mm256_sub_epi32(
            r, _mm256_cmpgt_epi32(_mm256_add_epi32(x, splat32(1)), _mm256_mullo_epi32(next, next)));
        V steps = _mm256_max_epi32(_mm256_sub_epi32(r, splat32(d - 1)), splat32(0));
        steps = _mm256_andnot_si256(_mm256_cmpgt_epi32(splat32(0), x), steps);
        V v = _mm256_add_epi32(
            _mm256_i32gather_epi32(cosine, steps, 4),
            _mm256_sub_epi32(splat32(b), _mm256_mullo_epi32(steps, splat32(stride))));
        v = _mm256_min_epi32(_mm256_max_epi32(v, splat32(0)), splat32(255));
        store(weights + half + i, v);
        store(weights + half - 8 - i, _mm256_permutevar8x32_epi32(v, reverse));
    }
    for (; i < half; ++i) {
        std::int32_t s = rippleSteps(i, dy);
        std::int64_t v = cosine[s] + std::int64_t{b} - std::int64_t{stride} * s;
        weights[half + i] = weights[half - 1 - i] = static_cast<std::int32_t>(v < 0     ? 0
                                                                              : v > 255 ? 255
                                                                                        : v);
    }
}

// --- Blur ---

std::uint32_t word(const std::uint8_t* p) {
    std::uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

// Column c (clamped to the row) of four 32-bit rows as 16-bit channel
// lanes: rows 0 and 1 in the low half, 2 and 3 in the high half.
[[gnu::always_inline]] inline V columnAt(const std::uint8_t* const* s, std::int32_t n,
                                         std::int64_t c) {
    std::int64_t x = c < 0 ? 0 : c >= n ? n - 1 : c;
    __m128i pixels =
        _mm_setr_epi32(static_cast<int>(word(s[0] + 4 * x)), static_cast<int>(word(s[1] + 4 * x)),
                       static_cast<int>(word(s[2] + 4 * x)), static_cast<int>(word(s[3] + 4 * x)));
    return _mm256_cvtepu8_epi16(pixels);
}

// Columns c .. c + 3 (inside the row) of four rows, by transposing the
// rows' pixels, stored at out[0 .. 3].
void columns4(const std::uint8_t* s0, const std::uint8_t* s1, const std::uint8_t* s2,
              const std::uint8_t* s3, std::int64_t c, V* out) {
    __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 + 4 * c));
    __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + 4 * c));
    __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + 4 * c));
    __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s3 + 4 * c));
    __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpackhi_epi32(r0, r1);
    __m128i t2 = _mm_unpacklo_epi32(r2, r3), t3 = _mm_unpackhi_epi32(r2, r3);
    store(out, _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(t0, t2)));
    store(out + 1, _mm256_cvtepu8_epi16(_mm_unpackhi_epi64(t0, t2)));
    store(out + 2, _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(t1, t3)));
    store(out + 3, _mm256_cvtepu8_epi16(_mm_unpackhi_epi64(t1, t3)));
}

// Writes the blurred columns i .. i + count - 1 (count <= 4) to four rows.
void storeColumns(std::uint8_t* const* d, std::int64_t i, const V* columns, int count) {
    if (count == 4) {
        V x = _mm256_shuffle_epi32(_mm256_packus_epi16(columns[0], columns[1]),
                                   _MM_SHUFFLE(3, 1, 2, 0));
        V y = _mm256_shuffle_epi32(_mm256_packus_epi16(columns[2], columns[3]),
                                   _MM_SHUFFLE(3, 1, 2, 0));
        // The fourth bytes summed the sources' fourth bytes: they become 0.
        V colour = splat32(0x00FFFFFF);
        V rows02 = _mm256_and_si256(_mm256_unpacklo_epi64(x, y), colour);
        V rows13 = _mm256_and_si256(_mm256_unpackhi_epi64(x, y), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d[0] + 4 * i), _mm256_castsi256_si128(rows02));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d[2] + 4 * i),
                         _mm256_extracti128_si256(rows02, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d[1] + 4 * i), _mm256_castsi256_si128(rows13));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d[3] + 4 * i),
                         _mm256_extracti128_si256(rows13, 1));
        return;
    }
    for (int k = 0; k < count; ++k) {
        __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(columns[k]),
                                         _mm256_extracti128_si256(columns[k], 1));
        alignas(16) std::uint32_t pixels[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(pixels), bytes);
        for (int row = 0; row < 4; ++row) {
            pixels[row] &= 0x00FFFFFF;
            __builtin_memcpy(d[row] + 4 * (i + k), &pixels[row], 4);
        }
    }
}

// Heap rows for the 16-bit blur, released with the owner.
struct RowBuffer {
    explicit RowBuffer(std::size_t bytes) : p(static_cast<std::uint8_t*>(::operator new(bytes))) {}
    ~RowBuffer() { ::operator delete(p); }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    std::uint8_t* p;
};

// Four 32-bit rows: the running sums of the plain loop for four rows and
// their channels at once, over the rows' columns transposed first into one
// buffer (15 repeated end columns before the row and 17 after it).
// total(i + 1) = total(i) + difference(i), and the difference changes by
// column(i + 17) - 2 column(i + 1) + column(i - 15).
void blurFour32(std::uint8_t* const* d, const std::uint8_t* const* s, std::int32_t n) {
    RowBuffer buffer((static_cast<std::size_t>(n) + 32) * sizeof(V));
    V* column = reinterpret_cast<V*>(buffer.p) + 15;  // column[-15 .. n + 16]
    auto put = [&](std::int64_t c, V v) { store(column + c, v); };
    auto get = [&](std::int64_t c) { return load(column + c); };
    for (std::int64_t c = -15; c < 0; ++c)
        put(c, columnAt(s, n, c));
    std::int64_t c = 0;
    for (; c + 4 <= n; c += 4)
        columns4(s[0], s[1], s[2], s[3], c, column + c);
    for (; c <= n + 16; ++c)
        put(c, columnAt(s, n, c));
    V total = _mm256_setzero_si256(), difference = total;
    for (std::int64_t k = -15; k <= 15; ++k)
        total = _mm256_add_epi16(total, _mm256_mullo_epi16(get(k), splat16(16 - (k < 0 ? -k : k))));
    for (std::int64_t k = 1; k <= 16; ++k)
        difference = _mm256_add_epi16(difference, _mm256_sub_epi16(get(k), get(k - 16)));
    std::uint8_t* rows[4] = {d[0], d[1], d[2], d[3]};
    auto next = [&](std::int64_t i) {
        V out = _mm256_srli_epi16(total, 8);
        total = _mm256_add_epi16(total, difference);
        V middle = get(i + 1);
        V change = _mm256_sub_epi16(_mm256_add_epi16(get(i + 17), get(i - 15)),
                                    _mm256_add_epi16(middle, middle));
        difference = _mm256_add_epi16(difference, change);
        return out;
    };
    V out[4];
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        out[0] = next(i);
        out[1] = next(i + 1);
        out[2] = next(i + 2);
        out[3] = next(i + 3);
        storeColumns(rows, i, out, 4);
    }
    for (int k = 0; i + k < n; ++k)
        out[k] = next(i + k);
    if (n & 3) storeColumns(rows, n - (n & 3), out, n & 3);
}

// 5-5-5 pixels to 32-bit colours (primaries exact) and back (upper five bits).
void row555To32(std::uint8_t* d, const std::uint8_t* s, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        V c[3];
        colours555(load(s + 2 * i), c);
        V low = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_cvtepu16_epi32(_mm256_castsi256_si128(c[2])),
                _mm256_slli_epi32(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(c[1])), 8)),
            _mm256_slli_epi32(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(c[0])), 16));
        V high = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_cvtepu16_epi32(_mm256_extracti128_si256(c[2], 1)),
                _mm256_slli_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(c[1], 1)), 8)),
            _mm256_slli_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(c[0], 1)), 16));
        store(d + 4 * i, low);
        store(d + 4 * i + 32, high);
    }
    for (; i < n; ++i) {
        std::uint32_t p = static_cast<std::uint32_t>(s[2 * i] | s[2 * i + 1] << 8), c[3];
        bool primary = p < 0x8000;
        for (int k = 0; k < 3; ++k) {
            c[k] = (p >> (10 - 5 * k)) & 31;
            primary = primary && (c[k] == 0 || c[k] == 31);
        }
        std::uint32_t colour = 0;
        for (int k = 0; k < 3; ++k)
            colour |= ((c[k] << 3) | (primary ? c[k] >> 2 : 0)) << (16 - 8 * k);
        __builtin_memcpy(d + 4 * i, &colour, 4);
    }
}

void row32To555(std::uint8_t* d, const std::uint8_t* s, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        V half[2];
        for (int h = 0; h < 2; ++h) {
            V p = load(s + 4 * i + 32 * h);
            V r = _mm256_and_si256(_mm256_srli_epi32(p, 9), splat32(0x7C00));
            V g = _mm256_and_si256(_mm256_srli_epi32(p, 6), splat32(0x03E0));
            V b = _mm256_and_si256(_mm256_srli_epi32(p, 3), splat32(0x001F));
            half[h] = _mm256_or_si256(_mm256_or_si256(r, g), b);
        }
        store(d + 2 * i, _mm256_permute4x64_epi64(_mm256_packus_epi32(half[0], half[1]),
                                                  _MM_SHUFFLE(3, 1, 2, 0)));
    }
    for (; i < n; ++i) {
        std::uint32_t p = word(s + 4 * i);
        std::uint32_t v = ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F);
        d[2 * i] = static_cast<std::uint8_t>(v);
        d[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
}

void blur(std::uint8_t* const* rows, const PixelLayout& dl, const std::uint8_t* const* from,
          const PixelLayout& sl, std::int32_t count, std::int32_t n) {
    bool wide = dl.bytes == 4 && sl.bytes == 4;
    bool narrow = isPlain555(dl) && isPlain555(sl);
    if (count < 4 || n < 1 || (!wide && !narrow)) return plain().blur(rows, dl, from, sl, count, n);
    // Four rows at a time, the rest by the plain loop.
    if (count > 4) {
        blur(rows, dl, from, sl, 4, n);
        return blur(rows + 4, dl, from + 4, sl, count - 4, n);
    }
    if (wide) return blurFour32(rows, from, n);
    std::size_t bytes = static_cast<std::size_t>(n) * 4;
    RowBuffer buffer(bytes * 8);
    std::uint8_t* colours[4];
    std::uint8_t* blurred[4];
    for (int k = 0; k < 4; ++k) {
        colours[k] = buffer.p + bytes * k;
        blurred[k] = buffer.p + bytes * (4 + k);
        row555To32(colours[k], from[k], n);
    }
    blurFour32(blurred, colours, n);
    for (int k = 0; k < 4; ++k)
        row32To555(rows[k], blurred[k], n);
}

}  // namespace

const EffectKernels* avx2EffectKernels() {
    static const EffectKernels kernels{
        .name = "avx2",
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
    return &kernels;
}

}  // namespace korvex

#else

namespace korvex {

const EffectKernels* avx2EffectKernels() { return nullptr; }

}  // namespace korvex

#endif
