/*
 * Keeps a file's content in one block with a single position that reads and writes share. Both
 * readers go through take, which checks the range and moves the position. The writers call
 * reserveForWrite first, which refuses a range past the limit or has grow enlarge the block, and
 * only then copy and advance. The position never exceeds the content size, so a write leaves no
 * gap behind it.
 */
#include "script/mem_buffer.h"

#include <algorithm>
#include <cstring>

namespace korvex {

MemBuffer::MemBuffer(std::vector<std::uint8_t> content)
    : block_(std::move(content)), size_(static_cast<std::int32_t>(block_.size())) {}

bool MemBuffer::read(void* out, std::int32_t n) {
    std::span<const std::uint8_t> bytes = take(n);
    // A refused take gives an empty span, which differs from any n except 0; a negative n converts
    // to a huge size and fails here too. Reading 0 bytes therefore succeeds.
    if (bytes.size() != static_cast<std::size_t>(n)) return false;
    if (n > 0) std::memcpy(out, bytes.data(), bytes.size());
    return true;
}

bool MemBuffer::readInt32(std::int32_t& out) {
    std::uint8_t b[4];
    if (!read(b, 4)) return false;
    // Lowest byte first, whatever the host's byte order: 01 02 00 00 gives 1 + 2 * 256 = 513.
    out = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                    std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
    return true;
}

std::span<const std::uint8_t> MemBuffer::take(std::int32_t n) {
    if (n < 0 || n > remaining()) return {};
    std::span<const std::uint8_t> bytes(block_.data() + pos_, static_cast<std::size_t>(n));
    pos_ += n;
    return bytes;
}

// The first block is exactly as large as the content; later growth rounds
// the capacity up to a multiple of 4096, so runs of small writes copy rarely.
void MemBuffer::grow(std::int32_t n) {
    size_ = n;
    if (block_.empty()) {
        block_.resize(static_cast<std::size_t>(n));
        return;
    }
    // For n = 5000 this gives 9095 / 4096 * 4096 = 8192.
    std::size_t newCapacity = (static_cast<std::size_t>(n) + 4095) / 4096 * 4096;
    if (newCapacity == block_.size()) return;
    std::vector<std::uint8_t> bigger(newCapacity);
    std::copy_n(block_.begin(), std::min(block_.size(), newCapacity), bigger.begin());
    block_ = std::move(bigger);
}

bool MemBuffer::reserveForWrite(std::int32_t n) {
    // Subtracting from the limit, rather than adding n to the position, keeps a large n from
    // overflowing; after this test pos_ + n fits.
    if (n < 0 || n > sizeLimit_ - pos_) return false;
    if (pos_ + n > size_) grow(pos_ + n);
    return true;
}

bool MemBuffer::write(const void* in, std::int32_t n) {
    if (!reserveForWrite(n)) return false;
    if (n > 0) std::memcpy(block_.data() + pos_, in, static_cast<std::size_t>(n));
    pos_ += n;
    return true;
}

bool MemBuffer::writeZeros(std::int32_t n) {
    if (!reserveForWrite(n)) return false;
    std::fill_n(block_.begin() + pos_, n, std::uint8_t{0});
    pos_ += n;
    return true;
}

bool MemBuffer::writeInt32(std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    return write(b, 4);
}

}  // namespace korvex
