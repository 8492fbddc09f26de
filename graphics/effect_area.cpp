/*
 * Clips an effect's rectangle, guards its frames with locks, and reads or writes single pixels at
 * wide coordinates. runEffect joins the steps: the places are clipped, the locks are held while
 * the drawing callback runs, and finishEffect follows after their release, even when nothing was
 * drawn. The callbacks share the clipped places, so their starts are already moved.
 */
#include "graphics/effect_area.h"

#include <algorithm>
#include <limits>

#include "graphics/graphics.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

std::int32_t saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Starts are settled for all frames before any right or bottom edge is cut, because a later frame
// can still move them. Starts -10 and 5 with w = 100 become 0 and 15 with w = 90; a second frame
// 80 wide then leaves 65. The size may end up zero or negative, which callers must test.
void clipToFrames(FramePlace* places, std::size_t count, EffectSize& size) {
    for (std::size_t k = 0; k < count; ++k) {
        if (std::int64_t by = -places[k].x; by > 0) {
            for (std::size_t m = 0; m < count; ++m)
                places[m].x += by;
            size.w -= by;
        }
        if (std::int64_t by = -places[k].y; by > 0) {
            for (std::size_t m = 0; m < count; ++m)
                places[m].y += by;
            size.h -= by;
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        size.w = std::min(size.w, places[k].frame->width - places[k].x);
        size.h = std::min(size.h, places[k].frame->height - places[k].y);
    }
}

// Stops at the first frame that fails to lock; those already recorded are still released by the
// destructor. A frame that is both source and destination is locked once.
EffectLocks::EffectLocks(const FramePlace* places, std::size_t count) {
    for (std::size_t k = 0; k < count && locked_; ++k) {
        const Frame* f = places[k].frame;
        if (std::find(frames_.begin(), frames_.begin() + count_, f) != frames_.begin() + count_)
            continue;
        if (!f->lock()) {
            locked_ = false;
            break;
        }
        frames_[count_++] = f;
    }
}

EffectLocks::~EffectLocks() {
    for (std::size_t k = count_; k-- > 0;)
        frames_[k]->unlock();
}

// The size can be negative after clipping, and the sums are formed in 64 bits before saturating,
// so a far corner sticks at the 32-bit limit instead of wrapping.
void finishEffect(const Graphics& graphics, Frame& destination, std::int64_t x, std::int64_t y,
                  std::int64_t w, std::int64_t h) {
    markDrawn(destination);
    markDirty(graphics, destination, saturate(x), saturate(y));
    markDirty(graphics, destination, saturate(x + w), saturate(y + h));
}

// The bounds test precedes the narrowing casts; otherwise x = 4294967296 would turn into column 0.
std::uint32_t colourAt(const Frame& f, std::int64_t x, std::int64_t y) {
    return insideFrame(f, x, y)
               ? getPixel(f, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))
               : 0;
}

void storeColourAt(Frame& f, std::int64_t x, std::int64_t y, std::uint32_t colour) {
    if (insideFrame(f, x, y))
        putPixelRaw(f, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
}

void drawColourAt(Graphics& graphics, Frame& f, std::int64_t x, std::int64_t y,
                  std::uint32_t colour) {
    if (insideFrame(f, x, y)) {
        putPixel(graphics, f, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
    }
}

// Equal starts are no hazard, since each pixel then reads only its own place. Edges are half-open:
// starts 0 and 10 with w = 10 only touch, with w = 11 they overlap.
bool readsOwnOutput(const FramePlace& destination, const FramePlace& source, EffectSize size) {
    if (source.frame != destination.frame) return false;
    if (source.x == destination.x && source.y == destination.y) return false;
    return source.x < destination.x + size.w && destination.x < source.x + size.w &&
           source.y < destination.y + size.h && destination.y < source.y + size.h;
}

}  // namespace korvex
