// mosaic: four kinds of cells, each with its own clipping.
#include <algorithm>
#include <limits>
#include <optional>

#include "graphics/effect_area.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"

namespace korvex {
namespace {

// Coordinates are 64 bits wide so that sums of 32-bit arguments cannot overflow. n is the cell
// side, at least 2 here because mosaic handles smaller sizes itself.
struct MosaicArea {
    std::int64_t dx, dy, sx, sy, w, h, n;
};

// The range of offsets 0 .. count - 1 whose start + offset lies in 0 .. limit - 1.
std::pair<std::int64_t, std::int64_t> offsetsInside(std::int64_t start, std::int64_t count,
                                                    std::int64_t limit) {
    // Start -3, count 10 and limit 5 give 3 .. 8, which land on 0 .. 4. A range wholly outside
    // ends at or before its start, so the loops over it do not run.
    return {std::max<std::int64_t>(0, -start), std::min(count, limit - start)};
}

// Clamps instead of wrapping, so a far-off cell stays far off when it is narrowed for fill.
std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// pget: the raw index of an 8-bit frame, the colour otherwise; -1 outside.
std::uint32_t pgetAt(const Frame& f, std::int64_t x, std::int64_t y) {
    if (!insideFrame(f, x, y)) return 0xFFFFFFFF;
    if (f.bitsPerPixel == 8) {
        return *f.pixelAddress(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }
    return colourAt(f, x, y);
}

// Calls each(i, j) for every pixel of the area that lands inside the destination.
template <class Each>
void forVisible(const Frame& destination, const MosaicArea& a, Each each) {
    // Only the destination cuts here. i and j still count from the area's own corner, so the
    // pattern does not shift when the left or top is hidden.
    auto [i0, i1] = offsetsInside(a.dx, a.w, destination.width);
    auto [j0, j1] = offsetsInside(a.dy, a.h, destination.height);
    for (std::int64_t j = j0; j < j1; ++j) {
        for (std::int64_t i = i0; i < i1; ++i)
            each(i, j);
    }
}

// Kind 0: each n x n tile shows the neighbouring source area mirrored.
void mirroredTiles(Graphics& graphics, Frame& destination, const Frame& source,
                   const MosaicArea& a) {
    forVisible(destination, a, [&](std::int64_t i, std::int64_t j) {
        // With n = 4, offsets 0 .. 3 read source columns 4, 3, 2, 1 and offsets 4 .. 7 read 8, 7,
        // 6, 5, counted from sx.
        std::int64_t x = a.sx + (i / a.n + 1) * a.n - i % a.n;
        std::int64_t y = a.sy + (j / a.n + 1) * a.n - j % a.n;
        drawColourAt(graphics, destination, a.dx + i, a.dy + j, colourAt(source, x, y));
    });
}

// Kind 2: the four triangles of each cell, split by its diagonals.
void triangles(Graphics& graphics, Frame& destination, const Frame& source, const MosaicArea& a) {
    std::int64_t n = a.n, half = n / 2;
    forVisible(destination, a, [&](std::int64_t i, std::int64_t j) {
        std::int64_t q = i % n, r = j % n, c = i / n, k = j / n;
        std::int64_t x, y;
        // q <= r picks the left or bottom triangle, otherwise top or right; q + r < n then
        // separates the two. Each triangle takes the source colour at the middle of its cell edge.
        // With n = 8, pixel (9, 3) has q = 1, r = 3, c = 1, k = 0, so it is in the left triangle
        // and reads (8, 4).
        if (q <= r) {
            x = q + r < n ? c * n : c * n + half;
            y = q + r < n ? k * n + half : (k + 1) * n;
        } else {
            x = q + r < n ? c * n + half : (c + 1) * n;
            y = q + r < n ? k * n : k * n + half;
        }
        drawColourAt(graphics, destination, a.dx + i, a.dy + j,
                     colourAt(source, a.sx + x, a.sy + y));
    });
}

// The cells of kinds 1 and 3 along one side of the rectangle: 2 x count cells
// of n laid symmetrically about its centre, each cut to 0 .. size - 1.
struct CellLine {
    // Size 10 with n = 4 gives count 2 and first -3, so the cut cells are [0, 1), [1, 5), [5, 9)
    // and [9, 10). Half the size is rounded up for the count: size 9 would otherwise get one cell
    // a side and leave its last pixel uncovered.
    std::int64_t first, count, n, size;
    CellLine(std::int64_t size, std::int64_t n)
        : count(((size + 1) / 2 + n - 1) / n), n(n), size(size) {
        // Set in the body because first is declared before count, and an initialiser would read
        // count before it has a value.
        first = size / 2 - count * n;
    }
    // The cut cell k as [from, to); empty when it lies outside.
    std::pair<std::int64_t, std::int64_t> cell(std::int64_t k) const {
        std::int64_t start = first + k * n;
        return {std::max<std::int64_t>(start, 0), std::min(start + n, size)};
    }
};

// Kinds 1 and 3: every cell filled with one colour from the source.
template <class CellColour>
void fillCells(Graphics& graphics, Frame& destination, const MosaicArea& a, CellColour cellColour) {
    CellLine across(a.w, a.n), down(a.h, a.n);
    for (std::int64_t r = 0; r < 2 * down.count; ++r) {
        auto [top, bottom] = down.cell(r);
        // Empty cells must not reach cellColour, whose average divides by the cell's area.
        if (bottom <= top) continue;
        for (std::int64_t c = 0; c < 2 * across.count; ++c) {
            auto [left, right] = across.cell(c);
            if (right <= left) continue;
            std::uint32_t colour = cellColour(left, top, right - left, bottom - top);
            fill(graphics, destination, saturate(a.dx + left), saturate(a.dy + top),
                 saturate(right - left), saturate(bottom - top), colour);
        }
    }
}

}  // namespace

void mosaic(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
            const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
            std::int32_t size, std::int32_t kind) {
    // Cells of one pixel change nothing, and a size of 0 would divide by zero below.
    if (size < 2) {
        copy(graphics, destination, dx, dy, source, sx, sy, w, h);
        return;
    }
    MosaicArea a{dx, dy, sx, sy, w, h, size};
    if (kind == 0) {
        // Cuts the right and bottom only; a negative origin is left to forVisible on the
        // destination side.
        a.w = std::min({a.w, destination.width - a.dx, source.width - a.sx});
        a.h = std::min({a.h, destination.height - a.dy, source.height - a.sy});
    } else if (kind == 1 || kind == 3) {
        // Moves the destination along with the source and shrinks the width before sx is cleared:
        // sx -5, dx 20, w 30 become 0, 25, 25. The destination's edges are not applied, so the
        // cells stay centred on the source part.
        if (a.sx < 0) a.dx -= a.sx, a.w += a.sx, a.sx = 0;
        if (a.sy < 0) a.dy -= a.sy, a.h += a.sy, a.sy = 0;
        a.w = std::min(a.w, source.width - a.sx);
        a.h = std::min(a.h, source.height - a.sy);
    }
    {
        FrameLock destinationLock(destination);
        std::optional<FrameLock> sourceLock;
        // A frame used as its own source is locked just once.
        if (&source != &destination) sourceLock.emplace(source);
        if (destinationLock && (!sourceLock || *sourceLock) && a.w > 0 && a.h > 0) {
            switch (kind) {
                case 0: mirroredTiles(graphics, destination, source, a); break;
                case 1:
                    fillCells(
                        graphics, destination, a,
                        [&](std::int64_t x, std::int64_t y, std::int64_t cw, std::int64_t ch) {
                            // Samples the middle of the cut cell, not of the full one, so the
                            // point stays inside the area.
                            return pgetAt(source, a.sx + x + cw / 2, a.sy + y + ch / 2);
                        });
                    break;
                case 2: triangles(graphics, destination, source, a); break;
                case 3:
                    fillCells(
                        graphics, destination, a,
                        [&](std::int64_t x, std::int64_t y, std::int64_t cw, std::int64_t ch) {
                            std::uint64_t sum[3] = {};
                            for (std::int64_t v = 0; v < ch; ++v) {
                                for (std::int64_t u = 0; u < cw; ++u) {
                                    std::uint32_t c = pgetAt(source, a.sx + x + u, a.sy + y + v);
                                    for (int k = 0; k < 3; ++k)
                                        sum[k] += channel(c, 8 * k);
                                }
                            }
                            auto count = static_cast<std::uint64_t>(cw * ch);
                            // Each channel is averaged by itself and rounded down: 10 and 13 give
                            // 11.
                            return static_cast<std::uint32_t>(
                                sum[0] / count | (sum[1] / count) << 8 | (sum[2] / count) << 16);
                        });
                    break;
            }
        }
    }
    // Runs after the block has released the locks, with the rectangle as cut above, and also when
    // nothing was drawn.
    finishEffect(graphics, destination, a.dx, a.dy, a.w, a.h);
}

}  // namespace korvex
