#pragma once
// FC pictures: 24-bit colour (or 32 with alpha) predicted from the left and
// lower neighbours with small per-channel corrections, a run code, and an
// optional pass that stores each row as differences from the row below.
#include <cstdint>
#include <optional>
#include <span>

#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/picture_array.h"

namespace korvex {

struct FcHeader {
    bool checkByte = false;       // "Fc": the file ends in a check byte
    bool alpha = false;           // depth 32: an alpha pass follows the colours
    bool differenceRows = false;  // rows are differences from the row below
    int width = 0;
    int height = 0;
};

constexpr std::size_t kFcHeaderSize = 8;

// The header of an FC file ("F" and "C" in either case; "Fc" has the check
// byte); nothing when the file is shorter
// than the header or does not start so.
std::optional<FcHeader> readFcHeader(std::span<const std::uint8_t> file);

// Decodes the whole file: colour pass, alpha pass (depth 32), then the
// difference rows undone. The check byte of an "Fc" file is not read. A
// damaged or short stream leaves `decoded` below the picture size; a picture
// too large for kMaxPicturePixels yields an array without pixels.
PictureArray decodeFc(const BitReaderTables& tables, std::span<const std::uint8_t> file);

}  // namespace korvex
