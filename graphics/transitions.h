#pragma once
// The transitions: an intermediate picture between two, drawn over a whole
// rectangle in one call while the script advances a level from call to call.
//
// Every transition clips its rectangle so that it lies inside the
// destination and every source (a negative start in any frame moves all
// starts alike and shortens the size; then the size is cut at each frame's
// right and bottom edges), locks every frame involved once (nothing is drawn
// when one cannot be locked), and afterwards clears the destination's
// contentLost and pictureName and marks the corners of the clipped rectangle
// dirty. Positions i, j count from its top-left corner. Frames of different
// depths, and 8-bit frames, are mixed through colour values (getPixel).
//
// Pure blue is transparent in the incoming picture where said: the
// destination's blue pixel for 16-bit frames of one layout, a colour whose
// low 24 bits are 0x0000FF otherwise.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

struct Graphics;

// The dissolve value of (i, j): the dither matrix entry of (i mod 16, j mod
// 16) times 2 (i div 16) + 4 (j div 16) + 1, modulo 256, so that every
// 16 x 16 block has an order of its own.
//
// dissolveFill stores the colour raw (its low bytes) into the pixels whose
// value lies in [low, high); it clips against the frame alone.
void dissolveFill(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h, std::uint32_t colour, std::int32_t low, std::int32_t high);

// Copies the source pixels whose dissolve value lies in [low, high): equal
// depths skip index 255 (8 bits) or the destination's blue pixel; different
// depths store the source colour with putPixelRaw unless it is pure blue.
void dissolveCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h, std::int32_t low, std::int32_t high);

// A mix of A and B by level (clamped to 0..256): 0 shows A, 256 B; where B
// is transparent the destination keeps its pixel. When the destination is B
// itself, A and B change roles and the level becomes 256 - level, so that a
// destination that is a source always plays A, and is then mixed in place.
// translucencyMode 2 blends; any other mode dithers with the dither matrix.
// Frames of different depths (and 8-bit frames) are blended in every mode.
void crossfade(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
               const Frame& a, std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx,
               std::int32_t by, std::int32_t w, std::int32_t h, std::int32_t level);

// A per-pixel mix of A and B weighted by w = offset + ((m + phase) mod 256),
// m being the byte of the mask frame at (mx + i, my + j) (the first byte of
// each pixel of a mask deeper than 8 bits): w >= 255 shows A, w <= 0 B. The
// 16-bit form works on 5-bit weights and weights pairs of pixels by the
// first's mask byte unless the processor has MMX; other translucency modes
// dither 16-bit frames with an ordered 2 x 2 pattern.
void maskFade(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
              const Frame& a, std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx,
              std::int32_t by, const Frame& mask, std::int32_t mx, std::int32_t my, std::int32_t w,
              std::int32_t h, std::int32_t offset, std::int32_t phase);

// B inside a circle around the rectangle's centre whose radius grows with
// position (about position x band / 255), A outside, with a soft edge about
// band pixels wide rippled by a cosine of the given wavelength. Rows are
// drawn from the centre column outwards, over 2 (w div 2) columns: an odd
// width leaves the last column as it was. A wavelength or band of 0 or less
// draws nothing and changes nothing.
void ripple(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
            const Frame& a, std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx,
            std::int32_t by, std::int32_t w, std::int32_t h, std::int32_t wavelength,
            std::int32_t band, std::int32_t position);

}  // namespace korvex
