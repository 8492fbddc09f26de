#pragma once
// Two more ways of writing FC and FD pictures, as other encoders than ours
// write them, for the benchmarks and the tests: they decode to the same
// pictures through very different streams.
//
//   literals: colours written raw, except runs of the last colour and exact
//             copies from the row below of four to eight pixels;
//   copies:   everything a copy (or a run) can reproduce, the longest one
//             among a few nearby sources, the rest as corrections of the
//             left neighbour (FC) or raw (FD).
#include <cstdint>
#include <vector>

#include "tools/pic/image.h"

namespace korvex::pic {

enum class GreedyStyle { literals, copies };

// 24-bit pictures only (alpha is not written).
std::vector<std::uint8_t> encodeFcGreedy(const Image& image, GreedyStyle style);
std::vector<std::uint8_t> encodeFdGreedy(const Image& image, GreedyStyle style);

}  // namespace korvex::pic
