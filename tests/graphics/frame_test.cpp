/*
 * These tests check how a frame lays out its pixels, converts colours, is charged against a shared
 * memory budget and reports changes to the screen. makeFrame hands back a frame the test owns,
 * while newFrame stores one in g.frames and returns its slot number, which destroyFrame later
 * frees. Each test builds its own Graphics, so the slots, the frameMemory counter and the base
 * frame start afresh.
 */
#include "graphics/frame.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/graphics.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

TEST(Frame, MemoryLayoutIsBottomUpAlignedAndSized) {
    Graphics g;
    for (std::int32_t depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        auto f = makeFrame(g, 5, 3, depth, 2);
        ASSERT_TRUE(f->hasPixels());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f->bits) % 16, 0u);
        // Rows carry no padding: at depth 24 a row is 15 bytes, so only the start of the buffer is
        // sure to be 16-byte aligned.
        EXPECT_EQ(f->rowBytes(), static_cast<std::size_t>(5 * depth / 8));
        // Pixel (x, y) lies at ((height - y - 1) * width + x) * bytes per pixel.
        EXPECT_EQ(f->pixelAddress(0, 2), f->bits);
        // The top right pixel comes last in memory: index 2 * 5 + 4 = 14, which at depth 24 is
        // byte 42.
        EXPECT_EQ(f->pixelAddress(4, 0), f->bits + ((3 - 0 - 1) * 5 + 4) * depth / 8);
        EXPECT_EQ(f->kind, FrameKind::memoryFrame);
        EXPECT_EQ(f->paletteFirst, 0);  // place 2
        EXPECT_EQ(f->paletteCount, 0);
    }
    EXPECT_EQ(makeFrame(g, 1, 1, 32, 0)->paletteFirst, 256);
    EXPECT_EQ(makeFrame(g, 1, 1, 32, 1)->paletteFirst, 256);
}

TEST(Frame, DepthZeroTakesTheScreenDepth) {
    Graphics g;
    g.screenDepth = 16;
    EXPECT_EQ(makeFrame(g, 2, 2, 0, 0)->bitsPerPixel, 16);
}

TEST(Frame, MasksShiftsAndPrimaryPixels) {
    Graphics g;
    auto f16 = makeFrame(g, 1, 1, 16, 2);
    EXPECT_EQ(f16->redMask, 0x7C00u);
    EXPECT_EQ(f16->greenMask, 0x03E0u);
    EXPECT_EQ(f16->blueMask, 0x001Fu);
    EXPECT_EQ(f16->primaryPixels[4], 0x03E0u);  // green
    EXPECT_EQ(f16->primaryPixels[7], 0x7FFFu);  // white
    // Shifting the 5-bit channels up would give only 0xF8F8F8; white is a primary pixel and comes
    // back in full.
    EXPECT_EQ(f16->pixelToColour(0x7FFF), 0xFFFFFFu);
    EXPECT_EQ(f16->pixelToColour(0x4210), 0x808080u);  // not primary: low bits zero
    auto f32 = makeFrame(g, 1, 1, 32, 2);
    EXPECT_EQ(f32->colourToPixel(0x123456), 0x123456u);
    EXPECT_EQ(f32->primaryPixels[3], 0xFF00FFu);
    auto f8 = makeFrame(g, 1, 1, 8, 2);
    EXPECT_EQ(f8->primaryPixels,
              (std::array<std::uint32_t, 8>{0xFE, 0x00, 0xFE, 0xFE, 0xFF, 0xFE, 0xFE, 0xFE}));
}

TEST(Frame, MemoryCounterFollowsCreationAndRelease) {
    Graphics g;
    std::int32_t a = newFrame(g, 10, 3, 32, 2);
    std::int32_t b = newFrame(g, 7, 5, 24, 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Each pixel counts as depth + 7 bits, so the frames add 146 and 135, more than their 120 and
    // 105 bytes of pixels. Release must take off the same amounts for the counter to end at 0.
    EXPECT_EQ(g.frameMemory, (39 * 3 * 10) / 8 + (31 * 5 * 7) / 8);
    destroyFrame(g, a);
    EXPECT_EQ(g.frames.get(0), nullptr);
    EXPECT_EQ(newFrame(g, 1, 1, 8, 2), 0);  // the lowest free slot again
    destroyFrame(g, 0);
    destroyFrame(g, 1);
    EXPECT_EQ(g.frameMemory, 0);
}

// Frames beyond the frame memory limit get no pixels; freeing memory makes
// room again.
TEST(Frame, FramesBeyondTheMemoryLimitGetNoPixels) {
    Graphics g;
    const std::int64_t counted = (32 + 7) * 100 * 100 / 8;  // what a 100 x 100 frame counts
    // One unit is 48750 bytes and the limit 146250. After a and b, c would need two more units and
    // is refused without being counted, which leaves d exactly the last one.
    g.frameMemoryLimit = 3 * counted;
    std::int32_t a = newFrame(g, 100, 100, 32, 2);
    std::int32_t b = newFrame(g, 100, 100, 32, 2);
    std::int32_t c = newFrame(g, 100, 200, 32, 2);
    std::int32_t d = newFrame(g, 100, 100, 32, 2);
    EXPECT_TRUE(g.frames.get(a)->hasPixels());
    EXPECT_TRUE(g.frames.get(b)->hasPixels());
    EXPECT_FALSE(g.frames.get(c)->hasPixels());
    EXPECT_TRUE(g.frames.get(d)->hasPixels()) << "exactly at the limit";
    EXPECT_EQ(g.frameMemory, g.frameMemoryLimit);
    EXPECT_FALSE(g.frames.get(newFrame(g, 1, 1, 8, 2))->hasPixels());
    destroyFrame(g, a);
    // c keeps its slot and size while it has no pixels, so it can be tried again in place.
    recreateFrame(g, *g.frames.get(c));
    EXPECT_FALSE(g.frames.get(c)->hasPixels()) << "twice the size of the room made";
    destroyFrame(g, b);
    recreateFrame(g, *g.frames.get(c));
    EXPECT_TRUE(g.frames.get(c)->hasPixels());
}

// Frames without pixels (empty or negative sizes, unknown depths, sizes too
// large to allocate) keep what was asked but can never be drawn into.
TEST(Frame, FramesWithoutPixelsIgnoreEveryDrawing) {
    Graphics g;
    struct Case {
        std::int32_t w, h, depth;
    };
    // The last case has two negative sides whose product is positive, so each side needs its own
    // check. The one before it would overflow even a 64-bit bit count.
    for (Case c : {Case{0, 10, 32}, Case{10, 0, 8}, Case{-4, 5, 24}, Case{5, -4, 16},
                   Case{10, 10, 4}, Case{100000, 100000, 32}, Case{2147483647, 2147483647, 32},
                   Case{-2147483647 - 1, -1, 32}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.depth);
        auto f = makeFrame(g, c.w, c.h, c.depth, 2);
        EXPECT_FALSE(f->hasPixels());
        EXPECT_FALSE(f->lock());
        EXPECT_EQ(f->width, c.w);
        EXPECT_EQ(f->bitsPerPixel, c.depth);
        putPixel(g, *f, 0, 0, 0xFFFFFF);
        fill(g, *f, 0, 0, 10, 10, 0xFFFFFF);
        line(g, *f, -5, -5, 20, 20, 1);
        EXPECT_EQ(getPixel(*f, 0, 0), 0u);
    }
    EXPECT_EQ(g.frameMemory, 0);
}

TEST(Frame, MarkDirtyReachesTheScreenOnlyForTheBaseFrame) {
    Graphics g;
    std::vector<std::pair<int, int>> marks;
    g.markScreenDirty = [&](std::int32_t x, std::int32_t y) { marks.emplace_back(x, y); };
    std::int32_t base = newFrame(g, 4, 4, 32, 2);
    std::int32_t other = newFrame(g, 4, 4, 32, 2);
    markDirty(g, *g.frames.get(base), 1, 2);
    EXPECT_TRUE(marks.empty());  // no base frame yet
    g.baseFrame = base;
    markDirty(g, *g.frames.get(other), 1, 2);
    markDirty(g, *g.frames.get(base), 3, 1);
    // The two earlier calls were dropped, not held back until a base frame was set.
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{3, 1}}));
}

}  // namespace
}  // namespace korvex
