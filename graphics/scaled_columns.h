#pragma once
// Which source pixel each destination pixel of a scaled blit shows.
//
// Destination row j shows source row from.y + (j x from.h) div to.h. Along a
// row an accumulator starts at 0; after each destination pixel from.w is
// added and, while it exceeds to.w, to.w is subtracted and the source column
// steps by one. After i pixels the accumulator has stepped
// ceil(i x from.w / to.w) - 1 times (0 while i x from.w < 1), which lets a
// blit start at any column without replaying the ones before it.
#include <cstdint>
#include <vector>

#include "graphics/frame.h"
#include "graphics/sprite_blits.h"
#include "graphics/wide_math.h"

namespace korvex {

// The source column of destination column i, counted from from.x.
inline std::int64_t scaledColumn(std::int64_t i, std::int64_t sourceWidth,
                                 std::int64_t destinationWidth) {
    WideInt a = static_cast<WideInt>(i) * sourceWidth;
    return a >= 1 ? static_cast<std::int64_t>((a - 1) / destinationWidth) : 0;
}

// The source row of destination row j (to.h must be positive).
inline std::int64_t scaledRow(std::int64_t j, BlitRect to, BlitRect from) {
    return from.y + mulDiv(j, from.h, to.h);
}

// The part of a scaled blit that lands on the screen and reads from the frame.
struct ScaledSpan {
    std::int64_t firstColumn = 0;           // destination column, from to.x, of columns[0]
    std::vector<std::int32_t> columns;      // the frame column each drawn destination column reads
    std::int64_t firstRow = 0, endRow = 0;  // destination rows j on the screen
};

// Destination columns outside the screen and those whose source column lies
// outside the frame are left out (the column map never decreases, so what
// remains is one run). Rows are only limited to the screen; the caller skips
// rows whose source row lies outside the frame. Empty when to has no area.
ScaledSpan scaledSpan(const Frame& screen, const Frame& source, BlitRect to, BlitRect from);

// Calls each(dx, dy, sx, sy) for every pixel of the scaled blit that lands on
// the screen and reads from the frame, rows top to bottom, left to right.
template <class Each>
void forEachScaledPixel(const Frame& screen, const Frame& source, BlitRect to, BlitRect from,
                        Each each) {
    ScaledSpan span = scaledSpan(screen, source, to, from);
    if (span.columns.empty()) return;
    for (std::int64_t j = span.firstRow; j < span.endRow; ++j) {
        std::int64_t sy = scaledRow(j, to, from);
        if (sy < 0 || sy >= source.height) continue;
        auto dx = static_cast<std::int32_t>(to.x + span.firstColumn);
        for (std::int32_t column : span.columns) {
            each(dx++, static_cast<std::int32_t>(to.y + j), column, static_cast<std::int32_t>(sy));
        }
    }
}

}  // namespace korvex
