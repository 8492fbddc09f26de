// displace: a distortion that moves source pixels by offsets read from a map.
#include <array>
#include <cstring>

#include "graphics/effect_area.h"
#include "graphics/effect_kernels.h"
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

// The offsets of map pixel m: from a 24-bit map its blue byte across and
// red x 16 + green >> 4 as a signed 12-bit value down, white moving
// nothing; from any other map by the code of its first byte, 0 moving
// nothing. False for the pixels that stay.
bool offsetsOf(const std::uint8_t* m, bool map24, const CodeOffsets& codes, std::int64_t& ox,
               std::int64_t& oy) {
    if (map24) {
        if (m[0] == 0xFF && m[1] == 0xFF && m[2] == 0xFF) return false;
        ox = m[0];
        std::int32_t y12 = m[2] << 4 | m[1] >> 4;
        oy = y12 >= 0x800 ? y12 - 0x1000 : y12;
        return true;
    }
    if (m[0] == 0) return false;
    ox = codes.x[m[0]];
    oy = codes.y[m[0]];
    return true;
}

// One row between frames of one layout: the source pixel itself (16 bits:
// its channel bits, as the colour round trip keeps them), 0 outside.
template <std::int32_t Bytes>
std::uint32_t displacedPixel(const Frame& source, std::int64_t px, std::int64_t py) {
    if (static_cast<std::uint64_t>(px) >= static_cast<std::uint64_t>(source.width) ||
        static_cast<std::uint64_t>(py) >= static_cast<std::uint64_t>(source.height)) {
        return 0;
    }
    std::uint32_t p = 0;
    std::memcpy(&p, source.row(static_cast<std::int32_t>(py)) + px * Bytes, Bytes);
    return Bytes == 2 ? p & (source.redMask | source.greenMask | source.blueMask) : p;
}

template <std::int32_t Bytes>
void displaceRow(std::uint8_t* d, const Frame& source, std::int64_t x, std::int64_t y,
                 const std::uint8_t* m, std::int32_t step, bool map24, std::int64_t count,
                 const CodeOffsets& codes) {
    for (std::int64_t i = 0; i < count; ++i, m += step) {
        std::int64_t ox, oy;
        if (!offsetsOf(m, map24, codes, ox, oy)) continue;
        std::uint32_t p = displacedPixel<Bytes>(source, x + i + ox, y + oy);
        std::memcpy(d + i * Bytes, &p, Bytes);
    }
}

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
        bool map24 = map.bitsPerPixel == 24;
        bool alike = destination.bitsPerPixel != 8 && sameLayout(destination, source);
        std::int32_t across[16], down[16];
        for (std::size_t k = 0; k < 16; ++k) {
            across[k] = static_cast<std::int32_t>(codes.x[k]);
            down[k] = static_cast<std::int32_t>(codes.y[k << 4]);
        }
        DisplaceSource displaceSource{source.bits,
                                      source.width,
                                      source.height,
                                      static_cast<std::int64_t>(source.rowBytes()),
                                      from.x,
                                      0,
                                      across,
                                      down,
                                      source.redMask | source.greenMask | source.blueMask};
        if (source.bitsPerPixel != 16) displaceSource.keep = 0xFFFFFFFF;
        // A frame displaced into itself reads each pixel after the ones before
        // it were written: one at a time, in order. So are the rows of a
        // destination that is its own map.
        const EffectKernels& kernels =
            &source == &destination ? portableEffectKernels() : *graphics.effectKernels;
        bool inOrder = &source == &destination || &map == &destination;
        forEachRow(size.h, inOrder, [&](std::int64_t j) {
            const std::uint8_t* m = rowOf(offsets, 0, j);
            if (alike && !map24 && step == 1) {
                displaceSource.y = from.y + j;
                kernels.displace(rowOf(to, 0, j), destination.bytesPerPixel(), m,
                                 static_cast<std::int32_t>(size.w), displaceSource);
                return;
            }
            if (alike) {
                std::uint8_t* d = rowOf(to, 0, j);
                switch (destination.bytesPerPixel()) {
                    case 2:
                        displaceRow<2>(d, source, from.x, from.y + j, m, step, map24, size.w,
                                       codes);
                        break;
                    case 3:
                        displaceRow<3>(d, source, from.x, from.y + j, m, step, map24, size.w,
                                       codes);
                        break;
                    case 4:
                        displaceRow<4>(d, source, from.x, from.y + j, m, step, map24, size.w,
                                       codes);
                        break;
                }
                return;
            }
            for (std::int64_t i = 0; i < size.w; ++i, m += step) {
                std::int64_t ox, oy;
                if (!offsetsOf(m, map24, codes, ox, oy)) continue;
                storeColourAt(destination, to.x + i, to.y + j,
                              colourAt(source, from.x + i + ox, from.y + j + oy));
            }
        });
    });
}

}  // namespace korvex
