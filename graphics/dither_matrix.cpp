/*
 * Shuffles 0..255 in place purely by swaps, so every value still occurs exactly once whatever the
 * generator draws.
 */
#include "graphics/dither_matrix.h"

#include <numeric>
#include <utility>

#include "script/random.h"

namespace korvex {

DitherMatrix buildDitherMatrix(RandomGenerator& random) {
    DitherMatrix matrix;
    std::iota(matrix.begin(), matrix.end(), 0);
    random.seed(3);
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        std::swap(matrix[i], matrix[static_cast<std::size_t>(random.draw() & 0xFF)]);
    }
    return matrix;
}

}  // namespace korvex
