#pragma once
// Rectangle copies between frames: opaque, transparent (pure green skipped),
// inverted and tinted. The rectangle (w x h from source point sx, sy to
// destination point dx, dy) is first clipped to both frames; rows are walked
// top to bottom and left to right. Source and destination may be the same
// frame; overlaps are not treated specially.
//
// Each copy locks the frames itself and, drawn or not, clears the
// destination's contentLost and pictureName and marks the clipped rectangle
// dirty.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

struct Graphics;

// A copy rectangle; clipCopy trims it in place. Wide integers, so that no
// sum of script coordinates overflows.
struct CopyRect {
    std::int64_t dx, dy, sx, sy, w, h;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Clips to the destination, then to the source: a negative destination or
// source coordinate moves both starts, and the width and height are cut to
// what both frames hold.
void clipCopy(CopyRect& r, const Frame& destination, const Frame& source);

// Equal depths copy whole rows; other depths convert each pixel through its
// colour value (8-bit sources give their palette colours).
void copy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
          const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h);

// Skips source colours equal to pure green. A 32-bit source whose
// paletteCount equals its paletteFirst (a picture with alpha) is instead
// drawn with alpha blending, skipping colours without alpha.
void transparentCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                     const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                     std::int32_t h);
// transparentCopy pixel by pixel, without its row fast paths; the two must agree.
void transparentCopyPerPixel(Graphics& graphics, Frame& destination, std::int32_t dx,
                             std::int32_t dy, const Frame& source, std::int32_t sx, std::int32_t sy,
                             std::int32_t w, std::int32_t h);

// The bitwise complement of the source: of each byte for equal depths, of
// each colour value otherwise.
void invertedCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h);

// The source's grey tone coloured by the tint and mixed with the source by
// the tint's alpha (0 keeps the source, 255 the tinted grey); pure green skipped.
void tintedCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                std::int32_t h, std::uint32_t tint);

// The colour tintedCopy draws for source colour s.
std::uint32_t tintColour(std::uint32_t s, std::uint32_t tint);

}  // namespace korvex
