#pragma once
// The alpha pass of FC and FD pictures: runs of one alpha byte, each a raw
// 8-bit alpha and a number n for n + 1 positions.
#include <cstdint>
#include <vector>

#include "tools/pic/bit_writer.h"

namespace korvex::pic {

// Writes the alpha bytes (top bytes) of `pixels`, in stored order. FC leaves
// the positions of an alpha-0 run alone and FD sets them to 0; as the colours
// come with alpha 0, the same runs serve both.
inline void writeAlphaRuns(BitWriter& out, const std::vector<std::uint32_t>& pixels) {
    for (std::size_t pos = 0; pos < pixels.size();) {
        const std::uint32_t alpha = pixels[pos] >> 24;
        std::size_t run = 1;
        while (pos + run < pixels.size() && (pixels[pos + run] >> 24) == alpha)
            ++run;
        out.bits(alpha, 8);
        out.number(std::uint32_t(run - 1));
        pos += run;
    }
}

}  // namespace korvex::pic
