#pragma once
// The queue of typed characters: single-byte characters 0..255 and
// double-byte ones as lead byte x 256 + trail byte. What arrives while 256
// are queued is dropped.
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvex {

class CharacterQueue {
public:
    static constexpr std::size_t kCapacity = 256;

    void push(std::uint16_t c) {
        if (count_ == kCapacity) return;
        ring_[(first_ + count_) % kCapacity] = c;
        ++count_;
    }
    // The oldest character, 0 when the queue is empty.
    std::uint16_t take() {
        if (count_ == 0) return 0;
        std::uint16_t c = ring_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return c;
    }
    void clear() { first_ = count_ = 0; }
    std::size_t size() const { return count_; }

private:
    std::array<std::uint16_t, kCapacity> ring_{};
    std::size_t first_ = 0, count_ = 0;
};

}  // namespace korvex
