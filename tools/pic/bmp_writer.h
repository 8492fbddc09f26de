#pragma once
// Writes Windows bitmaps of 8, 24 or 32 bits per pixel, bottom row first,
// each row padded to a multiple of 4 bytes.
#include <cstdint>
#include <vector>

#include "tools/pic/image.h"

namespace korvex::pic {

// 8 bits: an indexed image, its palette with the flags bytes in the reserved
// bytes. 24 and 32 bits: a true-colour image; 32 bits store its alpha, 255
// for an image without alpha.
std::vector<std::uint8_t> encodeBmp(const Image& image, int bitsPerPixel);

}  // namespace korvex::pic
