#pragma once
// The transitions and filters written as plainly as their rules read, one
// pixel at a time in the rules' own order, with the rules' own loops (the
// ripple's incremental circle, the stretch's accumulator, the blur's 31
// taps). The program's row loops and fast paths are checked against these.
// Same arguments as the functions of graphics/transitions.h and
// graphics/filters.h.
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {
struct Graphics;
}

namespace korvex::reference {

void dissolveFill(Graphics& g, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h, std::uint32_t colour, std::int32_t low, std::int32_t high);
void dissolveCopy(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h, std::int32_t low, std::int32_t high);
void crossfade(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& a,
               std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx, std::int32_t by,
               std::int32_t w, std::int32_t h, std::int32_t level);
void maskFade(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& a,
              std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx, std::int32_t by,
              const Frame& mask, std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
              std::int32_t offset, std::int32_t phase);
void ripple(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& a,
            std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx, std::int32_t by,
            std::int32_t w, std::int32_t h, std::int32_t wavelength, std::int32_t band,
            std::int32_t position);

void blur(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& source,
          std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h);
void alphaCopy(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
               const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
               std::int32_t h, std::int32_t opacity);
void stretch(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, std::int32_t dw,
             std::int32_t dh, const Frame& source, std::int32_t sx, std::int32_t sy,
             std::int32_t sw, std::int32_t sh);
void mosaic(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& source,
            std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t size,
            std::int32_t kind);
void displace(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
              const Frame& source, std::int32_t sx, std::int32_t sy, const Frame& map,
              std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
              std::int32_t strength);
void subpixelCopy(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, double sx, double sy, std::int32_t w, std::int32_t h,
                  double gamma);

}  // namespace korvex::reference
