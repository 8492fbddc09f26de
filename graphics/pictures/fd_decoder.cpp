#include "graphics/pictures/fd_decoder.h"

#include <algorithm>
#include <cstring>

#include "graphics/pictures/alpha_runs.h"

namespace korvex {
namespace {

// neighbour + signed(n1) * 65536 + signed(n2) * 256 + signed(n3), as one
// 32-bit integer: carries pass from channel to channel.
std::uint32_t delta(BitReader& in, std::uint32_t neighbour) {
    // Separate statements fix the reading order; within one expression C++ would leave it open.
    // Negative values wrap as unsigned: blue -1 on neighbour 0x000100 gives 0x0000FF, a borrow
    // from green.
    std::uint32_t red = std::uint32_t(BitReader::signedValue(in.number()));
    std::uint32_t green = std::uint32_t(BitReader::signedValue(in.number()));
    std::uint32_t blue = std::uint32_t(BitReader::signedValue(in.number()));
    return neighbour + red * 65536u + green * 256u + blue;
}

// A copy of `count` pixels from `back` positions behind, each read when it
// is needed: a source that overlaps the pixels being written repeats them.
// Wide copies of whole pieces, each at most as long as its distance back
// (the distance doubles as the repeated pattern grows).
void copyPixels(std::uint32_t* to, std::size_t back, std::size_t count) {
    if (back == 1) {
        std::fill_n(to, count, to[-1]);
        return;
    }
    for (std::size_t distance = back; count > 0; distance *= 2) {
        const std::size_t piece = std::min(distance, count);
        std::memcpy(to, to - distance, piece * sizeof *to);
        to += piece;
        count -= piece;
    }
}

// The colour pass; returns how many positions it filled before the array was
// full or the stream ended or broke. Plain copies pixel by pixel: the
// reference the wide copies are tested against.
template <bool Plain>
std::size_t decodeColours(BitReader& in, int width, std::uint32_t* pixels, std::size_t total) {
    std::int64_t offsets[18];
    for (int i = 0; i < 18; ++i)
        offsets[i] = fdNeighbourOffset(i, width);

    std::size_t pos = 0;
    while (pos < total) {
        std::uint32_t n = in.number();
        if (in.failed() || n >= kFdCommandCount) return pos;
        const FdCommand command = kFdCommands[n];
        if (command.operation == FdOperation::raw) {
            std::uint32_t colour = in.raw24();
            if (in.failed()) return pos;
            pixels[pos++] = colour;
        } else if (command.operation == FdOperation::delta) {
            std::int64_t offset = offsets[command.neighbour];
            if (offset <= 0 || offset > std::int64_t(pos)) return pos;
            std::uint32_t colour = delta(in, pixels[pos - std::size_t(offset)]);
            if (in.failed()) return pos;
            pixels[pos++] = colour;
        } else {
            std::uint32_t a = in.number();
            std::uint32_t b = in.number();
            std::uint32_t c = in.number();
            if (in.failed()) return pos;
            // Odd A: (A + 1) / 2 rows back and B columns right; even A: A / 2
            // rows back and B + 1 columns left.
            std::int64_t back = (a & 1) ? std::int64_t((a + 1) / 2) * width - std::int64_t(b)
                                        : std::int64_t(a / 2) * width + std::int64_t(b) + 1;
            if (back <= 0 || back > std::int64_t(pos)) return pos;
            std::size_t source = pos - std::size_t(back);
            std::size_t count = std::min<std::size_t>(std::size_t(c) + 1, total - pos);
            if (command.operation == FdOperation::copy) {
                if (Plain) {
                    for (std::size_t i = 0; i < count; ++i)
                        pixels[pos + i] = pixels[source + i];
                } else {
                    copyPixels(pixels + pos, std::size_t(back), count);
                }
            } else {
                std::int64_t d = offsets[command.neighbour];
                if (d <= 0 || d > std::int64_t(source)) return pos;
                std::size_t du = std::size_t(d);
                for (std::size_t i = 0; i < count; ++i) {
                    std::size_t to = pos + i, from = source + i;
                    pixels[to] = pixels[from] + (pixels[to - du] - pixels[from - du]);
                }
            }
            pos += count;
        }
    }
    return pos;
}

}  // namespace

std::optional<FdHeader> readFdHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kFdHeaderSize || file[0] != 'F' || (file[1] & 0x5F) != 'D') {
        return std::nullopt;
    }
    FdHeader header;
    header.alpha = static_cast<std::int8_t>(file[2]) == 32;
    header.width = file[4] | (file[5] << 8);
    header.height = file[6] | (file[7] << 8);
    return header;
}

namespace {

template <bool Plain>
PictureArray decode(const BitReaderTables& tables, std::span<const std::uint8_t> file) {
    std::optional<FdHeader> header = readFdHeader(file);
    if (!header) return {};
    PictureArray array = makePictureArray(header->width, header->height);
    if (!array.pixels) return array;
    BitReader in(tables, file.data() + kFdHeaderSize, file.data() + file.size());
    array.decoded = decodeColours<Plain>(in, header->width, array.pixels.get(), array.size());
    if (header->alpha && array.complete()) decodeAlphaRuns(in, array, ZeroAlphaRuns::write);
    return array;
}

}  // namespace

PictureArray decodeFd(const BitReaderTables& tables, std::span<const std::uint8_t> file) {
    return decode<false>(tables, file);
}

PictureArray decodeFdPlain(const BitReaderTables& tables, std::span<const std::uint8_t> file) {
    return decode<true>(tables, file);
}

}  // namespace korvex
