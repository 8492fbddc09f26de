// crossfade: destination = a mix of A and B by level, blended in
// translucencyMode 2 and dithered otherwise.
#include <algorithm>
#include <utility>

#include "graphics/effect_area.h"
#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "graphics/transitions.h"

namespace korvex {
namespace {

// Frames of different depths (or 8 bits): colours mixed channel by channel.
void mixColours(Frame& destination, const FramePlace& to, const FramePlace& a, const FramePlace& b,
                EffectSize size, std::int32_t level) {
    // B's undrawn pixels leave the destination as it was, whatever A holds there. The test is on
    // the second source after crossfade's swap, so when the destination was passed as B it looks
    // at the caller's A.
    for (std::int64_t j = 0; j < size.h; ++j) {
        for (std::int64_t i = 0; i < size.w; ++i) {
            std::uint32_t cb = colourAt(*b.frame, b.x + i, b.y + j);
            if ((cb & 0xFFFFFF) == kUndrawnColour) continue;
            std::uint32_t ca = colourAt(*a.frame, a.x + i, a.y + j);
            std::uint32_t out = 0;
            // The weights add up to 256, so each channel stays within its byte and levels 0 and
            // 256 give exactly A and B. At level 64, channels 200 and 100 give (200 x 192 + 100 x
            // 64) >> 8 = 175.
            for (int pos = 0; pos <= 16; pos += 8) {
                out |= ((channel(ca, pos) * static_cast<std::uint32_t>(256 - level) +
                         channel(cb, pos) * static_cast<std::uint32_t>(level)) >>
                        8)
                       << pos;
            }
            storeColourAt(destination, to.x + i, to.y + j, out);
        }
    }
}

}  // namespace

void crossfade(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
               const Frame& a, std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx,
               std::int32_t by, std::int32_t w, std::int32_t h, std::int32_t level) {
    // Both weights, level and 256 - level, must stay non-negative, as mixColours casts them to
    // unsigned.
    level = std::clamp(level, 0, 256);
    FramePlace first{&a, ax, ay}, second{&b, bx, by};
    // The destination always plays A when it is one of the sources.
    if (&destination == &b) {
        // Swapping the sources and mirroring the level keeps the mix the same: B at level 64
        // becomes A at level 192.
        std::swap(first, second);
        level = 256 - level;
    }
    std::array<FramePlace, 3> places{{{&destination, dx, dy}, first, second}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        const FramePlace &to = places[0], &fromA = places[1], &fromB = places[2];
        // Channels cannot be mixed in 8-bit pixels, and the row kernels take a single layout for
        // all frames, so these cases go through colours. They blend in every translucencyMode, as
        // mixColours has no dither.
        if (destination.bitsPerPixel == 8 || !sameLayout(destination, *fromA.frame) ||
            !sameLayout(destination, *fromB.frame)) {
            mixColours(destination, to, fromA, fromB, size, level);
            return;
        }
        bool inPlace = fromA.frame == &destination;
        // The in-place kernels get no row for A, since the destination row plays it, so only B's
        // overlap matters then. Otherwise either source may overlap the output, and the portable
        // kernels with top-down rows are needed.
        bool inOrder =
            readsOwnOutput(to, fromB, size) || (!inPlace && readsOwnOutput(to, fromA, size));
        const EffectKernels& k = inOrder ? portableEffectKernels() : *graphics.effectKernels;
        bool dither = graphics.translucencyMode != 2;
        PixelLayout layout = layoutOf(destination);
        auto n = static_cast<std::int32_t>(size.w);
        auto drawRow = [&](std::int64_t j) {
            std::uint8_t* d = rowOf(to, 0, j);
            const std::uint8_t* rb = rowOf(fromB, 0, j);
            // The dither row counts from the top of the clipped rectangle, not of the frame: j =
            // 18 uses matrix row 2, from entry 32.
            const std::int32_t* t = &graphics.ditherMatrix[static_cast<std::size_t>((j & 15) * 16)];
            if (inPlace) {
                if (dither) {
                    k.crossfadeDitherInPlace(d, rb, n, layout, t, level);
                } else {
                    k.crossfadeInPlace(d, rb, n, layout, level);
                }
            } else {
                const std::uint8_t* ra = rowOf(fromA, 0, j);
                if (dither) {
                    k.crossfadeDither(d, ra, rb, n, layout, t, level);
                } else {
                    k.crossfade(d, ra, rb, n, layout, level);
                }
            }
        };
        forEachRow(size.h, inOrder, drawRow);
    });
}

}  // namespace korvex
