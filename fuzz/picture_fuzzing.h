#pragma once
// Shared by the picture fuzz targets: an input is an 8-byte prefix of loader
// parameters followed by the picture file. Each input is drawn into frames
// of 8, 16, 24 and 32 bits per pixel.
//
// Prefix: frame width and height (1..64 each), x and y (signed bytes),
// paletteFirst, paletteCount, then a byte of flags: bit 0 freshLoad, bits 1-2
// translucencyMode, bit 3 "repair the check byte of an Fc file"; one spare.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/load_picture.h"
#include "graphics/pictures/picture_kind.h"

namespace korvex::fuzzing {

constexpr std::size_t kPrefixSize = 8;

// Draws `file` (its first two bytes replaced by `kind` when given) as the
// prefix says.
inline void drawFuzzedPicture(const std::uint8_t* data, std::size_t size, const char* kind) {
    static const BitReaderTables tables;
    if (size < kPrefixSize) return;
    const std::uint8_t* p = data;
    std::vector<std::uint8_t> file(data + kPrefixSize, data + size);
    if (kind && file.size() >= 2) {
        file[0] = std::uint8_t(kind[0]);
        file[1] = std::uint8_t(kind[1]);
    }
    if ((p[6] & 8) && hasFcCheckByte(file)) file.back() = fcCheckValue(file);
    const PictureParameters parameters{static_cast<std::int8_t>(p[2]),
                                       static_cast<std::int8_t>(p[3]), p[4], p[5], p[6] & 1};
    for (int depth : {8, 16, 24, 32}) {
        Graphics graphics;
        graphics.translucencyMode = std::min((p[6] >> 1) & 3, 2);
        for (int i = 1; i < 255; i += 3) {  // some system colours for the remap table
            graphics.systemPalette.entries[std::size_t(i)] = paletteEntry(
                std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i % 2));
        }
        std::unique_ptr<Frame> frame =
            makeFrame(graphics, p[0] % 64 + 1, p[1] % 64 + 1, depth, kPlacePlainMemory);
        drawPicture(tables, graphics, *frame, file, parameters);
    }
}

}  // namespace korvex::fuzzing
