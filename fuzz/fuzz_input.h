#pragma once
// A fuzz input read front to back as bytes and little-endian words; past
// its end every read gives zero, so a target never runs out of input.
#include <cstddef>
#include <cstdint>

namespace korvex::fuzzing {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    // Mostly a small value in [offset, offset + range); a word with its top
    // bit set is taken as it is, so extreme values come up too.
    std::int32_t mostlySmall(std::uint32_t range, std::int32_t offset) {
        std::uint32_t v = word();
        return (v & 0x80000000u) ? static_cast<std::int32_t>(v)
                                 : static_cast<std::int32_t>(v % range) + offset;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace korvex::fuzzing
