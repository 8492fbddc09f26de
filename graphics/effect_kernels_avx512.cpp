// The effect row loops for processors with AVX-512 (F, BW, VL): 16 pixels
// of 32 bits or 32 of 16 bits per step, the row's last pixels through
// masked loads and stores, and pixels left alone by masked stores instead of
// blends with the destination. The loops this set does not have (24-bit
// rows, 16-bit layouts other than 5-5-5, the crossfades' dithered forms,
// the ripple's weights) are the AVX2 set's.
//
// This file alone is compiled for AVX-512. So that none of its code can
// stand in for an ordinary build of a shared inline function, it calls
// nothing inline from other headers and constructs no type declared
// elsewhere that has an inline constructor.
#include "graphics/effect_kernels.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__)
#if defined(__GNUC__) && !defined(__clang__)
// GCC takes the undefined vectors inside its AVX-512 intrinsics for
// uninitialized values once they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace korvex {
namespace {

using Z = __m512i;

const EffectKernels& wide() { return *avx2EffectKernels(); }

[[gnu::always_inline]] inline Z splat16(std::int32_t v) {
    return _mm512_set1_epi16(static_cast<short>(v));
}
[[gnu::always_inline]] inline Z splat32(std::int32_t v) { return _mm512_set1_epi32(v); }

// The lanes of the first `count` of `lanes` lanes (count may exceed them).
[[gnu::always_inline]] inline __mmask16 first16(std::int32_t count) {
    return count >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << count) - 1);
}
[[gnu::always_inline]] inline __mmask32 first32(std::int32_t count) {
    return count >= 32 ? __mmask32(0xFFFFFFFF) : static_cast<__mmask32>((1u << count) - 1);
}

// The 16 pixels of 32 bits (or 32 of 16 bits) at p, those past the row 0.
[[gnu::always_inline]] inline Z load32(const std::uint8_t* p, __mmask16 m) {
    return _mm512_maskz_loadu_epi32(m, p);
}
[[gnu::always_inline]] inline Z load16(const std::uint8_t* p, __mmask32 m) {
    return _mm512_maskz_loadu_epi16(m, p);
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

// Per channel (x (256 - w) + y w) >> 8 for 16 pixels of 32 bits, w (0..256)
// given per 16-bit lane; the fourth byte becomes 0. Each 16-bit lane holds
// two channels: the even one is mixed in the low bits and shifted down, the
// odd one mixed where it stands, its product's high byte being the result.
// The sums stay below 65536, so 16-bit lanes hold them exactly.
[[gnu::always_inline]] inline Z mixPixels(Z x, Z y, Z w) {
    const Z low = splat16(0x00FF);
    Z v = _mm512_sub_epi16(splat16(256), w);
    Z even = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(x, low), v),
                              _mm512_mullo_epi16(_mm512_and_si512(y, low), w));
    Z odd = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(x, 8), v),
                             _mm512_mullo_epi16(_mm512_srli_epi16(y, 8), w));
    // even >> 8 | (odd & green's byte): blue, green and red, the fourth byte 0.
    return _mm512_ternarylogic_epi32(_mm512_srli_epi16(even, 8), odd, splat32(0x0000FF00), 0xF8);
}

// mixPixels with one weight per pixel (32-bit lanes, 0..256).
[[gnu::always_inline]] inline Z mixPixelsBy(Z x, Z y, Z w) {
    return mixPixels(x, y, _mm512_or_si512(w, _mm512_slli_epi32(w, 16)));
}

// x where w <= 0, y where w >= 255 (raw pixels), else mixPixelsBy.
[[gnu::always_inline]] inline Z weightedPixels(Z x, Z y, Z w) {
    Z mixed = mixPixelsBy(x, y, _mm512_min_epi32(_mm512_max_epi32(w, splat32(0)), splat32(255)));
    mixed = _mm512_mask_mov_epi32(mixed, _mm512_cmplt_epi32_mask(w, splat32(1)), x);
    return _mm512_mask_mov_epi32(mixed, _mm512_cmpgt_epi32_mask(w, splat32(254)), y);
}

// --- 5-5-5 pixels ---

constexpr std::int32_t kChannelMasks555[3] = {0x7C00, 0x03E0, 0x001F};

// Per 5-bit channel x + trunc(k (y - x) / 32) for 32 pixels, k (0..31) given
// per lane as k << 11: the magnitude of each channel's difference, taken
// where it stands in the pixel, times k << 11 and shifted down by 16 is
// k |d| / 32 at the channel's place; masking drops the fraction below it.
// The result is x plus the signed steps of its channels, each channel's
// sum staying in 0..31, so no sum carries into the next channel.
[[gnu::always_inline]] inline Z fade555(Z x, Z y, Z k11) {
    Z out = _mm512_and_si512(x, splat16(0x7FFF));
    for (std::int32_t mask : kChannelMasks555) {
        Z m = splat16(mask);
        Z difference = _mm512_sub_epi16(_mm512_and_si512(y, m), _mm512_and_si512(x, m));
        Z step = _mm512_and_si512(_mm512_mulhi_epu16(_mm512_abs_epi16(difference), k11), m);
        // -step where the channel falls.
        step = _mm512_mask_sub_epi16(step, _mm512_movepi16_mask(difference), _mm512_setzero_si512(),
                                     step);
        out = _mm512_add_epi16(out, step);
    }
    return out;
}

// The 5-bit channel at `shift` of 32 pixels, in the low bits of each lane.
template <int Shift>
[[gnu::always_inline]] inline Z channel555(Z p) {
    return _mm512_and_si512(_mm512_srli_epi16(p, Shift), splat16(31));
}

// --- Dissolves ---

// Whether the 16 columns of dissolve block `block` (columns 16 block ..
// 16 block + 15) are drawn, from the row's 16 thresholds as 16-bit lanes.
[[gnu::always_inline]] inline __mmask16 dissolveBlock(__m256i thresholds, const DissolveRow& row,
                                                      std::int32_t block) {
    std::uint32_t factor = (2 * static_cast<std::uint32_t>(block) + row.rowFactor) & 0xFF;
    __m256i value = _mm256_and_si256(
        _mm256_mullo_epi16(thresholds, _mm256_set1_epi16(static_cast<short>(factor))),
        _mm256_set1_epi16(0xFF));
    __mmask16 atLeastLow =
        _mm256_cmpge_epi16_mask(value, _mm256_set1_epi16(static_cast<short>(row.low)));
    return _mm256_mask_cmplt_epi16_mask(atLeastLow, value,
                                        _mm256_set1_epi16(static_cast<short>(row.high)));
}

// The row's 16 thresholds as 16-bit lanes, in order.
[[gnu::always_inline]] inline __m256i thresholds16(const std::int32_t* t) {
    return _mm512_cvtepi32_epi16(_mm512_loadu_si512(t));
}

// Calls each(column, drawn, count) for the blocks of 16 columns of a row
// (the last one with `count` < 16 columns when the row ends inside it).
template <class Each>
void dissolveBlocks(std::int32_t n, const DissolveRow& row, Each each) {
    __m256i thresholds = thresholds16(row.thresholds);
    for (std::int32_t i = 0; i < n; i += 16) {
        __mmask16 inRow = first16(n - i);
        each(i, static_cast<__mmask16>(dissolveBlock(thresholds, row, i >> 4) & inRow));
    }
}

void dissolveFill(std::uint8_t* d, std::int32_t n, std::int32_t bytes, const DissolveRow& row,
                  std::uint32_t pixel) {
    if (bytes != 4 && bytes != 2) return wide().dissolveFill(d, n, bytes, row, pixel);
    auto value = static_cast<std::int32_t>(pixel);
    if (bytes == 4) {
        Z v = splat32(value);
        dissolveBlocks(n, row, [&](std::int32_t i, __mmask16 drawn) {
            fetchAhead(d + 4 * i);
            _mm512_mask_storeu_epi32(d + 4 * i, drawn, v);
        });
        return;
    }
    // 16 bits: two blocks per store, their masks side by side.
    Z v = splat16(value);
    __m256i thresholds = thresholds16(row.thresholds);
    for (std::int32_t i = 0; i < n; i += 32) {
        fetchAhead(d + 2 * i);
        __mmask32 drawn = _mm512_kunpackw(dissolveBlock(thresholds, row, (i >> 4) + 1),
                                          dissolveBlock(thresholds, row, i >> 4));
        _mm512_mask_storeu_epi16(d + 2 * i, drawn & first32(n - i), v);
    }
}

void dissolveCopy(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t bytes,
                  const DissolveRow& row, std::uint32_t key) {
    if (bytes != 4 && bytes != 2) return wide().dissolveCopy(d, s, n, bytes, row, key);
    auto k = static_cast<std::int32_t>(key);
    if (bytes == 4) {
        Z keys = splat32(k);
        dissolveBlocks(n, row, [&](std::int32_t i, __mmask16 drawn) {
            fetchAhead(s + 4 * i);
            fetchAhead(d + 4 * i);
            Z source = load32(s + 4 * i, drawn);
            _mm512_mask_storeu_epi32(d + 4 * i, _mm512_mask_cmpneq_epi32_mask(drawn, source, keys),
                                     source);
        });
        return;
    }
    Z keys = splat16(k);
    __m256i thresholds = thresholds16(row.thresholds);
    for (std::int32_t i = 0; i < n; i += 32) {
        fetchAhead(s + 2 * i);
        fetchAhead(d + 2 * i);
        __mmask32 drawn = _mm512_kunpackw(dissolveBlock(thresholds, row, (i >> 4) + 1),
                                          dissolveBlock(thresholds, row, i >> 4)) &
                          first32(n - i);
        Z source = load16(s + 2 * i, drawn);
        _mm512_mask_storeu_epi16(d + 2 * i, _mm512_mask_cmpneq_epi16_mask(drawn, source, keys),
                                 source);
    }
}

// --- Crossfades ---

// 32 bits: pixels whose low 24 bits are not 0x0000FF (not transparent).
[[gnu::always_inline]] inline __mmask16 opaque32(__mmask16 m, Z b) {
    return _mm512_mask_cmpneq_epi32_mask(m, _mm512_and_si512(b, splat32(0x00FFFFFF)),
                                         splat32(0x0000FF));
}

void crossfade32(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                 std::int32_t level) {
    Z w = splat16(level);
    for (std::int32_t i = 0; i < n; i += 16) {
        __mmask16 m = first16(n - i);
        fetchAhead(a + 4 * i);
        fetchAhead(b + 4 * i);
        fetchAhead(d + 4 * i);
        Z vb = load32(b + 4 * i, m);
        _mm512_mask_storeu_epi32(d + 4 * i, opaque32(m, vb),
                                 mixPixels(load32(a + 4 * i, m), vb, w));
    }
}

void crossfade16(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                 const PixelLayout& l, std::int32_t level) {
    std::int32_t k = level >> 3;
    Z k11 = splat16(k << 11), key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
    for (std::int32_t i = 0; i < n; i += 32) {
        __mmask32 m = first32(n - i);
        fetchAhead(a + 2 * i);
        fetchAhead(b + 2 * i);
        fetchAhead(d + 2 * i);
        Z va = load16(a + 2 * i, m), vb = load16(b + 2 * i, m);
        // At level 256 (k = 32) the multiplier would not fit: the result is b.
        Z out = k == 32 ? _mm512_and_si512(vb, splat16(0x7FFF)) : fade555(va, vb, k11);
        _mm512_mask_storeu_epi16(d + 2 * i, _mm512_mask_cmpneq_epi16_mask(m, vb, key), out);
    }
}

void crossfade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
               const PixelLayout& l, std::int32_t level) {
    if (l.bytes == 4) return crossfade32(d, a, b, n, level);
    if (isPlain555(l)) return crossfade16(d, a, b, n, l, level);
    wide().crossfade(d, a, b, n, l, level);
}

void crossfadeInPlace(std::uint8_t* d, const std::uint8_t* b, std::int32_t n, const PixelLayout& l,
                      std::int32_t level) {
    // 32 bits: the destination itself is the first picture of the blend.
    if (l.bytes == 4) return crossfade32(d, d, b, n, level);
    if (!isPlain555(l)) return wide().crossfadeInPlace(d, b, n, l, level);
    // 5-5-5: (b L + d (256 - L)) >> 8 on the 6-bit channels is the same as
    // on the 5-bit ones, every 6-bit value being twice a 5-bit one.
    Z wb = splat16(level), wd = splat16(256 - level);
    Z key = splat16(static_cast<std::int32_t>(l.primaryPixels[1]));
    auto mix = [&](Z cb, Z cd) {
        return _mm512_srli_epi16(
            _mm512_add_epi16(_mm512_mullo_epi16(cb, wb), _mm512_mullo_epi16(cd, wd)), 8);
    };
    for (std::int32_t i = 0; i < n; i += 32) {
        __mmask32 m = first32(n - i);
        fetchAhead(b + 2 * i);
        fetchAhead(d + 2 * i);
        Z vd = load16(d + 2 * i, m), vb = load16(b + 2 * i, m);
        Z red = _mm512_slli_epi16(mix(channel555<10>(vb), channel555<10>(vd)), 10);
        Z green = _mm512_slli_epi16(mix(channel555<5>(vb), channel555<5>(vd)), 5);
        Z blue = mix(channel555<0>(vb), channel555<0>(vd));
        Z out = _mm512_ternarylogic_epi32(red, green, blue, 0xFE);
        _mm512_mask_storeu_epi16(d + 2 * i, _mm512_mask_cmpneq_epi16_mask(m, vb, key), out);
    }
}

// --- Mask fades ---

std::int32_t clampTo(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : v > high ? high : v;
}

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
    [[gnu::always_inline]] __m256i of(__m256i bytes) const {
        __m256i wrapped = _mm256_add_epi8(bytes, _mm256_broadcastsi128_si256(phase));
        __m256i by = _mm256_broadcastsi128_si256(offset);
        return raise ? _mm256_adds_epu8(wrapped, by) : _mm256_subs_epu8(wrapped, by);
    }
};

// The unclamped weights of 32 mask bytes as 16-bit lanes.
[[gnu::always_inline]] inline Z maskWeights32(const std::uint8_t* mask, __mmask32 m,
                                              std::int32_t offset, std::int32_t phase) {
    Z bytes = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, mask));
    Z wrapped = _mm512_and_si512(_mm512_add_epi16(bytes, splat16(phase & 0xFF)), splat16(0xFF));
    return _mm512_add_epi16(wrapped, splat16(clampTo(offset, -256, 256)));
}

// 16 weight bytes as the 16-bit channel lanes of 16 pixels: weight k in
// both halves of 32-bit lane k.
[[gnu::always_inline]] inline Z pixelWeights(__m128i weights) {
    const Z spread =
        _mm512_set_epi8(-1, 15, -1, 15, -1, 14, -1, 14, -1, 13, -1, 13, -1, 12, -1, 12,  //
                        -1, 11, -1, 11, -1, 10, -1, 10, -1, 9, -1, 9, -1, 8, -1, 8,      //
                        -1, 7, -1, 7, -1, 6, -1, 6, -1, 5, -1, 5, -1, 4, -1, 4,          //
                        -1, 3, -1, 3, -1, 2, -1, 2, -1, 1, -1, 1, -1, 0, -1, 0);
    return _mm512_shuffle_epi8(_mm512_broadcast_i32x4(weights), spread);
}

// Blocks whose weights all show one picture take its pixels as they are;
// only the others are mixed.
void maskFade(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
              const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n, const PixelLayout& l,
              std::int32_t offset, std::int32_t phase, MaskWeights weights) {
    ClampedWeights weigh(offset, phase);
    if (maskStep == 1 && l.bytes == 4) {
        for (std::int32_t i = 0; i < n; i += 16) {
            __mmask16 m = first16(n - i);
            fetchAhead(a + 4 * i);
            fetchAhead(b + 4 * i);
            fetchAhead(d + 4 * i);
            fetchAhead(mask + i, kAhead / 4);
            __m128i w = weigh.of(_mm_maskz_loadu_epi8(m, mask + i));
            __mmask16 showA = _mm_mask_cmpeq_epi8_mask(m, w, _mm_set1_epi8(-1));
            __mmask16 showB = _mm_mask_cmpeq_epi8_mask(m, w, _mm_setzero_si128());
            Z out;
            if (showB == m) {
                out = load32(b + 4 * i, m);
            } else if (showA == m) {
                out = load32(a + 4 * i, m);
            } else {
                Z vb = load32(b + 4 * i, m), va = load32(a + 4 * i, m);
                out = mixPixels(vb, va, pixelWeights(w));
                out = _mm512_mask_mov_epi32(out, showB, vb);
                out = _mm512_mask_mov_epi32(out, showA, va);
            }
            _mm512_mask_storeu_epi32(d + 4 * i, m, out);
        }
        return;
    }
    if (maskStep == 1 && isPlain555(l)) {
        for (std::int32_t i = 0; i < n; i += 32) {
            __mmask32 m = first32(n - i);
            fetchAhead(a + 2 * i);
            fetchAhead(b + 2 * i);
            fetchAhead(d + 2 * i);
            fetchAhead(mask + i, kAhead / 2);
            __m256i w = weigh.of(_mm256_maskz_loadu_epi8(m, mask + i));
            // (w >> 3) << 11.
            Z k11 =
                _mm512_and_si512(_mm512_slli_epi16(_mm512_cvtepu8_epi16(w), 8), splat16(0xF800));
            if (weights == MaskWeights::pairs) {
                // Both pixels of a pair take the weight of the first.
                k11 = _mm512_and_si512(k11, splat32(0xFFFF));
                k11 = _mm512_or_si512(k11, _mm512_slli_epi32(k11, 16));
            }
            Z vb = load16(b + 2 * i, m);
            // With every weight below 8 the pixels are B's channels.
            Z out = _mm512_mask_test_epi16_mask(m, k11, k11) == 0
                        ? _mm512_and_si512(vb, splat16(0x7FFF))
                        : fade555(vb, load16(a + 2 * i, m), k11);
            _mm512_mask_storeu_epi16(d + 2 * i, m, out);
        }
        return;
    }
    wide().maskFade(d, a, b, mask, maskStep, n, l, offset, phase, weights);
}

void maskFadeDither(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                    const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n,
                    const PixelLayout& l, std::int32_t offset, std::int32_t phase,
                    std::int32_t threshold) {
    if (maskStep != 1 || l.bytes != 2) {
        return wide().maskFadeDither(d, a, b, mask, maskStep, n, l, offset, phase, threshold);
    }
    // Even columns compare with the first threshold, odd ones with 255 minus it.
    Z t = splat32((255 - threshold) << 16 | threshold);
    for (std::int32_t i = 0; i < n; i += 32) {
        __mmask32 m = first32(n - i);
        fetchAhead(a + 2 * i);
        fetchAhead(b + 2 * i);
        fetchAhead(d + 2 * i);
        fetchAhead(mask + i, kAhead / 2);
        __mmask32 showA = _mm512_cmpgt_epi16_mask(maskWeights32(mask + i, m, offset, phase), t);
        Z out = _mm512_mask_mov_epi16(load16(b + 2 * i, m), showA, load16(a + 2 * i, m));
        _mm512_mask_storeu_epi16(d + 2 * i, m, out);
    }
}

// --- Displacement ---

// Gathers the 32-bit words of 16 pixels of the map's next 16 codes (of the
// first `count`); `moved` comes out set for the lanes whose code is not 0.
[[gnu::always_inline]] inline Z displacedWords(const DisplaceSource& s, const std::uint8_t* map,
                                               std::int64_t i, std::int32_t count,
                                               std::int32_t bytes, __mmask16& moved) {
    __mmask16 inRow = first16(count);
    Z codes = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(inRow, map + i));
    moved = _mm512_mask_test_epi32_mask(inRow, codes, codes);
    Z across = _mm512_permutexvar_epi32(_mm512_and_si512(codes, splat32(15)),
                                        _mm512_loadu_si512(s.across));
    Z down = _mm512_permutexvar_epi32(_mm512_srli_epi32(codes, 4), _mm512_loadu_si512(s.down));
    Z x = _mm512_add_epi32(
        _mm512_add_epi32(splat32(static_cast<std::int32_t>(s.x + i)),
                         _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
        across);
    Z y = _mm512_add_epi32(splat32(static_cast<std::int32_t>(s.y)), down);
    // 0 <= x < width and 0 <= y < height, as unsigned comparisons.
    __mmask16 inside = _mm512_mask_cmplt_epu32_mask(
        _mm512_mask_cmplt_epu32_mask(moved, x, splat32(s.width)), y, splat32(s.height));
    Z offset = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(splat32(s.height - 1), y),
                                                   splat32(static_cast<std::int32_t>(s.rowBytes))),
                                _mm512_mullo_epi32(x, splat32(bytes)));
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inside, offset, s.bits, 1);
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
    if (!small || (bytes != 4 && bytes != 2)) return wide().displace(d, bytes, map, n, s);
    if (bytes == 4) {
        for (std::int32_t i = 0; i < n; i += 16) {
            __mmask16 moved;
            Z words = displacedWords(s, map, i, n - i, 4, moved);
            _mm512_mask_storeu_epi32(d + 4 * i, moved, words);
        }
        return;
    }
    // Each gathered word holds the pixel in its low half (and the next two
    // bytes, inside the frame's block, which are dropped).
    Z keep = splat32(static_cast<std::int32_t>(s.keep));
    for (std::int32_t i = 0; i < n; i += 16) {
        __mmask16 moved;
        Z words = _mm512_and_si512(displacedWords(s, map, i, n - i, 2, moved), keep);
        _mm256_mask_storeu_epi16(d + 2 * i, moved, _mm512_cvtepi32_epi16(words));
    }
}

// --- Stretch ---

// 16 pixels of 32 bits (or 32 of 16) in memory order, lanes reversed.
const std::int32_t kReverse32[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
const std::int16_t kReverse16[32] = {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                     15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

// A block of `count` destination pixels whose source columns lie within
// `count` of the first is one load of the source window (cut at the row's
// end) and a permutation; the others go by the AVX2 loops.
void stretchRow(std::uint8_t* d, std::int32_t step, const std::uint8_t* s, std::int32_t width,
                const std::int32_t* columns, std::int32_t n, std::int32_t bytes,
                std::uint32_t key) {
    if (bytes != 4 && bytes != 2)
        return wide().stretchRow(d, step, s, width, columns, n, bytes, key);
    std::int32_t count = bytes == 4 ? 16 : 32;
    std::int32_t i = 0;
    for (; i + count <= n; i += count) {
        std::int32_t first = columns[i];
        // The block's pixels from left to right in memory: d + i steps on,
        // or the ones ending at d - i when the row runs leftwards.
        std::uint8_t* block = step > 0 ? d + i * bytes : d - (i + count - 1) * bytes;
        if (columns[i + count - 1] - first >= count) {
            wide().stretchRow(d + step * i * bytes, step, s, width, columns + i, count, bytes, key);
            continue;
        }
        Z offsets = _mm512_sub_epi32(_mm512_loadu_si512(columns + i), splat32(first));
        if (bytes == 4) {
            if (step < 0)
                offsets = _mm512_permutexvar_epi32(_mm512_loadu_si512(kReverse32), offsets);
            Z window = load32(s + 4 * first, first16(width - first));
            Z pixels = _mm512_permutexvar_epi32(offsets, window);
            _mm512_mask_storeu_epi32(
                block, _mm512_cmpneq_epi32_mask(pixels, splat32(static_cast<std::int32_t>(key))),
                pixels);
            continue;
        }
        Z more = _mm512_sub_epi32(_mm512_loadu_si512(columns + i + 16), splat32(first));
        Z index = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(offsets)),
                                     _mm512_cvtepi32_epi16(more), 1);
        if (step < 0) index = _mm512_permutexvar_epi16(_mm512_loadu_si512(kReverse16), index);
        Z pixels = _mm512_permutexvar_epi16(index, load16(s + 2 * first, first32(width - first)));
        _mm512_mask_storeu_epi16(
            block,
            _mm512_cmpneq_epi16_mask(pixels, splat16(static_cast<std::int32_t>(key & 0xFFFF))),
            pixels);
    }
    if (i < n)
        wide().stretchRow(d + step * i * bytes, step, s, width, columns + i, n - i, bytes, key);
}

// --- Blur ---

std::uint32_t word(const std::uint8_t* p) {
    std::uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

// Column c (clamped to the row) of eight 32-bit rows as 16-bit channel
// lanes, row k in lanes 4k .. 4k + 3.
[[gnu::always_inline]] inline Z columnAt(const std::uint8_t* const* s, std::int32_t n,
                                         std::int64_t c) {
    std::int64_t x = c < 0 ? 0 : c >= n ? n - 1 : c;
    __m256i pixels = _mm256_setr_epi32(
        static_cast<int>(word(s[0] + 4 * x)), static_cast<int>(word(s[1] + 4 * x)),
        static_cast<int>(word(s[2] + 4 * x)), static_cast<int>(word(s[3] + 4 * x)),
        static_cast<int>(word(s[4] + 4 * x)), static_cast<int>(word(s[5] + 4 * x)),
        static_cast<int>(word(s[6] + 4 * x)), static_cast<int>(word(s[7] + 4 * x)));
    return _mm512_cvtepu8_epi16(pixels);
}

// Transposes eight rows of eight 32-bit words: r[k] becomes the k-th word
// of every row. Done twice, it gives the rows back.
[[gnu::always_inline]] inline void transpose8(__m256i r[8]) {
    __m256i t[8], u[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm256_unpacklo_epi32(r[k], r[k + 1]);
        t[k + 1] = _mm256_unpackhi_epi32(r[k], r[k + 1]);
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = _mm256_unpacklo_epi64(t[k], t[k + 2]);
        u[k + 1] = _mm256_unpackhi_epi64(t[k], t[k + 2]);
        u[k + 2] = _mm256_unpacklo_epi64(t[k + 1], t[k + 3]);
        u[k + 3] = _mm256_unpackhi_epi64(t[k + 1], t[k + 3]);
    }
    for (int k = 0; k < 4; ++k) {
        r[k] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x20);
        r[k + 4] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x31);
    }
}

// Heap rows, released with the owner.
struct RowBuffer {
    explicit RowBuffer(std::size_t bytes) : p(static_cast<std::uint8_t*>(::operator new(bytes))) {}
    ~RowBuffer() { ::operator delete(p); }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    std::uint8_t* p;
};

// Columns lo .. hi - 1 of eight 32-bit rows (clamped to the rows) as by
// columnAt, stored at out[0 ..]: eight columns inside the rows at a time
// by transposing the rows' pixels.
void fillColumns(Z* out, const std::uint8_t* const* s, std::int32_t n, std::int64_t lo,
                 std::int64_t hi) {
    std::int64_t c = lo;
    for (; c < hi && c < 0; ++c)
        _mm512_storeu_si512(out + (c - lo), columnAt(s, n, c));
    for (; c + 8 <= hi && c + 8 <= n; c += 8) {
        __m256i r[8];
        for (int k = 0; k < 8; ++k)
            r[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s[k] + 4 * c));
        transpose8(r);
        for (int k = 0; k < 8; ++k)
            _mm512_storeu_si512(out + (c - lo) + k, _mm512_cvtepu8_epi16(r[k]));
    }
    for (; c < hi; ++c)
        _mm512_storeu_si512(out + (c - lo), columnAt(s, n, c));
}

// Eight 32-bit rows: the running sums of the plain loop for eight rows and
// their channels at once, over the rows' columns transposed first into a
// window of columns that slides along the rows (small enough to stay in
// the processor's nearest cache). total(i + 1) = total(i) + difference(i),
// and the difference changes by column(i + 17) - 2 column(i + 1) +
// column(i - 15). The sums stay below 65536, so 16-bit lanes hold them
// exactly.
void blurEight32(std::uint8_t* const* d, const std::uint8_t* const* s, std::int32_t n) {
    // The window holds columns base - 15 .. base + kStride + 16.
    constexpr std::int64_t kStride = 64, kMargin = 32;
    alignas(64) Z window[kStride + kMargin];
    std::int64_t base = 0;
    fillColumns(window, s, n, -15, kStride + 17);
    auto get = [&](std::int64_t c) { return _mm512_load_si512(window + (c - base + 15)); };
    Z total = _mm512_setzero_si512(), difference = total;
    for (std::int64_t k = -15; k <= 15; ++k) {
        total = _mm512_add_epi16(total, _mm512_mullo_epi16(get(k), splat16(16 - (k < 0 ? -k : k))));
    }
    for (std::int64_t k = 1; k <= 16; ++k)
        difference = _mm512_add_epi16(difference, _mm512_sub_epi16(get(k), get(k - 16)));
    // The blurred column i as eight pixels, their fourth bytes the sums of
    // the sources' fourth bytes.
    auto next = [&](std::int64_t i) {
        __m256i out = _mm512_cvtepi16_epi8(_mm512_srli_epi16(total, 8));
        total = _mm512_add_epi16(total, difference);
        Z middle = get(i + 1);
        Z change = _mm512_sub_epi16(_mm512_add_epi16(get(i + 17), get(i - 15)),
                                    _mm512_add_epi16(middle, middle));
        difference = _mm512_add_epi16(difference, change);
        return out;
    };
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    std::int64_t i = 0;
    while (i < n) {
        if (i == base + kStride) {
            // Slide on: the last kMargin columns come to the front.
            for (std::int64_t k = 0; k < kMargin; ++k)
                window[k] = window[kStride + k];
            base += kStride;
            fillColumns(window + kMargin, s, n, base + 17, base + kStride + 17);
        }
        if (i + 8 <= n && i + 8 <= base + kStride) {
            __m256i r[8];
            for (int k = 0; k < 8; ++k)
                r[k] = next(i + k);
            transpose8(r);
            for (int k = 0; k < 8; ++k) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d[k] + 4 * i),
                                    _mm256_and_si256(r[k], colour));
            }
            i += 8;
            continue;
        }
        alignas(32) std::uint32_t pixels[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(pixels), _mm256_and_si256(next(i), colour));
        for (int k = 0; k < 8; ++k)
            __builtin_memcpy(d[k] + 4 * i, &pixels[k], 4);
        ++i;
    }
}

// 5-5-5 pixels to 32-bit colours (primaries exact) and back (upper five bits).
void row555To32(std::uint8_t* d, const std::uint8_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; i += 32) {
        __mmask32 m = first32(n - i);
        Z p = load16(s + 2 * i, m);
        // A primary pixel is its channels' top bits spread over them: each
        // channel 0 or 31, the spare bit clear. Its 31s read as 255, not 248.
        Z spread = _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(p, 4), splat16(0x0421)),
                                      splat16(31));
        __mmask32 primary = _mm512_cmpeq_epi16_mask(p, spread);
        auto colour = [&](Z c5) {
            Z c8 = _mm512_slli_epi16(c5, 3);
            return _mm512_mask_add_epi16(c8, primary, c8, _mm512_srli_epi16(c5, 2));
        };
        Z red = colour(channel555<10>(p));
        Z greenBlue = _mm512_or_si512(colour(channel555<0>(p)),
                                      _mm512_slli_epi16(colour(channel555<5>(p)), 8));
        Z low = _mm512_or_si512(
            _mm512_cvtepu16_epi32(_mm512_castsi512_si256(greenBlue)),
            _mm512_slli_epi32(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(red)), 16));
        Z high = _mm512_or_si512(
            _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(greenBlue, 1)),
            _mm512_slli_epi32(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(red, 1)), 16));
        _mm512_mask_storeu_epi32(d + 4 * i, static_cast<__mmask16>(m), low);
        _mm512_mask_storeu_epi32(d + 4 * i + 64, static_cast<__mmask16>(m >> 16), high);
    }
}

void row32To555(std::uint8_t* d, const std::uint8_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; i += 16) {
        __mmask16 m = first16(n - i);
        Z p = load32(s + 4 * i, m);
        Z r = _mm512_and_si512(_mm512_srli_epi32(p, 9), splat32(0x7C00));
        Z g = _mm512_and_si512(_mm512_srli_epi32(p, 6), splat32(0x03E0));
        Z b = _mm512_and_si512(_mm512_srli_epi32(p, 3), splat32(0x001F));
        _mm256_mask_storeu_epi16(d + 2 * i, m,
                                 _mm512_cvtepi32_epi16(_mm512_ternarylogic_epi32(r, g, b, 0xFE)));
    }
}

void blur(std::uint8_t* const* rows, const PixelLayout& dl, const std::uint8_t* const* from,
          const PixelLayout& sl, std::int32_t count, std::int32_t n) {
    bool wide32 = dl.bytes == 4 && sl.bytes == 4;
    bool narrow = isPlain555(dl) && isPlain555(sl);
    if (count != 8 || n < 1 || (!wide32 && !narrow))
        return wide().blur(rows, dl, from, sl, count, n);
    if (wide32) return blurEight32(rows, from, n);
    std::size_t bytes = static_cast<std::size_t>(n) * 4;
    RowBuffer buffer(bytes * 16);
    std::uint8_t* colours[8];
    std::uint8_t* blurred[8];
    for (int k = 0; k < 8; ++k) {
        colours[k] = buffer.p + bytes * k;
        blurred[k] = buffer.p + bytes * (8 + k);
        row555To32(colours[k], from[k], n);
    }
    blurEight32(blurred, colours, n);
    for (int k = 0; k < 8; ++k)
        row32To555(rows[k], blurred[k], n);
}

// --- Ripple ---

void rippleBlend(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                 const std::int32_t* weights, std::int32_t n, const PixelLayout& l) {
    if (l.bytes == 4) {
        for (std::int32_t i = 0; i < n; i += 16) {
            __mmask16 m = first16(n - i);
            fetchAhead(a + 4 * i);
            fetchAhead(b + 4 * i);
            fetchAhead(d + 4 * i);
            Z out = weightedPixels(load32(a + 4 * i, m), load32(b + 4 * i, m),
                                   _mm512_maskz_loadu_epi32(m, weights + i));
            _mm512_mask_storeu_epi32(d + 4 * i, m, out);
        }
        return;
    }
    wide().rippleBlend(d, a, b, weights, n, l);
}

}  // namespace

const EffectKernels* avx512EffectKernels() {
    const EffectKernels* narrower = avx2EffectKernels();
    if (!narrower) return nullptr;
    static const EffectKernels kernels{
        .name = "avx512",
        .dissolveFill = dissolveFill,
        .dissolveCopy = dissolveCopy,
        .crossfade = crossfade,
        .crossfadeInPlace = crossfadeInPlace,
        .crossfadeDither = narrower->crossfadeDither,
        .crossfadeDitherInPlace = narrower->crossfadeDitherInPlace,
        .maskFade = maskFade,
        .maskFadeDither = maskFadeDither,
        .displace = displace,
        .stretchRow = stretchRow,
        .rippleBlend = rippleBlend,
        .rippleWeights = narrower->rippleWeights,
        .blur = blur,
    };
    return &kernels;
}

}  // namespace korvex

#else

namespace korvex {

const EffectKernels* avx512EffectKernels() { return nullptr; }

}  // namespace korvex

#endif
