#pragma once
// The subset of Windows bitmaps that pictures use: 8, 16, 24 or 32 bits per
// pixel, uncompressed, rows stored bottom row first, each padded to a
// multiple of 4 bytes. File size, pixel-data offset, compression and colour
// counts are not read: 8-bit files have their 256-entry palette at 54 and
// their rows at 1078, all others their rows at 54.
#include <cstdint>
#include <optional>
#include <span>

namespace korvex {

struct BmpHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::span<const std::uint8_t> palette;  // 8 bits: 256 entries blue, green, red, reserved
    std::uint64_t rowsOffset = 0;
    std::uint64_t stride = 0;  // bytes per stored row
};

constexpr std::size_t kBmpHeaderSize = 54;
constexpr std::size_t kBmpPaletteSize = 1024;

// The header of a "BM" file; nothing when the file is too short for the
// header (and the palette of an 8-bit file), the depth is not 8, 16, 24 or 32,
// or the width or height is not positive.
std::optional<BmpHeader> readBmpHeader(std::span<const std::uint8_t> file);

// The stored bytes of picture row r (0 = top row), cut short where the file
// ends (empty when it ends before the row).
std::span<const std::uint8_t> bmpRow(std::span<const std::uint8_t> file, const BmpHeader& header,
                                     std::int32_t r);

}  // namespace korvex
