#pragma once
// The alpha pass of 32-bit FC and FD pictures: after the colours, the same
// bitstream gives runs (a raw 8-bit alpha, then a number n) that set the alpha
// byte of the next n + 1 decoded positions.
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/picture_array.h"

namespace korvex {

// FC leaves the alpha byte of a run with alpha 0 as it is (it is 0 already);
// FD sets it in every run. Runs never reach past the decoded positions.
enum class ZeroAlphaRuns { skip, write };

void decodeAlphaRuns(BitReader& in, PictureArray& array, ZeroAlphaRuns zeroRuns);

}  // namespace korvex
