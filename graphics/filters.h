#pragma once
// The filters and distortions: one picture made from another in a single
// call. They clip, lock and finish their destination as the transitions do
// (transitions.h) unless said otherwise; rows run top to bottom. Source and
// destination may be the same frame; overlaps are not treated specially,
// except that the blur reads each source row whole before it writes.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

struct Graphics;

// The horizontal tent blur: every pixel becomes the sum of the 31 source
// pixels around it weighted 16 - |d|, divided by 256, per channel; the
// rectangle's first and last pixels of a row stand in for the pixels beyond
// it. 16-, 24- and 32-bit frames (16 bits through colours with exact
// primaries); an 8-bit frame draws nothing.
void blur(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
          const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h);

// A copy with opacity (0..256, clamped; 256 full): a 32-bit source with an
// alpha channel blends by alpha x opacity; 32- and 24-bit copies without
// alpha skip pure green; 16-bit copies skip pure green and scale the
// channels by the opacity (a brightness); any other pair of depths stores
// the source colour with the opacity as its alpha through putPixel.
void alphaCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
               const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
               std::int32_t h, std::int32_t opacity);

// A scaled copy of the source rectangle (sx, sy, sw, sh) onto (dx, dy, dw,
// dh); a negative dw or dh runs leftwards or upwards from dx or dy, so that
// opposite signs of sw and dw (or sh and dh) mirror. Pure green is skipped.
// There is no clipping: a row whose first destination or source pixel lies
// outside its frame is skipped, other pixels outside either frame are left.
void stretch(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
             std::int32_t dw, std::int32_t dh, const Frame& source, std::int32_t sx,
             std::int32_t sy, std::int32_t sw, std::int32_t sh);

// A mosaic of n x n cells (n < 2: a plain copy). kind 0 tiles with the
// neighbouring source area mirrored, 1 fills each cell with the colour at
// its centre, 2 splits each cell by its diagonals into four triangles of one
// sample each, 3 fills each cell with its average colour. Other kinds draw
// nothing.
void mosaic(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
            const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
            std::int32_t size, std::int32_t kind);

// Moves source pixels by offsets read from a map frame: a 24-bit map gives
// x = its blue byte and y = red x 16 + (green >> 4) as a signed 12-bit value
// (white leaves the pixel); any other map gives a code per pixel (its first
// byte) whose nibbles select offsets scaled by strength / 16 (code 0 leaves
// the pixel). Source positions outside the source read colour 0.
void displace(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
              const Frame& source, std::int32_t sx, std::int32_t sy, const Frame& map,
              std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
              std::int32_t strength);

// A copy from a fractional source position, each channel interpolated
// bilinearly in light made linear by gamma (gamma 1: plain bilinear). A
// whole position is a plain copy. A position or gamma that is not a finite
// number, or a gamma of 0 or less, draws nothing and changes nothing.
void subpixelCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, double sx, double sy, std::int32_t w, std::int32_t h,
                  double gamma);

}  // namespace korvex
