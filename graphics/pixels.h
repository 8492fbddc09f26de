#pragma once
// Single pixels of a Frame, and the shapes drawn from them: lines, filled
// and alpha-blended rectangles. Colours are 0xAARRGGBB values (palette
// indices in the low byte for 8-bit frames).
//
// getPixel, putPixelRaw and putPixel expect the caller to hold the frame's
// lock; points outside the frame are ignored (getPixel reads 0). line, fill
// and alphaFill lock the frame themselves and, drawn or not, clear the
// frame's contentLost and pictureName and mark what they drew as dirty.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

struct Graphics;

// The colour at (x, y): 8 bits the frame palette's entry, 16 bits through
// the masks (primary colours exact), 24 bits the three bytes, 32 bits the
// whole pixel with its fourth byte. 0 outside the frame.
std::uint32_t getPixel(const Frame& frame, std::int32_t x, std::int32_t y);

// Stores the colour as a pixel without blending and without marking dirty.
void putPixelRaw(Frame& frame, std::int32_t x, std::int32_t y, std::uint32_t colour);

// Stores the colour with alpha blending (alpha in the top byte; 8-bit frames
// apply the translucency checkerboard of translucencyMode 1), then markDirty.
void putPixel(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y,
              std::uint32_t colour);

// The n + 1 points between the end points, each coordinate rounded to the
// nearest pixel, drawn with putPixel.
void line(Graphics& graphics, Frame& frame, std::int32_t x1, std::int32_t y1, std::int32_t x2,
          std::int32_t y2, std::uint32_t colour);

// The rectangle, clipped to the frame, set to the colour (no blending).
void fill(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
          std::int32_t h, std::uint32_t colour);

// The rectangle blended with the colour by its alpha; a colour without
// alpha is a plain fill.
void alphaFill(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
               std::int32_t h, std::uint32_t colour);

// The translucency checkerboard of translucencyMode 1: entry (x & 3) + 4 (y & 3).
constexpr std::uint8_t checkerboard(std::int32_t x, std::int32_t y) {
    return ((x + y) & 1) == 0 ? 0xFF : 0x00;
}

}  // namespace korvex
