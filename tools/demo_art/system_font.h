#pragma once
// Our own system font: the 96 printable ASCII characters 32..127 as 5 x 7
// glyphs, each placed in an 8 x 12 cell of the system-font picture.
#include <array>
#include <cstdint>

namespace korvex::demo_art {

// Five columns per glyph, left to right; bit 0 of a column is its top row.
using Glyph = std::array<std::uint8_t, 5>;

// The glyph of character c (32..127).
const Glyph& glyph(int c);

}  // namespace korvex::demo_art
