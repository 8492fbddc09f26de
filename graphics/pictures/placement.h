#pragma once
// How decoded pixels of every picture kind go into a frame of 8, 16, 24 or
// 32 bits per pixel. The callers clip first: every row handed over lies
// inside the frame. Picture coordinates (`column`, `row`) of the first pixel
// of a row feed the alpha-keyed, dithered and checkerboard patterns.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

struct Graphics;

// The rules for true colours 0xAARRGGBB.
enum class ColourRule {
    plain,       // written; a 32-bit frame receives the whole value
    blueKeyed,   // pure blue 0x000000FF (the whole value) is not written
    alphaKeyed,  // alpha >= 192 written, < 64 pure green, between: green on odd column and row
    blended,     // mixed by alpha with weights alpha x 257 of 65536; 32 bits clear the fourth byte
    dithered,    // 16-bit frames: each change of colour nudged by one step per channel
};

// Colour that alpha-keyed placement writes for transparent pixels.
constexpr std::uint32_t kAlphaKeyColour = 0x0000FF00;

// Places `count` colours at frame row frameY from column frameX (16, 24 and
// 32-bit frames; an 8-bit frame stores each colour's low byte).
void placeColours(Frame& frame, ColourRule rule, std::int32_t frameX, std::int32_t frameY,
                  const std::uint32_t* colours, std::int32_t count, std::int32_t column,
                  std::int32_t row);

// The one-pixel form of placeColours, the reference of the row sweeps. For
// dithered placement `reference` and `parity` carry the row's state.
struct DitherState {
    std::uint32_t reference = 0;
    int parity = 0;
};
void placeColour(Frame& frame, ColourRule rule, std::int32_t frameX, std::int32_t frameY,
                 std::uint32_t colour, std::int32_t column, std::int32_t row, DitherState& dither);

// Which stored pixels palette placement leaves alone when drawing over an
// existing frame (freshLoad 0).
enum class IndexSkip {
    blueEntry,  // the frame palette entry is exactly 0x000000FF
    byteFF,     // the stored byte is 0xFF (24-bit bitmaps drawn as bytes)
};

// Palette placement into an 8-bit frame: translucent indices remapped by
// translucencyMode, the rest written as stored.
void placeIndices(const Graphics& graphics, Frame& frame, std::int32_t frameX, std::int32_t frameY,
                  const std::uint8_t* indices, std::int32_t count, std::int32_t column,
                  std::int32_t row, IndexSkip skip);

// 8-bit pictures into 16, 24 and 32-bit frames: each index becomes its
// frame palette colour; entries of pure blue (any flags) are not written, and
// a 32-bit frame keeps its fourth byte.
void placePaletteColours(Frame& frame, std::int32_t frameX, std::int32_t frameY,
                         const std::uint8_t* indices, std::int32_t count);

// The part of a picture at (x, y) that lies inside the frame, in picture
// coordinates: columns [left, right) and rows [top, bottom), rows counted
// from the top.
struct VisiblePart {
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
};
VisiblePart visiblePart(const Frame& frame, std::int64_t x, std::int64_t y, std::int64_t width,
                        std::int64_t height);

}  // namespace korvex
