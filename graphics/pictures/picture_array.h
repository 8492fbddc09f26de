#pragma once
// The temporary array that FC and FD pictures are unpacked into before they
// are placed: width x height colours 0xAARRGGBB, row after row, the bottom row
// of the picture first, each row left to right.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvex {

// Largest array a picture may ask for: 16,777,216 colours (64 MiB), e.g.
// 4096 x 4096. The headers allow 65535 x 65535 (16 GiB); such a picture draws
// nothing.
constexpr std::size_t kMaxPicturePixels = std::size_t{1} << 24;

struct PictureArray {
    int width = 0;
    int height = 0;
    // Positions 0 .. decoded - 1 hold colours; the rest was never written
    // (the stream ended early or was damaged) and is not placed. The memory
    // is not cleared, so pages that are never written cost nothing.
    std::unique_ptr<std::uint32_t[]> pixels;
    std::size_t decoded = 0;

    std::size_t size() const { return std::size_t(width) * std::size_t(height); }
    bool complete() const { return decoded == size(); }
};

// An array of width x height with nothing decoded yet; no pixels when the
// size is 0 or above kMaxPicturePixels.
inline PictureArray makePictureArray(int width, int height) {
    PictureArray array;
    if (width <= 0 || height <= 0) return array;
    std::size_t size = std::size_t(width) * std::size_t(height);
    if (size > kMaxPicturePixels) return array;
    array.width = width;
    array.height = height;
    array.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(size);
    return array;
}

}  // namespace korvex
