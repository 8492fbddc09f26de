// blur: the horizontal tent blur of a rectangle, row by row.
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
        // A frame blurred into itself reads each row before it is written.
        std::vector<std::uint8_t> copy;
        if (&source == &destination) copy.resize(static_cast<std::size_t>(n) * from.bytes);
        for (std::int64_t j = 0; j < size.h; ++j) {
            const std::uint8_t* s = rowOf(places[1], 0, j);
            if (!copy.empty())
                s = static_cast<std::uint8_t*>(std::memcpy(copy.data(), s, copy.size()));
            graphics.effectKernels->blur(rowOf(places[0], 0, j), to, s, from, n);
        }
    });
}

}  // namespace korvex
