/*
 * Splits an 8P file into header, palette and coded rows, and decodes those rows one at a time. The
 * header and the decoder hold views into the file's bytes, which must outlive both. Each next()
 * swaps the two row buffers and lets decodeRow fill the current one; pos_ carries on from row to
 * row, so rows can't be skipped.
 */
#include "graphics/pictures/p8_decoder.h"

#include <algorithm>

namespace korvex {

std::optional<P8Header> readP8Header(std::span<const std::uint8_t> file) {
    // 1030 is 6 header bytes plus 256 x 4 palette bytes, so both subspans below are in range.
    if (file.size() < kP8RowsOffset || file[0] != '8' || file[1] != 'P') return std::nullopt;
    P8Header header;
    header.width = static_cast<std::int16_t>(file[2] | file[3] << 8);
    header.height = static_cast<std::int16_t>(file[4] | file[5] << 8);
    header.palette = file.subspan(kP8PaletteOffset, 1024);
    header.rows = file.subspan(kP8RowsOffset);
    return header;
}

// A width of 0 or less becomes 0; next() then succeeds without reading a byte.
P8RowDecoder::P8RowDecoder(std::span<const std::uint8_t> rows, int width)
    : data_(rows),
      width_(width > 0 ? std::size_t(width) : 0),
      current_(width_),
      previous_(width_) {}

bool P8RowDecoder::next() {
    if (failed_) return false;
    // The row decoded last becomes the prediction source, and the older one is overwritten.
    std::swap(current_, previous_);
    failed_ = !decodeRow();
    havePrevious_ = true;
    return !failed_;
}

bool P8RowDecoder::decodeRow() {
    std::uint8_t* out = current_.data();
    const std::uint8_t* below = previous_.data();
    std::size_t x = 0;
    while (x < width_) {
        if (pos_ >= data_.size()) return false;
        std::uint8_t code = data_[pos_++];
        if (code < kP8CopyLeftBelow || code > kP8Repeat) {
            out[x++] = code;
            continue;
        }
        if (pos_ >= data_.size()) return false;
        std::size_t n = data_[pos_++];
        if (n == 0) {
            out[x++] = code;
            continue;
        }
        // Written as a subtraction because x is below width_ here, so it can't wrap.
        if (n > width_ - x) return false;  // the code runs past the row
        if (code == kP8Repeat) {
            if (x == 0) return false;
            std::fill_n(out + x, n, out[x - 1]);
        } else if (code == kP8CopyBelow) {
            if (!havePrevious_) return false;
            std::copy_n(below + x, n, out + x);
        } else {  // kP8CopyLeftBelow: pixel x takes previous-row pixel x - 1
            if (!havePrevious_ || x == 0) return false;
            // With x = 3 and n = 2, columns 2 and 3 of the previous row go to columns 3 and 4.
            std::copy_n(below + x - 1, n, out + x);
        }
        x += n;
    }
    return true;
}

}  // namespace korvex
