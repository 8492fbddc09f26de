#pragma once
// The bit reader of the FC and FD decoders. Bits are read most significant
// bit first, byte after byte, with no alignment between fields.
//
// It keeps up to 64 unread bits left-aligned in one word and refills it
// eight bytes at a time while that many are left (byte by byte at the end
// of the stream), so that a field is a shift and a mask: the unary part of a
// number is a count of leading ones, a step code one look-up of its first
// five bits in a table built once (the Runtime owns it in the graphics
// state and every decode shares it).
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace korvex {

struct BitReaderTables {
    BitReaderTables();  // builds the table

    // The step code at the front of five bits: its step and length.
    struct Step {
        std::uint8_t step, length;
    };
    std::array<Step, 32> steps;
};

class BitReader {
public:
    // Reads [begin, end); nothing outside it is ever read.
    BitReader(const BitReaderTables& tables, const std::uint8_t* begin, const std::uint8_t* end)
        : tables_(tables), next_(begin), end_(end) {}

    // The stream is unusable from here on: a field reached past its end, or
    // a number was too long to be a valid one. Reads after that yield
    // meaningless values but never touch memory outside the stream.
    bool failed() const { return count_ < 0 || overlong_; }

    // A raw unsigned field of `count` bits (0..32), first bit most significant.
    [[gnu::always_inline]] std::uint32_t bits(int count) {
        if (count > 24) return wideBits(count);
        if (count_ < count) refill();
        return take(count);
    }
    std::uint32_t raw8() { return bits(8); }
    std::uint32_t raw24() { return bits(24); }

    // Number code: k one-bits, a zero, then k + 1 bits V; 2^(k+1) + V - 2.
    [[gnu::always_inline]] std::uint32_t number() {
        if (count_ < kNumberBits) refill();
        const int ones = std::countl_one(buffer_);
        if (ones > kShortOnes || 2 * ones + 2 > count_) return longNumber();
        buffer_ <<= ones + 1;
        count_ -= ones + 1;
        return (std::uint32_t{2} << ones) + take(ones + 1) - 2;
    }

    // The step code of FC pictures, 0..9.
    [[gnu::always_inline]] int step() {
        if (count_ < 5) refill();
        const BitReaderTables::Step s = tables_.steps[buffer_ >> 59];
        buffer_ <<= s.length;
        count_ -= s.length;
        return s.step;
    }

    // The signed value of a number: 0, -1, 1, -2, 2, ...
    static std::int32_t signedValue(std::uint32_t n) {
        return (n & 1) ? -static_cast<std::int32_t>((n >> 1) + 1)
                       : static_cast<std::int32_t>(n >> 1);
    }

    // Longest unary part accepted: 30 ones make numbers up to 2^32 - 3.
    static constexpr int kMaxOnes = 30;

private:
    // After a refill at least 57 bits are there while the stream lasts:
    // enough for every number with up to 27 ones.
    static constexpr int kNumberBits = 32;
    static constexpr int kShortOnes = 27;

    // The first `count` (0..24, or up to 57 after a refill) bits.
    [[gnu::always_inline]] std::uint32_t take(int count) {
        const std::uint32_t value =
            count == 0 ? 0 : static_cast<std::uint32_t>(buffer_ >> (64 - count));
        buffer_ = count == 64 ? 0 : buffer_ << count;
        count_ -= count;
        return value;
    }

    // Tops the word up to at least 57 bits, with zero bits past the end of
    // the stream (count_ goes below 0 when a field takes those).
    [[gnu::always_inline]] void refill() {
        if (end_ - next_ >= 8 && count_ >= 0) {
            std::uint64_t word;
            std::memcpy(&word, next_, 8);
            if constexpr (std::endian::native == std::endian::little) word = byteSwap(word);
            buffer_ |= word >> count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            refillAtTheEnd();
        }
    }
    void refillAtTheEnd();
    static std::uint64_t byteSwap(std::uint64_t v) {
        v = ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull);
        v = ((v & 0x0000FFFF0000FFFFull) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFull);
        return (v << 32) | (v >> 32);
    }

    std::uint32_t wideBits(int count);
    std::uint32_t longNumber();

    const BitReaderTables& tables_;
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    std::uint64_t buffer_ = 0;  // unread bits, first one at the top
    int count_ = 0;             // how many of them; below 0 once past the end
    bool overlong_ = false;
};

}  // namespace korvex
