#include "graphics/pictures/bit_reader.h"

namespace korvex {
namespace {

// The step code, as (bits, length, step), in the order of its table.
struct StepCode {
    unsigned bits;
    unsigned length;
    std::uint8_t step;
};
constexpr StepCode kStepCodes[] = {
    {0b00, 2, 9},   {0b010, 3, 8},  {0b011, 3, 7},  {0b100, 3, 6},   {0b101, 3, 5},
    {0b1100, 4, 4}, {0b1101, 4, 3}, {0b1110, 4, 2}, {0b11110, 5, 1}, {0b11111, 5, 0},
};

// The unread bits of a table index, left-aligned in the low `count` bits.
struct Unread {
    unsigned bits;
    unsigned count;
};
Unread unreadOf(unsigned index) {
    if (index >= 256) return {index - 256, 8};
    unsigned count = 0;  // bits above the marker, the lowest set bit
    while (count < 8 && !(index & (1u << count)))
        ++count;
    count = 7 - count;
    return {index >> (8 - count), count};
}

}  // namespace

BitReaderTables::BitReaderTables() {
    for (unsigned index = 0; index < 512; ++index) {
        Unread u = index == 0 ? Unread{0, 0} : unreadOf(index);  // 0 is no valid state
        unreadBits[index] = static_cast<std::uint8_t>(u.count);

        stepSymbol[index] = kIncomplete;
        stepLength[index] = 0;
        for (const StepCode& code : kStepCodes) {
            if (code.length <= u.count && (u.bits >> (u.count - code.length)) == code.bits) {
                stepSymbol[index] = code.step;
                stepLength[index] = static_cast<std::uint8_t>(code.length);
            }
        }

        unsigned ones = 0;
        while (ones < u.count && (u.bits >> (u.count - 1 - ones)) & 1)
            ++ones;
        leadingOnes[index] = static_cast<std::uint8_t>(ones);
        afterZero[index] =
            ones < u.count ? static_cast<std::uint8_t>(bitStateAfter(index, ones + 1)) : kAllOnes;
    }
}

std::uint32_t BitReader::bitsAcrossBytes(int count) {
    if (count <= 0) return 0;
    const unsigned have = tables_.unreadBits[state_];
    std::uint32_t value = state_ >> (8 - have);  // all unread bits (0 when none)
    count -= static_cast<int>(have);
    while (count >= 8) {
        value = (value << 8) | fetch();
        count -= 8;
    }
    state_ = kEmpty;
    if (count > 0) {
        const unsigned byte = fetch();
        value = (value << count) | (byte >> (8 - count));
        state_ = bitStateAfter(256 + byte, static_cast<unsigned>(count));
    }
    return value;
}

std::uint32_t BitReader::numberAcrossBytes(unsigned ones) {
    // The unread bits were all ones; the count goes on in the next bytes.
    for (;;) {
        if (ones > kMaxOnes || failed_) {
            failed_ = true;
            state_ = kEmpty;
            return 0;
        }
        const unsigned index = 256u + fetch();
        ones += tables_.leadingOnes[index];
        const unsigned after = tables_.afterZero[index];
        if (after != BitReaderTables::kAllOnes) {
            state_ = after;
            break;
        }
    }
    if (ones > kMaxOnes) {
        failed_ = true;
        return 0;
    }
    return (std::uint32_t{2} << ones) + bits(static_cast<int>(ones) + 1) - 2;
}

int BitReader::stepAcrossBytes(unsigned index) {
    // Fewer than five bits are left: look at them together with the next byte.
    const unsigned have = tables_.unreadBits[index];
    const unsigned byte = fetch();
    const unsigned window = ((state_ >> (8 - have)) << (8 - have)) | (byte >> have);
    state_ = bitStateAfter(256 + byte, tables_.stepLength[256 + window] - have);
    return tables_.stepSymbol[256 + window];
}

}  // namespace korvex
