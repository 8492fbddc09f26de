/*
 * Turns an indexed image into the bytes of an 8P file: size, palette, then the rows from the
 * bottom up. encode8p hands each row to encodeRow along with the row stored before it, and
 * encodeRow greedily takes the longest of up to three run codes or writes a single pixel.
 */
#include "tools/pic/p8_encoder.h"

#include <algorithm>

#include "graphics/pictures/p8_decoder.h"

namespace korvex::pic {
namespace {

// A run's length is stored in one byte.
constexpr std::size_t kMaxRun = 255;

void encodeRow(const std::uint8_t* row, const std::uint8_t* below, std::size_t width,
               std::vector<std::uint8_t>& out) {
    for (std::size_t x = 0; x < width;) {
        // Runs end with the row; none continues into the next.
        const std::size_t limit = std::min(kMaxRun, width - x);
        auto runOf = [&](auto same) {
            std::size_t n = 0;
            while (n < limit && same(n))
                ++n;
            return n;
        };
        std::size_t best = 0;
        std::uint8_t code = 0;
        auto consider = [&](std::uint8_t c, std::size_t n) {
            // On equal lengths the code considered first stays.
            if (n > best) best = n, code = c;
        };
        if (x > 0)
            consider(kP8Repeat, runOf([&](std::size_t n) { return row[x + n] == row[x - 1]; }));
        if (below) {
            consider(kP8CopyBelow,
                     runOf([&](std::size_t n) { return row[x + n] == below[x + n]; }));
            if (x > 0) {
                consider(kP8CopyLeftBelow,
                         runOf([&](std::size_t n) { return row[x + n] == below[x + n - 1]; }));
            }
        }
        const std::uint8_t pixel = row[x];
        // A pixel whose value is itself a code takes two bytes, its value and a 0.
        const bool escaped = pixel >= kP8CopyLeftBelow && pixel <= kP8Repeat;
        // A run takes two bytes, so a run of one pays only in place of an escaped pixel, where the
        // size is equal.
        if (best >= 2 || (best == 1 && escaped)) {
            out.push_back(code);
            out.push_back(std::uint8_t(best));
            x += best;
        } else {
            out.push_back(pixel);
            if (escaped) out.push_back(0);  // the code byte itself as a pixel
            ++x;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> encode8p(const Image& image) {
    std::vector<std::uint8_t> out = {'8',
                                     'P',
                                     std::uint8_t(image.width),
                                     std::uint8_t(image.width >> 8),
                                     std::uint8_t(image.height),
                                     std::uint8_t(image.height >> 8)};
    for (std::uint32_t entry : image.palette) {
        // Low byte first: 0x00112233 is stored as 33 22 11 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(entry >> (8 * i)));
    }
    const std::size_t width = std::size_t(image.width);
    // The bottom row is stored first and has no row below, so encodeRow skips both copy codes for
    // it.
    const std::uint8_t* below = nullptr;
    for (int stored = 0; stored < image.height; ++stored) {
        const std::uint8_t* row =
            image.indices.data() + std::size_t(image.height - 1 - stored) * width;
        encodeRow(row, below, width, out);
        below = row;
    }
    return out;
}

}  // namespace korvex::pic
