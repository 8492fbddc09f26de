#pragma once
// MemBuffer: the whole content of an open data or save file. Files are read
// into one at fopen and written from one at fclose; the builtins in between
// read and write at its position. Reads never pass the content's end and
// writes never pass the size limit: both report failure instead.
#include <cstdint>
#include <span>
#include <vector>

namespace korvex {

class MemBuffer {
public:
    // The most content a buffer grows to by writing (256 MiB).
    static constexpr std::int32_t kSizeLimit = 1 << 28;

    MemBuffer() = default;
    // A buffer holding `content` at position 0, with capacity its size.
    explicit MemBuffer(std::vector<std::uint8_t> content);

    std::int32_t size() const { return size_; }
    std::int32_t pos() const { return pos_; }
    std::int32_t remaining() const { return size_ - pos_; }
    std::int32_t capacity() const { return static_cast<std::int32_t>(block_.size()); }
    std::span<const std::uint8_t> content() const { return {block_.data(), std::size_t(size_)}; }

    // Copies n bytes from the position and advances it; false, consuming
    // nothing, when fewer than n remain.
    bool read(void* out, std::int32_t n);
    bool readInt32(std::int32_t& out);
    // Advances the position over n bytes, giving a view of them; empty and
    // consuming nothing when fewer than n remain.
    std::span<const std::uint8_t> take(std::int32_t n);

    // The most content writes may grow the buffer to (kSizeLimit unless
    // lowered; a lower limit does not shrink what is there).
    void setSizeLimit(std::int32_t limit) { sizeLimit_ = limit < kSizeLimit ? limit : kSizeLimit; }

    // Copies n bytes to the position, growing the content when it ends
    // earlier, and advances; false, writing nothing, past the size limit.
    bool write(const void* in, std::int32_t n);
    bool writeZeros(std::int32_t n);
    bool writeInt32(std::int32_t value);

private:
    bool reserveForWrite(std::int32_t n);
    void grow(std::int32_t n);

    std::vector<std::uint8_t> block_;  // its size is the capacity
    std::int32_t size_ = 0;
    std::int32_t pos_ = 0;
    std::int32_t sizeLimit_ = kSizeLimit;
};

}  // namespace korvex
