#pragma once
// FD pictures: 24-bit colour (or 32 with alpha) coded as integer differences
// from one of 18 neighbours and as copies of earlier runs of pixels,
// optionally corrected by the difference between neighbours.
#include <cstdint>
#include <optional>
#include <span>

#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/picture_array.h"

namespace korvex {

struct FdHeader {
    bool alpha = false;  // depth 32: an alpha pass follows the colours
    int width = 0;
    int height = 0;
};

constexpr std::size_t kFdHeaderSize = 16;

// The 18 neighbours as (rows back, columns right).
struct FdNeighbour {
    int rowsBack;
    int columnsRight;
};
constexpr FdNeighbour kFdNeighbours[18] = {
    {0, -1}, {1, 0}, {1, 1},  {1, -1}, {2, 0},  {0, -2}, {3, 0},  {0, -3}, {4, 0},
    {0, -4}, {5, 0}, {0, -5}, {6, 0},  {0, -6}, {7, 0},  {0, -7}, {8, 0},  {0, -8},
};

// What each command number 0..37 does.
enum class FdOperation : std::uint8_t { delta, copy, raw, correctedCopy };
struct FdCommand {
    FdOperation operation;
    std::uint8_t neighbour;  // for delta and corrected copy
};
constexpr int kFdCommandCount = 38;
constexpr FdCommand kFdCommands[kFdCommandCount] = {
    /*  0 */ {FdOperation::delta, 0},
    /*  1 */ {FdOperation::copy, 0},
    /*  2 */ {FdOperation::raw, 0},
    /*  3 */ {FdOperation::delta, 1},
    /*  4 */ {FdOperation::delta, 2},
    /*  5 */ {FdOperation::delta, 3},
    /*  6 */ {FdOperation::correctedCopy, 0},
    /*  7 */ {FdOperation::correctedCopy, 2},
    /*  8 */ {FdOperation::correctedCopy, 1},
    /*  9 */ {FdOperation::correctedCopy, 3},
    /* 10 */ {FdOperation::delta, 4},
    /* 11 */ {FdOperation::delta, 5},
    /* 12 */ {FdOperation::delta, 6},
    /* 13 */ {FdOperation::delta, 7},
    /* 14 */ {FdOperation::delta, 8},
    /* 15 */ {FdOperation::delta, 9},
    /* 16 */ {FdOperation::correctedCopy, 4},
    /* 17 */ {FdOperation::correctedCopy, 5},
    /* 18 */ {FdOperation::correctedCopy, 6},
    /* 19 */ {FdOperation::correctedCopy, 7},
    /* 20 */ {FdOperation::correctedCopy, 8},
    /* 21 */ {FdOperation::correctedCopy, 9},
    /* 22 */ {FdOperation::delta, 10},
    /* 23 */ {FdOperation::delta, 11},
    /* 24 */ {FdOperation::delta, 12},
    /* 25 */ {FdOperation::delta, 13},
    /* 26 */ {FdOperation::delta, 14},
    /* 27 */ {FdOperation::delta, 15},
    /* 28 */ {FdOperation::delta, 16},
    /* 29 */ {FdOperation::delta, 17},
    /* 30 */ {FdOperation::correctedCopy, 10},
    /* 31 */ {FdOperation::correctedCopy, 11},
    /* 32 */ {FdOperation::correctedCopy, 12},
    /* 33 */ {FdOperation::correctedCopy, 13},
    /* 34 */ {FdOperation::correctedCopy, 14},
    /* 35 */ {FdOperation::correctedCopy, 15},
    /* 36 */ {FdOperation::correctedCopy, 16},
    /* 37 */ {FdOperation::correctedCopy, 17},
};

// The linear offset of a neighbour back from the current position.
constexpr std::int64_t fdNeighbourOffset(int neighbour, int width) {
    return std::int64_t(kFdNeighbours[neighbour].rowsBack) * width -
           kFdNeighbours[neighbour].columnsRight;
}

// The header of an FD file ("FD" or "Fd", any case of the D); nothing when
// the file is shorter than the header or does not start so.
std::optional<FdHeader> readFdHeader(std::span<const std::uint8_t> file);

// Decodes the colour pass and, for depth 32, the alpha pass. A damaged or
// short stream (a number above 37, a reference before the array) leaves
// `decoded` below the picture size.
PictureArray decodeFd(const BitReaderTables& tables, std::span<const std::uint8_t> file);
// The same with every copy pixel by pixel: the reference of decodeFd's wide
// copies.
PictureArray decodeFdPlain(const BitReaderTables& tables, std::span<const std::uint8_t> file);

}  // namespace korvex
