#pragma once
// Writes FC pictures. Only the decoder is fixed by the format; this encoder
// chooses, pixel by pixel, the cheapest code that reproduces the picture
// exactly: a run of the last colour, a copy of a lower neighbour, a lower or
// left neighbour with small per-channel corrections, or the raw colour.
#include <cstdint>
#include <vector>

#include "tools/pic/image.h"

namespace korvex::pic {

enum class DifferenceRows { off, on, smaller };

struct FcOptions {
    bool checkByte = false;  // write "Fc" with a check byte instead of "FC"
    // Store rows as differences from the row below (24-bit pictures only:
    // the format clears alpha above the bottom row then). `smaller` writes
    // both and keeps the smaller file.
    DifferenceRows differenceRows = DifferenceRows::smaller;
};

// The FC file of a true-colour image (depth 32 when image.alpha is set).
std::vector<std::uint8_t> encodeFc(const Image& image, const FcOptions& options = {});

// Appends the check byte and marks the file "Fc".
void addFcCheckByte(std::vector<std::uint8_t>& file);

}  // namespace korvex::pic
