#pragma once
// The bit reader of the FC and FD decoders. Bits are read most significant
// bit first, byte after byte, with no alignment between fields.
//
// Its whole state is one byte: the unread bits of the current byte,
// left-aligned, followed by a single 1 bit as end marker (0x80: no bits left).
// Five tables indexed by that state decode a step code or the unary part of a
// number with one or two look-ups per byte. Index 256 + b stands for a whole
// fresh byte b, whose eight bits are all unread.
//
// The tables are built once (the Runtime owns them in the graphics state) and
// shared by every decode; a reader only refers to them.
#include <array>
#include <cstdint>

namespace korvex {

// The state after `length` bits (0..8) of table index `index` were consumed.
constexpr unsigned bitStateAfter(unsigned index, unsigned length) {
    // Index 256 + b is the nine bits b,1: the byte with its marker below it.
    unsigned nine = index < 256 ? index << 1 : ((index - 256) << 1) | 1;
    return ((nine << length) >> 1) & 0xFF;
}

struct BitReaderTables {
    BitReaderTables();  // builds every table

    static constexpr std::uint8_t kIncomplete = 0xFF;  // stepSymbol: the bits end mid-symbol
    static constexpr std::uint8_t kAllOnes = 0;        // afterZero: no zero bit among them

    std::array<std::uint8_t, 512> unreadBits;   // how many bits are still unread
    std::array<std::uint8_t, 512> stepSymbol;   // step code 0..9 at the front, or kIncomplete
    std::array<std::uint8_t, 512> stepLength;   // its length in bits
    std::array<std::uint8_t, 512> leadingOnes;  // one-bits before the first zero (or all)
    std::array<std::uint8_t, 512> afterZero;    // the state after that zero, or kAllOnes
};

class BitReader {
public:
    // Reads [begin, end); nothing outside it is ever read.
    BitReader(const BitReaderTables& tables, const std::uint8_t* begin, const std::uint8_t* end)
        : tables_(tables), next_(begin), end_(end) {}

    // The stream is unusable from here on: it ran out of bytes or held a
    // number too long to be a valid one. Reads after that yield meaningless
    // values but never touch memory outside the stream.
    bool failed() const { return failed_; }

    // A raw unsigned field of `count` bits (0..32), first bit most significant.
    std::uint32_t bits(int count) {
        const unsigned have = tables_.unreadBits[state_];
        if (static_cast<unsigned>(count) <= have && count > 0) {
            const std::uint32_t value = state_ >> (8 - count);
            state_ = (state_ << count) & 0xFF;
            return value;
        }
        return bitsAcrossBytes(count);
    }
    std::uint32_t raw8() { return bits(8); }
    std::uint32_t raw24() { return bits(24); }

    // Number code: k one-bits, a zero, then k + 1 bits V; 2^(k+1) + V - 2.
    std::uint32_t number() {
        const unsigned index = state_ == kEmpty ? 256u + fetch() : state_;
        const unsigned after = tables_.afterZero[index];
        if (after == BitReaderTables::kAllOnes)
            return numberAcrossBytes(tables_.leadingOnes[index]);
        const unsigned ones = tables_.leadingOnes[index];
        state_ = after;
        return (std::uint32_t{2} << ones) + bits(static_cast<int>(ones) + 1) - 2;
    }

    // The step code of FC pictures, 0..9.
    int step() {
        const unsigned index = state_ == kEmpty ? 256u + fetch() : state_;
        const unsigned symbol = tables_.stepSymbol[index];
        if (symbol == BitReaderTables::kIncomplete) return stepAcrossBytes(index);
        state_ = bitStateAfter(index, tables_.stepLength[index]);
        return static_cast<int>(symbol);
    }

    // The signed value of a number: 0, -1, 1, -2, 2, ...
    static std::int32_t signedValue(std::uint32_t n) {
        return (n & 1) ? -static_cast<std::int32_t>((n >> 1) + 1)
                       : static_cast<std::int32_t>(n >> 1);
    }

    // Longest unary part accepted: 30 ones make numbers up to 2^32 - 3.
    static constexpr int kMaxOnes = 30;

private:
    static constexpr unsigned kEmpty = 0x80;

    std::uint32_t bitsAcrossBytes(int count);
    std::uint32_t numberAcrossBytes(unsigned ones);
    int stepAcrossBytes(unsigned index);

    std::uint8_t fetch() {
        if (next_ != end_) return *next_++;
        failed_ = true;
        return 0;
    }
    const BitReaderTables& tables_;
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    unsigned state_ = kEmpty;
    bool failed_ = false;
};

}  // namespace korvex
