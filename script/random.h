#pragma once
// The script random generator, a linear congruential generator whose draws
// run from 0 to 32767. Start-up draws 256 values from seed 3 to shuffle the
// screen's dither matrix, so an unseeded script sees the 257th value first.
#include <cstdint>

namespace korvex {

struct RandomGenerator {
    std::uint32_t state = 1;

    void seed(std::uint32_t s) { state = s; }
    std::int32_t draw() {
        state = state * 214013u + 2531011u;
        return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
    }
};

}  // namespace korvex
