#include "graphics/pictures/bit_reader.h"

namespace korvex {
namespace {

// The step code, as (bits, length, step).
struct StepCode {
    unsigned bits;
    unsigned length;
    std::uint8_t step;
};
constexpr StepCode kStepCodes[] = {
    {0b00, 2, 9},   {0b010, 3, 8},  {0b011, 3, 7},  {0b100, 3, 6},   {0b101, 3, 5},
    {0b1100, 4, 4}, {0b1101, 4, 3}, {0b1110, 4, 2}, {0b11110, 5, 1}, {0b11111, 5, 0},
};

}  // namespace

BitReaderTables::BitReaderTables() {
    for (unsigned five = 0; five < 32; ++five) {
        for (const StepCode& code : kStepCodes) {
            if ((five >> (5 - code.length)) == code.bits) {
                steps[five] = {code.step, static_cast<std::uint8_t>(code.length)};
            }
        }
    }
}

void BitReader::refillAtTheEnd() {
    if (count_ < 0) return;  // failed: nothing more is read
    while (count_ <= 56 && next_ != end_) {
        buffer_ |= std::uint64_t{*next_++} << (56 - count_);
        count_ += 8;
    }
}

std::uint32_t BitReader::wideBits(int count) {
    const std::uint32_t high = bits(count - 16);
    return (high << 16) | bits(16);
}

// A number whose bits are not all in the word, or whose unary part is long:
// one bit at a time.
std::uint32_t BitReader::longNumber() {
    int ones = 0;
    for (;;) {
        if (count_ < 1) refill();
        if (take(1) == 0) break;  // past the end that is a zero, and failed() holds
        if (++ones > kMaxOnes) {
            overlong_ = true;
            return 0;
        }
    }
    return (std::uint32_t{2} << ones) + bits(ones + 1) - 2;
}

}  // namespace korvex
