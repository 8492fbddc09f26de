#pragma once
// Writes the bitstream of FC and FD pictures: most significant bit first,
// with no alignment between fields; the inverse of graphics' BitReader.
#include <cstdint>
#include <vector>

namespace korvex::pic {

// Length in bits of the number code of n.
constexpr int numberBits(std::uint32_t n) {
    // n = 2^(k+1) + V - 2 with 0 <= V < 2^(k+1); the code is 2k + 2 bits.
    std::uint64_t shifted = std::uint64_t(n) + 2;
    int k = 0;
    while ((shifted >> (k + 2)) != 0)
        ++k;
    return 2 * k + 2;
}

// The number whose signed value is v: 0, -1, 1, -2, 2 ... are 0, 1, 2, 3, 4 ...
constexpr std::uint32_t signedNumber(std::int32_t v) {
    return v >= 0 ? std::uint32_t(v) * 2 : std::uint32_t(-(std::int64_t(v))) * 2 - 1;
}

// Length in bits of the step code for each step 0..9.
constexpr int kStepBits[10] = {5, 5, 4, 4, 4, 3, 3, 3, 3, 2};

class BitWriter {
public:
    void bits(std::uint32_t value, int count);  // count 0..32, most significant first
    void number(std::uint32_t n);
    void step(int step);

    // The bytes written, the last one padded with zero bits.
    std::vector<std::uint8_t> finish();
    std::size_t bitCount() const { return bytes_.size() * 8 + used_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t pending_ = 0;  // bits of the byte being filled, right-aligned
    int used_ = 0;               // how many bits pending_ holds (0..7)
};

}  // namespace korvex::pic
