// maskfade: A and B mixed pixel by pixel by the weights of a mask frame.
#include <algorithm>

#include "graphics/effect_area.h"
#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "graphics/transitions.h"

namespace korvex {
namespace {

// Frames of different depths (or 8 bits): colours mixed with 255-based weights.
void mixColours(Frame& destination, const FramePlace& to, const FramePlace& a, const FramePlace& b,
                const FramePlace& mask, EffectSize size, std::int32_t offset, std::int32_t phase) {
    // The weight is the first byte of each mask pixel, whatever the mask's depth.
    std::int32_t maskStep = mask.frame->bytesPerPixel();
    for (std::int64_t j = 0; j < size.h; ++j) {
        const std::uint8_t* m = rowOf(mask, 0, j);
        for (std::int64_t i = 0; i < size.w; ++i) {
            // The sum of mask byte and phase wraps at 256 before the offset is added, and the
            // unsigned cast lets a negative phase wrap too: byte 10, phase 250 and offset 100 give
            // 4 + 100 = 104.
            std::int64_t weight = std::int64_t{offset} +
                                  ((m[i * maskStep] + static_cast<std::uint32_t>(phase)) & 0xFF);
            std::uint32_t ca = colourAt(*a.frame, a.x + i, a.y + j);
            std::uint32_t cb = colourAt(*b.frame, b.x + i, b.y + j);
            // Weights of 0 or less show B alone and 255 or more show A alone, so moving the offset
            // runs the whole fade.
            std::uint32_t out = weight <= 0 ? cb : ca;
            if (weight > 0 && weight < 255) {
                auto wa = static_cast<std::uint32_t>(weight);
                out = 0;
                for (int pos = 0; pos <= 16; pos += 8) {
                    // With B 100, A 200 and weight 51 this is (100 * 204 + 200 * 51) / 255 = 120;
                    // a result never exceeds 255, so no channel spills into the next.
                    out |= ((channel(cb, pos) * (255 - wa) + channel(ca, pos) * wa) / 255) << pos;
                }
            }
            storeColourAt(destination, to.x + i, to.y + j, out);
        }
    }
}

}  // namespace

void maskFade(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
              const Frame& a, std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx,
              std::int32_t by, const Frame& mask, std::int32_t mx, std::int32_t my, std::int32_t w,
              std::int32_t h, std::int32_t offset, std::int32_t phase) {
    std::array<FramePlace, 4> places{
        {{&destination, dx, dy}, {&a, ax, ay}, {&b, bx, by}, {&mask, mx, my}}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        const FramePlace &to = places[0], &fromA = places[1], &fromB = places[2],
                         &weights = places[3];
        // The row kernels take one layout for destination, A and B, and cannot mix palette
        // indices. The mask may differ in depth, since its bytes per pixel are passed separately.
        if (destination.bitsPerPixel == 8 || !sameLayout(destination, a) ||
            !sameLayout(destination, b)) {
            mixColours(destination, to, fromA, fromB, weights, size, offset, phase);
            return;
        }
        // When the output overlaps A, B or the mask, a row can read pixels written earlier, so the
        // result depends on the order; the portable kernels are then used and forEachRow is told.
        bool inOrder = readsOwnOutput(to, fromA, size) || readsOwnOutput(to, fromB, size) ||
                       readsOwnOutput(to, weights, size);
        const EffectKernels& k = inOrder ? portableEffectKernels() : *graphics.effectKernels;
        bool dither = destination.bitsPerPixel == 16 && graphics.translucencyMode != 2;
        MaskWeights form = graphics.processorHasMmx ? MaskWeights::perPixel : MaskWeights::pairs;
        PixelLayout layout = layoutOf(destination);
        auto n = static_cast<std::int32_t>(size.w);
        forEachRow(size.h, inOrder, [&](std::int64_t j) {
            std::uint8_t* d = rowOf(to, 0, j);
            const std::uint8_t* ra = rowOf(fromA, 0, j);
            const std::uint8_t* rb = rowOf(fromB, 0, j);
            const std::uint8_t* m = rowOf(weights, 0, j);
            if (dither) {
                // The two dither values alternate by row, counted from the first row of the area
                // and not of the frame.
                k.maskFadeDither(d, ra, rb, m, mask.bytesPerPixel(), n, layout, offset, phase,
                                 (j & 1) == 0 ? 51 : 153);
            } else {
                k.maskFade(d, ra, rb, m, mask.bytesPerPixel(), n, layout, offset, phase, form);
            }
        });
    });
}

}  // namespace korvex
