#pragma once
// Writes 8P pictures: each row, bottom row first, as byte codes that repeat
// the pixel to the left or copy the row below (straight or one column to the
// right), and single pixels; the longest code wins.
#include <cstdint>
#include <vector>

#include "tools/pic/image.h"

namespace korvex::pic {

// The 8P file of an indexed image (its palette stored with the flags bytes).
// Width and height must fit signed 16 bits.
std::vector<std::uint8_t> encode8p(const Image& image);

}  // namespace korvex::pic
