#include "graphics/pictures/fc_decoder.h"

#include <algorithm>

#include "graphics/pictures/alpha_runs.h"

namespace korvex {
namespace {

// A colour from its three channels (alpha 0).
constexpr std::uint32_t rgb(std::uint32_t blue, std::uint32_t green, std::uint32_t red) {
    return ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}

// The sum of a and b channel by channel, each of blue, green and red
// wrapping on its own, alpha 0: the low seven bits of each byte are added
// without a carry leaving the byte, and the top bit is their XOR.
constexpr std::uint32_t addChannels(std::uint32_t a, std::uint32_t b) {
    return (((a & 0x7F7F7F) + (b & 0x7F7F7F)) ^ ((a ^ b) & 0x808080)) & 0xFFFFFF;
}

// Three numbers as a colour: blue, green, red = their signed values mod 256.
[[gnu::always_inline]] inline std::uint32_t readSignedColour(BitReader& in) {
    std::int32_t blue = BitReader::signedValue(in.number());
    std::int32_t green = BitReader::signedValue(in.number());
    std::int32_t red = BitReader::signedValue(in.number());
    return rgb(std::uint32_t(blue), std::uint32_t(green), std::uint32_t(red));
}

// The colour pass, up to the first code that reaches before the array or past
// the end of the stream; returns how many positions it filled.
std::size_t decodeColours(BitReader& in, const FcHeader& header, std::uint32_t* pixels,
                          std::size_t total) {
    const std::size_t width = std::size_t(header.width);
    // How far back steps 0-2 and 6-9 look (0: not a neighbour step).
    const std::size_t back[10] = {width + 1, width,     width - 1, 0,         0,
                                  0,         width + 1, width,     width - 1, 1};
    std::size_t pos = 0;
    std::uint32_t current = 0;
    while (pos < total) {
        int step = in.step();
        if (in.failed()) return pos;
        std::uint32_t colour;
        if (step == 3) {  // a run of the current colour
            std::uint32_t n = in.number();
            if (in.failed()) return pos;
            std::size_t count = std::min<std::size_t>(n, total - pos);
            std::fill_n(pixels + pos, count, current);
            pos += count;
            continue;
        } else if (step == 4) {
            colour = in.raw24();
        } else if (step == 5) {
            colour = readSignedColour(in);
            if (header.differenceRows) colour ^= 0x808080;
        } else {  // 0-2 copy a neighbour, 6-9 correct one
            std::size_t offset = back[step];
            if (offset == 0 || offset > pos) return pos;
            std::uint32_t base = pixels[pos - offset];
            colour = step <= 2 ? base : addChannels(base, readSignedColour(in));
        }
        if (in.failed()) return pos;
        pixels[pos++] = colour;
        current = colour;
    }
    return pos;
}

// Each row after the bottom one is added, channel by channel, to the row
// below it with 0x80 taken off each of that row's channels; alpha becomes 0.
void undoDifferenceRows(PictureArray& array) {
    std::uint32_t* pixels = array.pixels.get();
    const std::size_t width = std::size_t(array.width);
    for (std::size_t start = width; start < array.decoded; start += width) {
        std::uint32_t* row = pixels + start;
        const std::uint32_t* below = row - width;  // a whole row before: no overlap
        const std::size_t count = std::min(width, array.decoded - start);
        for (std::size_t c = 0; c < count; ++c)
            row[c] = addChannels(row[c], below[c] ^ 0x808080);
    }
}

}  // namespace

std::optional<FcHeader> readFcHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kFcHeaderSize || file[0] != 'F' || (file[1] & 0x5F) != 'C') {
        return std::nullopt;
    }
    FcHeader header;
    header.checkByte = file[1] == 'c';
    header.alpha = static_cast<std::int8_t>(file[2]) == 32;
    header.differenceRows = static_cast<std::int8_t>(file[3]) != 0;
    header.width = file[4] | (file[5] << 8);
    header.height = file[6] | (file[7] << 8);
    return header;
}

PictureArray decodeFc(const BitReaderTables& tables, std::span<const std::uint8_t> file) {
    std::optional<FcHeader> header = readFcHeader(file);
    if (!header) return {};
    PictureArray array = makePictureArray(header->width, header->height);
    if (!array.pixels) return array;
    std::size_t end = file.size() - (header->checkByte && file.size() > kFcHeaderSize ? 1 : 0);
    BitReader in(tables, file.data() + kFcHeaderSize, file.data() + end);
    array.decoded = decodeColours(in, *header, array.pixels.get(), array.size());
    if (header->alpha && array.complete()) decodeAlphaRuns(in, array, ZeroAlphaRuns::skip);
    if (header->differenceRows) undoDifferenceRows(array);
    return array;
}

}  // namespace korvex
