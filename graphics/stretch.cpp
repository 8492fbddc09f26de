// stretch: a scaled and mirrored copy without a clipping step.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "graphics/effect_area.h"
#include "graphics/effect_kernels.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"

namespace korvex {
namespace {

// The steps j in 0 .. count - 1 at which start + step x j lies in 0 .. limit - 1.
struct StepRange {
    std::int64_t first, end;
};
StepRange stepsInside(std::int64_t start, std::int64_t step, std::int64_t count,
                      std::int64_t limit) {
    std::int64_t first = step > 0 ? -start : start - (limit - 1);
    std::int64_t end = step > 0 ? limit - start : start + 1;
    return {std::max<std::int64_t>(first, 0), std::min(end, count)};
}

}  // namespace

void stretch(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
             std::int32_t dw, std::int32_t dh, const Frame& source, std::int32_t sx,
             std::int32_t sy, std::int32_t sw, std::int32_t sh) {
    std::int64_t toX = dx, toW = dw, fromX = sx, fromW = sw;
    if (fromW < 0) toX += toW, toW = -toW, fromX += fromW, fromW = -fromW;
    std::int64_t columns = std::llabs(toW), rows = std::llabs(dh);
    std::int64_t xStep = toW > 0 ? 1 : -1, yStep = dh > 0 ? 1 : -1;
    {
        FrameLock destinationLock(destination);
        std::optional<FrameLock> sourceLock;
        if (&source != &destination) sourceLock.emplace(source);
        // Every row starts at destination column toX and source column fromX:
        // when either lies outside its frame, no row is drawn.
        bool startsInside =
            toX >= 0 && toX < destination.width && fromX >= 0 && fromX < source.width;
        if (destinationLock && (!sourceLock || *sourceLock) && columns > 0 && startsInside) {
            // The source column of every destination pixel the frame can
            // show, as long as they lie inside the source (they never decrease).
            StepRange across = stepsInside(toX, xStep, columns, destination.width);
            std::vector<std::int32_t> sourceColumn;
            for (std::int64_t i = 0; i < across.end; ++i) {
                std::int64_t c = fromX + i * fromW / columns;
                if (c >= source.width) break;
                sourceColumn.push_back(static_cast<std::int32_t>(c));
            }
            auto count = static_cast<std::int32_t>(sourceColumn.size());
            bool sameDepth =
                source.bitsPerPixel == destination.bitsPerPixel && source.bitsPerPixel != 8;
            // A frame stretched into itself goes pixel by pixel, in order.
            const EffectKernels& kernels =
                &source == &destination ? portableEffectKernels() : *graphics.effectKernels;
            StepRange down = stepsInside(dy, yStep, rows, destination.height);
            // Rows of one depth go in the order they lie in the destination's
            // memory (bottom-up), unless the frame is stretched into itself;
            // the others are drawn, and marked dirty, top to bottom.
            bool upwards = yStep > 0 && sameDepth && &source != &destination;
            for (std::int64_t n = down.first; n < down.end; ++n) {
                std::int64_t j = upwards ? down.end - 1 - (n - down.first) : n;
                std::int64_t toY = dy + yStep * j, fromY = sy + j * sh / rows;
                // A row whose first pixel is outside either frame is skipped whole.
                if (!insideFrame(destination, toX, toY) || !insideFrame(source, fromX, fromY))
                    continue;
                if (sameDepth) {
                    kernels.stretchRow(destination.pixelAddress(static_cast<std::int32_t>(toX),
                                                                static_cast<std::int32_t>(toY)),
                                       static_cast<std::int32_t>(xStep),
                                       source.row(static_cast<std::int32_t>(fromY)), source.width,
                                       sourceColumn.data(), count, source.bytesPerPixel(),
                                       source.primaryPixels[4]);
                    continue;
                }
                for (std::int32_t i = 0; i < count; ++i) {
                    std::uint32_t colour =
                        colourAt(source, sourceColumn[static_cast<std::size_t>(i)], fromY);
                    if (colour != kTransparentColour)
                        drawColourAt(graphics, destination, toX + xStep * i, toY, colour);
                }
            }
        }
    }
    std::int64_t left = toW >= 0 ? toX : toX + toW + 1,
                 top = dh >= 0 ? dy : std::int64_t{dy} + dh + 1;
    finishEffect(graphics, destination, left, top, columns, rows);
}

}  // namespace korvex
