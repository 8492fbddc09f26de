/*
 * Reads a bitmap held in memory without copying it: the header is checked and decoded first, and
 * each row is then handed out as a view into the same bytes. The palette and the rows are
 * therefore usable only while those bytes stay alive. A row lookup relies on the height, row
 * offset and stride that a successful header read leaves behind.
 */
#include "graphics/pictures/bmp_reader.h"

#include <algorithm>

namespace korvex {
namespace {

std::int32_t read32(std::span<const std::uint8_t> f, std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 |
                                     std::uint32_t(f[at + 2]) << 16 |
                                     std::uint32_t(f[at + 3]) << 24);
}

}  // namespace

std::optional<BmpHeader> readBmpHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kBmpHeaderSize || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    BmpHeader header;
    header.width = read32(file, 18);
    header.height = read32(file, 22);
    header.bitsPerPixel = static_cast<std::int16_t>(file[28] | file[29] << 8);
    const int bpp = header.bitsPerPixel;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
    if (header.width <= 0 || header.height <= 0) return std::nullopt;
    header.rowsOffset = kBmpHeaderSize;
    if (bpp == 8) {
        if (file.size() < kBmpHeaderSize + kBmpPaletteSize) return std::nullopt;
        header.palette = file.subspan(kBmpHeaderSize, kBmpPaletteSize);
        header.rowsOffset += kBmpPaletteSize;
    }
    // A 24-bit row 5 pixels wide takes 15 bytes and is padded to 16; 64-bit arithmetic keeps width
    // times depth from overflowing.
    header.stride =
        ((std::uint64_t(header.width) * std::uint64_t(bpp) + 7) / 8 + 3) & ~std::uint64_t{3};
    return header;
}

std::span<const std::uint8_t> bmpRow(std::span<const std::uint8_t> file, const BmpHeader& header,
                                     std::int32_t r) {
    const std::uint64_t stored = std::uint64_t(header.height - 1 - r);
    const std::uint64_t start = header.rowsOffset + stored * header.stride;
    // Tested before the subtraction below, which would wrap around for a row starting past the
    // file's end.
    if (start >= file.size()) return {};
    const std::uint64_t length = std::min<std::uint64_t>(header.stride, file.size() - start);
    return file.subspan(std::size_t(start), std::size_t(length));
}

}  // namespace korvex
