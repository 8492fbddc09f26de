/*
 * Walks the decoded positions once, run by run, rewriting only the top byte so that the colours
 * already there survive.
 */
#include "graphics/pictures/alpha_runs.h"

#include <algorithm>

namespace korvex {

void decodeAlphaRuns(BitReader& in, PictureArray& array, ZeroAlphaRuns zeroRuns) {
    std::uint32_t* pixels = array.pixels.get();
    const std::size_t total = array.decoded;
    std::size_t pos = 0;
    while (pos < total) {
        std::uint32_t alpha = in.raw8();
        std::uint32_t n = in.number();
        // A failed read ends the pass before its values touch a pixel.
        if (in.failed()) return;
        // With 3 positions left, n = 4 gives min(5, 3) = 3.
        std::size_t count = std::min<std::size_t>(std::size_t(n) + 1, total - pos);
        if (alpha != 0 || zeroRuns == ZeroAlphaRuns::write) {
            for (std::size_t i = pos; i < pos + count; ++i) {
                pixels[i] = (pixels[i] & 0xFFFFFF) | (alpha << 24);
            }
        }
        pos += count;
    }
}

}  // namespace korvex
