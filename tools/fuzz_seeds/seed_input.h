#pragma once
// Writes fuzz inputs in the layout the targets read them with
// (fuzz/fuzz_input.h): bytes, little-endian words, and the words that
// FuzzInput::mostlySmall turns into a chosen small value.
#include <cstdint>
#include <span>
#include <vector>

namespace korvex::fuzz_seeds {

using Bytes = std::vector<std::uint8_t>;

class SeedInput {
public:
    SeedInput& byte(int b) {
        bytes_.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    SeedInput& word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        return *this;
    }
    // What mostlySmall(range, offset) reads as v: the small form for v in
    // [offset, offset + range), a negative v as it is.
    SeedInput& small(int v, int range, int offset) {
        bool inRange = v >= offset && v < offset + range;
        return word(static_cast<std::uint32_t>(inRange ? v - offset : v));
    }
    // A value taken as it is: mostlySmall passes words with the top bit set.
    SeedInput& raw(std::uint32_t w) { return word(w | 0x80000000u); }
    SeedInput& append(std::span<const std::uint8_t> more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

}  // namespace korvex::fuzz_seeds
