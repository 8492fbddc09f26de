// displace: a distortion that moves source pixels by offsets read from a map.
#include <array>

#include "graphics/effect_area.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"

namespace korvex {
namespace {

// The offsets of the one-byte codes: ((c & 15) - 8) x s / 16 across and
// ((c >> 4) - 8) x s / 16 down, divisions truncating toward zero.
struct CodeOffsets {
    std::array<std::int64_t, 256> x, y;
    explicit CodeOffsets(std::int32_t strength) {
        for (std::int64_t c = 0; c < 256; ++c) {
            x[static_cast<std::size_t>(c)] = ((c & 15) - 8) * strength / 16;
            y[static_cast<std::size_t>(c)] = ((c >> 4) - 8) * strength / 16;
        }
    }
};

}  // namespace

void displace(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
              const Frame& source, std::int32_t sx, std::int32_t sy, const Frame& map,
              std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
              std::int32_t strength) {
    std::array<FramePlace, 3> places{{{&destination, dx, dy}, {&source, sx, sy}, {&map, mx, my}}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        const FramePlace &to = places[0], &from = places[1], &offsets = places[2];
        std::int32_t step = map.bytesPerPixel();
        CodeOffsets codes(strength);
        for (std::int64_t j = 0; j < size.h; ++j) {
            const std::uint8_t* m = rowOf(offsets, 0, j);
            for (std::int64_t i = 0; i < size.w; ++i, m += step) {
                std::int64_t ox, oy;
                if (map.bitsPerPixel == 24) {
                    if (m[0] == 0xFF && m[1] == 0xFF && m[2] == 0xFF) continue;
                    ox = m[0];
                    std::int32_t y12 = m[2] << 4 | m[1] >> 4;
                    oy = y12 >= 0x800 ? y12 - 0x1000 : y12;
                } else {
                    if (m[0] == 0) continue;
                    ox = codes.x[m[0]];
                    oy = codes.y[m[0]];
                }
                storeColourAt(destination, to.x + i, to.y + j,
                              colourAt(source, from.x + i + ox, from.y + j + oy));
            }
        }
    });
}

}  // namespace korvex
