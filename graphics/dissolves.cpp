// dissolvefill and dissolvecopy: pixels drawn or left by their dissolve
// value, the dither matrix spread over every 16 x 16 block in its own order.
#include <algorithm>

#include "graphics/effect_area.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/transitions.h"

namespace korvex {
namespace {

// The matrix row repeats every 16 rows, while the second value changes with each band of 16, so
// that blocks below one another differ: j = 35 gives row 3 (entry 48) and 4 x 2 + 1 = 9. Matrix
// values run from 0 to 255, so a limit of 256 lies above them all. The result points into the
// matrix, which must outlive it.
DissolveRow dissolveRow(const DitherMatrix& matrix, std::int64_t j, std::int32_t low,
                        std::int32_t high) {
    return {&matrix[static_cast<std::size_t>((j & 15) * 16)],
            static_cast<std::uint32_t>(4 * (j >> 4) + 1), std::clamp(low, 0, 256),
            std::clamp(high, 0, 256)};
}

}  // namespace

void dissolveFill(Graphics& graphics, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h, std::uint32_t colour, std::int32_t low, std::int32_t high) {
    std::array<FramePlace, 1> places{{{&frame, x, y}}};
    runEffect(graphics, frame, places, {w, h}, [&](EffectSize size) {
        // With no source to overlap, the rows may go in any order. The colour reaches the kernel
        // unconverted, whatever the frame's depth.
        forEachRow(size.h, false, [&](std::int64_t j) {
            graphics.effectKernels->dissolveFill(
                rowOf(places[0], 0, j), static_cast<std::int32_t>(size.w), frame.bytesPerPixel(),
                dissolveRow(graphics.ditherMatrix, j, low, high), colour);
        });
    });
}

void dissolveCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h, std::int32_t low, std::int32_t high) {
    std::array<FramePlace, 2> places{{{&destination, dx, dy}, {&source, sx, sy}}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        const FramePlace &to = places[0], &from = places[1];
        if (source.bitsPerPixel == destination.bitsPerPixel) {
            // Overlap within one frame forces the portable kernels and top-down rows together; one
            // without the other would not keep the pixel order.
            bool inOrder = readsOwnOutput(to, from, size);
            const EffectKernels& kernels =
                inOrder ? portableEffectKernels() : *graphics.effectKernels;
            // The kernel compares pixels in the frame's own form rather than colours, so the key
            // depends on the destination's depth.
            std::uint32_t key = destination.bitsPerPixel == 8 ? 0xFF : destination.primaryPixels[1];
            forEachRow(size.h, inOrder, [&](std::int64_t j) {
                kernels.dissolveCopy(rowOf(to, 0, j), rowOf(from, 0, j),
                                     static_cast<std::int32_t>(size.w), destination.bytesPerPixel(),
                                     dissolveRow(graphics.ditherMatrix, j, low, high), key);
            });
            return;
        }
        // Frames of different depths cannot be the same frame, so no row here reads what another
        // wrote and the order is free.
        for (std::int64_t j = 0; j < size.h; ++j) {
            DissolveRow row = dissolveRow(graphics.ditherMatrix, j, low, high);
            for (std::int64_t i = 0; i < size.w; ++i) {
                // The dissolve test comes first, which spares the colour conversion for pixels
                // that stay.
                if (!dissolveDrawn(row, i)) continue;
                std::uint32_t c = colourAt(source, from.x + i, from.y + j);
                // Only the low 24 bits decide whether a source pixel counts as undrawn; such
                // pixels leave the destination alone even where the dissolve would draw.
                if ((c & 0xFFFFFF) != kUndrawnColour) {
                    storeColourAt(destination, to.x + i, to.y + j, c);
                }
            }
        }
    });
}

}  // namespace korvex
