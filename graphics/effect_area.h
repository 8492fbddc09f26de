#pragma once
// What the transitions and filters share: clipping one rectangle against
// the destination and every source, locking each frame involved once, and
// the bookkeeping afterwards. Coordinates are wide integers, so that no sum
// of script values overflows.
#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/frame.h"

namespace korvex {

struct Graphics;

// A frame of an effect and where the rectangle starts in it.
struct FramePlace {
    const Frame* frame;
    std::int64_t x, y;
};

// The effect's rectangle: the same size in every frame.
struct EffectSize {
    std::int64_t w, h;
    bool empty() const { return w <= 0 || h <= 0; }
};

// A negative start in any frame moves every start by the same amount and
// shortens the size; then the size is cut at each frame's right and bottom
// edges.
void clipToFrames(FramePlace* places, std::size_t count, EffectSize& size);

// Locks each distinct frame once, for the lifetime of the guard; true when
// every one is locked.
class EffectLocks {
public:
    EffectLocks(const FramePlace* places, std::size_t count);
    ~EffectLocks();
    EffectLocks(const EffectLocks&) = delete;
    EffectLocks& operator=(const EffectLocks&) = delete;
    explicit operator bool() const { return locked_; }

private:
    std::array<const Frame*, 4> frames_{};
    std::size_t count_ = 0;
    bool locked_ = true;
};

// What every effect does to its destination, drawn or not: contentLost 0,
// pictureName empty, and the corners (x, y) and (x + w, y + h) marked dirty.
void finishEffect(const Graphics& graphics, Frame& destination, std::int64_t x, std::int64_t y,
                  std::int64_t w, std::int64_t h);

// True when a source is the destination frame itself at another start and
// the two rectangles overlap: its pixels must then be read and written one
// at a time, in order, so that later pixels see what earlier ones wrote.
bool readsOwnOutput(const FramePlace& destination, const FramePlace& source, EffectSize size);

// Start of the row of a place's rectangle (row j from its top, column i
// from its left); the pixel must lie inside the frame.
inline std::uint8_t* rowOf(const FramePlace& p, std::int64_t i, std::int64_t j) {
    return p.frame->pixelAddress(static_cast<std::int32_t>(p.x + i),
                                 static_cast<std::int32_t>(p.y + j));
}

// Calls row(j) for the rows j = 0 .. h - 1 of a rectangle: top to bottom
// when `inOrder` (a source is the destination at another place, so later
// rows must see what earlier ones wrote), else bottom row first. Frames keep
// their rows bottom-up, so the rows then follow one another upwards in
// memory and every frame is read and written as one forward stream, which
// the processor's prefetchers follow.
template <class Row>
void forEachRow(std::int64_t h, bool inOrder, Row row) {
    if (inOrder) {
        for (std::int64_t j = 0; j < h; ++j)
            row(j);
    } else {
        for (std::int64_t j = h - 1; j >= 0; --j)
            row(j);
    }
}

// getPixel, putPixelRaw and putPixel at wide coordinates: 0 or nothing
// outside the frame.
inline bool insideFrame(const Frame& f, std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x < f.width && y < f.height && f.hasPixels();
}
std::uint32_t colourAt(const Frame& f, std::int64_t x, std::int64_t y);
void storeColourAt(Frame& f, std::int64_t x, std::int64_t y, std::uint32_t colour);
void drawColourAt(Graphics& graphics, Frame& f, std::int64_t x, std::int64_t y,
                  std::uint32_t colour);

// Clips the places (the destination first), locks them and calls
// draw(size) when every frame is locked and the clipped rectangle is not
// empty; then finishes the destination.
template <std::size_t N, class Draw>
void runEffect(const Graphics& graphics, Frame& destination, std::array<FramePlace, N>& places,
               EffectSize size, Draw draw) {
    static_assert(N >= 1 && N <= 4);
    clipToFrames(places.data(), N, size);
    {
        EffectLocks locks(places.data(), N);
        if (locks && !size.empty()) draw(size);
    }
    finishEffect(graphics, destination, places[0].x, places[0].y, size.w, size.h);
}

}  // namespace korvex
