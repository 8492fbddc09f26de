#pragma once
// Writes FD pictures. Only the decoder is fixed by the format; this encoder
// parses the picture greedily into copies of earlier runs (found through a
// hash of pixel runs, and of their differences for corrected copies, besides
// the runs to the left and below) and single pixels coded as the cheapest
// difference from one of the 18 neighbours.
#include <cstdint>
#include <vector>

#include "tools/pic/image.h"

namespace korvex::pic {

struct FdOptions {
    int chainLength = 16;  // earlier positions tried per hash; more is slower and smaller
};

// The FD file of a true-colour image (depth 32 when image.alpha is set).
std::vector<std::uint8_t> encodeFd(const Image& image, const FdOptions& options = {});

}  // namespace korvex::pic
