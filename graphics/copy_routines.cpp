/*
 * Copies blocks of bytes, either whole or leaving the destination alone wherever the source is
 * zero. The zero-skipping copy takes 16 bytes at a time where SSE2 is available and leaves the
 * rest to the bytewise loop, which does all the work elsewhere.
 */
#include "graphics/copy_routines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvex {

void fastCopy(void* destination, const void* source, std::int32_t count) {
    if (!destination || !source || count <= 0) return;
    std::memmove(destination, source, static_cast<std::size_t>(count));
}

void copyNonZeroBytewise(void* destination, const void* source, std::int32_t count) {
    if (!destination || !source || count <= 0) return;
    auto* d = static_cast<std::uint8_t*>(destination);
    const auto* s = static_cast<const std::uint8_t*>(source);
    for (std::int32_t i = 0; i < count; ++i) {
        if (s[i] != 0) d[i] = s[i];
    }
}

void copyNonZero(void* destination, const void* source, std::int32_t count) {
    if (!destination || !source || count <= 0) return;
    auto* d = static_cast<std::uint8_t*>(destination);
    const auto* s = static_cast<const std::uint8_t*>(source);
    std::int32_t i = 0;
#if defined(__SSE2__)
    // 16 bytes per step: keep the destination where the source is zero.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // A lane of keep is 0xFF where the source is 0. Source 0 over 7 leaves 7; source 5 over 7
        // masks the 7 out and gives 5.
        __m128i keep = _mm_cmpeq_epi8(src, zero);
        __m128i out = _mm_or_si128(_mm_and_si128(keep, dst), src);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    // With a count of 37, two vector steps cover 32 bytes and this finishes 5.
    copyNonZeroBytewise(d + i, s + i, count - i);
}

}  // namespace korvex
