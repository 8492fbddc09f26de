// subpixelcopy: a copy from a fractional source position, interpolated in
// linear light through tables.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/effect_area.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"

namespace korvex {
namespace {

using ChannelTable = std::array<std::int32_t, 256>;

// A whole source coordinate kept inside the int32 range: anything beyond it
// lies outside every frame and is clipped away.
std::int32_t wholeCoordinate(double v) {
    return static_cast<std::int32_t>(std::clamp<double>(v, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

// E[v] = trunc(255 (v / 255)^(1 / g)): back from linear light.
ChannelTable encodeTable(double gamma) {
    ChannelTable e;
    for (int v = 0; v < 256; ++v)
        e[static_cast<std::size_t>(v)] =
            static_cast<std::int32_t>(255 * std::pow(v / 255.0, 1 / gamma));
    return e;
}

// W[v] = trunc(255 weight (v / 255)^g): a neighbour's share in linear light.
ChannelTable weightTable(double weight, double gamma) {
    ChannelTable t;
    for (int v = 0; v < 256; ++v)
        t[static_cast<std::size_t>(v)] =
            static_cast<std::int32_t>(255 * weight * std::pow(v / 255.0, gamma));
    return t;
}

// A neighbour at (dx, dy) from the pixel, with its table; none when its weight is 0.
struct Neighbour {
    std::int64_t dx, dy;
    ChannelTable table;
};

}  // namespace

void subpixelCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, double sx, double sy, std::int32_t w, std::int32_t h,
                  double gamma) {
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(gamma) || gamma <= 0) return;
    double wholeX = std::floor(sx), wholeY = std::floor(sy);
    double fx = sx - wholeX, fy = sy - wholeY;
    std::int32_t x0 = wholeCoordinate(wholeX), y0 = wholeCoordinate(wholeY);
    if (fx == 0 && fy == 0) {
        copy(graphics, destination, dx, dy, source, x0, y0, w, h);
        return;
    }
    CopyRect r{dx, dy, x0, y0, w, h};
    clipCopy(r, destination, source);
    // The pixel right of and below the rectangle is read as well.
    r.w = std::min<std::int64_t>(r.w, source.width - 1 - r.sx);
    r.h = std::min<std::int64_t>(r.h, source.height - 1 - r.sy);
    std::array<FramePlace, 2> places{{{&destination, r.dx, r.dy}, {&source, r.sx, r.sy}}};
    {
        EffectLocks locks(places.data(), places.size());
        if (locks && !r.empty()) {
            ChannelTable encode = encodeTable(gamma);
            std::vector<Neighbour> neighbours;
            const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k) {
                if (weights[k] != 0)
                    neighbours.push_back({k & 1, k >> 1, weightTable(weights[k], gamma)});
            }
            for (std::int64_t j = 0; j < r.h; ++j) {
                for (std::int64_t i = 0; i < r.w; ++i) {
                    std::int32_t sum[3] = {};
                    for (const Neighbour& nb : neighbours) {
                        std::uint32_t c = colourAt(source, r.sx + i + nb.dx, r.sy + j + nb.dy);
                        for (int k = 0; k < 3; ++k)
                            sum[k] += nb.table[channel(c, 8 * k)];
                    }
                    std::uint32_t out = 0;
                    for (int k = 0; k < 3; ++k)
                        out |= static_cast<std::uint32_t>(
                                   encode[static_cast<std::size_t>(std::min(sum[k], 255))])
                               << (8 * k);
                    storeColourAt(destination, r.dx + i, r.dy + j, out);
                }
            }
        }
    }
    finishEffect(graphics, destination, r.dx, r.dy, r.w, r.h);
}

}  // namespace korvex
