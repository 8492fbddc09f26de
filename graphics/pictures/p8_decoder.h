#pragma once
// 8P pictures: 8-bit palette indices in row-predictive byte codes. Rows are
// stored bottom row first with no length fields; each decodes to exactly
// width indices, predicted from the row decoded before it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvex {

struct P8Header {
    int width = 0;                          // signed 16-bit in the file
    int height = 0;                         // signed 16-bit in the file
    std::span<const std::uint8_t> palette;  // 256 entries: blue, green, red, flags
    std::span<const std::uint8_t> rows;     // the coded rows, to the end of the file
};

constexpr std::size_t kP8PaletteOffset = 6;
constexpr std::size_t kP8RowsOffset = 1030;

// The header of an "8P" file; nothing when the file is shorter than header
// and palette.
std::optional<P8Header> readP8Header(std::span<const std::uint8_t> file);

// The byte codes; any other byte is one pixel. Each takes a count n, and
// n = 0 stands for the code byte itself as a pixel.
constexpr std::uint8_t kP8CopyLeftBelow = 0xED;  // n pixels of the previous row, one column left
constexpr std::uint8_t kP8CopyBelow = 0xEE;      // n pixels of the previous row, same columns
constexpr std::uint8_t kP8Repeat = 0xEF;         // the pixel to the left, n times

// Decodes the rows one after another into two row buffers.
class P8RowDecoder {
public:
    P8RowDecoder(std::span<const std::uint8_t> rows, int width);

    // Decodes the next stored row; false, with the row undefined, when the
    // stream ends within it or a code reaches outside the row or before the
    // first row. Once false, it stays false.
    bool next();
    // The row decoded last (width indices).
    const std::uint8_t* row() const { return current_.data(); }

private:
    bool decodeRow();

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t width_;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> previous_;
    bool havePrevious_ = false;
    bool failed_ = false;
};

}  // namespace korvex
