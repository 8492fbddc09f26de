#pragma once
// The 16 x 16 dither matrix: a fixed permutation of 0..255, indexed by
// (y mod 16) x 16 + (x mod 16). The screen brightness and the dissolving
// transitions threshold pixels against it.
#include <array>
#include <cstdint>

namespace korvex {

struct RandomGenerator;

using DitherMatrix = std::array<std::int32_t, 256>;

// The matrix is shuffled with the script random generator seeded with 3:
// entry i, for i = 0..255 in order, is swapped with entry (draw & 0xFF). It
// is built once at start-up, so an unseeded script sees the 257th draw first.
DitherMatrix buildDitherMatrix(RandomGenerator& random);

constexpr std::int32_t ditherThreshold(const DitherMatrix& matrix, std::int32_t x, std::int32_t y) {
    return matrix[static_cast<std::size_t>((y & 15) * 16 + (x & 15))];
}

}  // namespace korvex
