/*
 * Works out the visible part of a scaled blit once, so the drawing loops need no bounds checks per
 * column. With to.w 4 and from.w 2, destination columns 0 to 3 read source columns 0, 0, 0 and 1,
 * counted from from.x.
 */
#include "graphics/scaled_columns.h"

#include <algorithm>

namespace korvex {

ScaledSpan scaledSpan(const Frame& screen, const Frame& source, BlitRect to, BlitRect from) {
    ScaledSpan span;
    if (to.w <= 0 || to.h <= 0) return span;
    std::int64_t first = std::max<std::int64_t>(0, -to.x);
    std::int64_t end = std::min<std::int64_t>(to.w, screen.width - to.x);
    auto sourceColumn = [&](std::int64_t i) { return from.x + scaledColumn(i, from.w, to.w); };
    // Trim the ends whose source columns fall outside the frame.
    while (first < end && sourceColumn(first) < 0)
        ++first;
    while (first < end && sourceColumn(end - 1) >= source.width)
        --end;
    span.firstColumn = first;
    // A blit wholly off the screen leaves end below first; without the max, the cast would turn
    // that negative count into a huge reservation.
    span.columns.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, end - first)));
    for (std::int64_t i = first; i < end; ++i) {
        span.columns.push_back(static_cast<std::int32_t>(sourceColumn(i)));
    }
    span.firstRow = std::max<std::int64_t>(0, -to.y);
    span.endRow = std::min<std::int64_t>(to.h, screen.height - to.y);
    return span;
}

}  // namespace korvex
