// blur: the horizontal tent blur of a rectangle, row by row.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/effect_area.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"

namespace korvex {

void blur(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
          const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h) {
    std::array<FramePlace, 2> places{{{&destination, dx, dy}, {&source, sx, sy}}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        if (destination.bitsPerPixel == 8 || source.bitsPerPixel == 8) return;
        PixelLayout to = layoutOf(destination), from = layoutOf(source);
        auto n = static_cast<std::int32_t>(size.w);
        // A frame blurred into itself reads each source row just before its
        // destination row is written, and takes rows one at a time where a
        // destination row may be a later source row.
        bool inPlace = &source == &destination;
        std::int64_t step = inPlace && places[0].y != places[1].y ? 1 : kBlurRowsPerCall;
        std::size_t rowBytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(from.bytes);
        std::vector<std::uint8_t> copies(inPlace ? rowBytes * kBlurRowsPerCall : 0);
        // Rows that may go in any order go in groups from the bottom row up,
        // the order of the rows in memory.
        for (std::int64_t g = 0; g < size.h; g += step) {
            std::int64_t j = step == 1 ? g : std::max<std::int64_t>(size.h - g - step, 0);
            auto count = static_cast<std::int32_t>(std::min(step, size.h - g));
            std::uint8_t* rows[kBlurRowsPerCall];
            const std::uint8_t* sources[kBlurRowsPerCall];
            for (std::int32_t k = 0; k < count; ++k) {
                rows[k] = rowOf(places[0], 0, j + k);
                sources[k] = rowOf(places[1], 0, j + k);
                if (inPlace) {
                    sources[k] = static_cast<std::uint8_t*>(
                        std::memcpy(copies.data() + k * rowBytes, sources[k], rowBytes));
                }
            }
            graphics.effectKernels->blur(rows, to, sources, from, count, n);
        }
    });
}

}  // namespace korvex
