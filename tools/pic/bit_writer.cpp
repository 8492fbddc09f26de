/*
 * Packs codes of varying length into bytes; numbers and steps both go through bits, which carries
 * an unfinished byte from one call to the next.
 */
#include "tools/pic/bit_writer.h"

namespace korvex::pic {
namespace {

// The step codes, indexed by step: (bits, length).
constexpr std::uint32_t kStepCode[10] = {0b11111, 0b11110, 0b1110, 0b1101, 0b1100,
                                         0b101,   0b100,   0b011,  0b010,  0b00};

}  // namespace

void BitWriter::bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        pending_ = (pending_ << 1) | ((value >> i) & 1);
        if (++used_ == 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ = 0;
            used_ = 0;
        }
    }
}

void BitWriter::number(std::uint32_t n) {
    const int k = numberBits(n) / 2 - 1;
    for (int i = 0; i < k; ++i)
        bits(1, 1);
    bits(0, 1);
    // For n = 5, k is 1 and v is 7 - 4 = 3, so the code is 1, 0, 11. The sum is 64-bit because n +
    // 2 can exceed 32 bits.
    const std::uint64_t v = std::uint64_t(n) + 2 - (std::uint64_t{2} << k);
    bits(static_cast<std::uint32_t>(v), k + 1);
}

void BitWriter::step(int step) { bits(kStepCode[step], kStepBits[step]); }

std::vector<std::uint8_t> BitWriter::finish() {
    if (used_ > 0) bits(0, 8 - used_);
    return std::move(bytes_);
}

}  // namespace korvex::pic
