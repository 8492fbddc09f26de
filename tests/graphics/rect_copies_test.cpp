/*
 * Checks rectangle copies between frames: plain, transparent, inverted and tinted. The tests build
 * small frames in a Graphics, copy between them and read the pixels back, either against values
 * worked out by hand or, for the row fast paths, against the per-pixel version run on an identical
 * frame. Rectangles are cut to both frames first, so several tests ask for more than fits. A plain
 * copy also clears the destination's picture name and marks the screen when it draws into the base
 * frame, and both are checked along with the pixels.
 */
#include "graphics/rect_copies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

using Points = std::vector<std::pair<int, int>>;

// Frames whose pixels are distinct, so that a shifted or skipped pixel shows.
Frame& numbered(Graphics& g, std::int32_t w, std::int32_t h, std::int32_t depth) {
    // The multiplier 1 + x + 16 y is unique for frames up to 16 pixels wide. Pixel (1, 0) gets 2
    // and so the colour 0x020406, a value that later tests rely on.
    Frame& f = *g.frames.get(newFrame(g, w, h, depth, 2));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            putPixelRaw(f, x, y, 0x010203u * (1 + x + 16 * y));
    }
    return f;
}

TEST(CopyClipping, FollowsTheFixedOrderOfSteps) {
    Graphics g;
    Frame& dst = *g.frames.get(newFrame(g, 10, 8, 32, 2));
    Frame& src = *g.frames.get(newFrame(g, 6, 5, 32, 2));
    struct Case {
        CopyRect in, out;
    };
    // The first case is cut twice: dx = -5 makes sx 5 and w 8 - 5 = 3, then the source has only 6
    // - 5 = 1 column left. The last case ends at 6 - 7 = -1: the width is not raised to zero, so
    // users of a clipped rectangle must take a size below 1 as nothing to copy.
    for (const Case& c : {
             Case{{-5, 0, 0, 0, 8, 2}, {0, 0, 5, 0, 1, 2}},   // dx < 0 moves sx right
             Case{{0, -2, 0, 0, 3, 4}, {0, 0, 0, 2, 3, 2}},   // dy < 0 moves sy down
             Case{{3, 1, -2, -1, 4, 4}, {5, 2, 0, 0, 2, 3}},  // negative source point
             Case{{8, 6, 0, 0, 5, 5}, {8, 6, 0, 0, 2, 2}},    // destination edge
             Case{{0, 0, 4, 3, 5, 5}, {0, 0, 4, 3, 2, 2}},    // source edge alone
             Case{{0, 0, 7, 0, 5, 5}, {0, 0, 7, 0, -1, 5}},   // source start beyond its width
         }) {
        CopyRect r = c.in;
        clipCopy(r, dst, src);
        EXPECT_EQ(
            (std::vector<std::int64_t>{r.dx, r.dy, r.sx, r.sy, r.w, r.h}),
            (std::vector<std::int64_t>{c.out.dx, c.out.dy, c.out.sx, c.out.sy, c.out.w, c.out.h}));
    }
}

TEST(Copy, EqualDepthsCopyRowsAndMarkTheClippedRectangle) {
    Graphics g;
    Points marks;
    Frame& src = numbered(g, 8, 4, 24);
    // Only the base frame reports its changes to the screen, so the slot and the callback must
    // both be set before the copy.
    g.baseFrame = newFrame(g, 6, 6, 24, 2);
    Frame& dst = *g.frames.get(g.baseFrame);
    g.markScreenDirty = [&](std::int32_t x, std::int32_t y) { marks.emplace_back(x, y); };
    dst.pictureName = "bg";
    copy(g, dst, -5, 1, src, 0, 0, 8, 3);  // dx = -5: source starts 5 to the right
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool inside = x < 3 && y >= 1 && y < 4;
            EXPECT_EQ(getPixel(dst, x, y), inside ? getPixel(src, x + 5, y - 1) : 0u) << x << y;
        }
    }
    // The marks are the two corners after clipping, the second one exclusive: width 8 - 5 = 3 ends
    // at x = 3, and rows 1 to 3 end at y = 4.
    EXPECT_EQ(marks, (Points{{0, 1}, {3, 4}}));
    EXPECT_EQ(dst.pictureName, "");
}

TEST(Copy, OtherDepthsConvertThroughTheColour) {
    Graphics g;
    Frame& src8 = *g.frames.get(newFrame(g, 2, 1, 8, 2));
    src8.palette[1] = 0x00FF0000;
    src8.palette[2] = 0x0000FF00;
    // In an 8-bit frame the raw value is a palette index, so these pixels are red and green only
    // through the palette set above.
    putPixelRaw(src8, 0, 0, 1);
    putPixelRaw(src8, 1, 0, 2);
    Frame& dst16 = *g.frames.get(newFrame(g, 2, 1, 16, 2));
    copy(g, dst16, 0, 0, src8, 0, 0, 2, 1);
    EXPECT_EQ(getPixel(dst16, 0, 0), 0xFF0000u);
    EXPECT_EQ(getPixel(dst16, 1, 0), 0x00FF00u);
    Frame& dst8 = *g.frames.get(newFrame(g, 2, 1, 8, 2));
    Frame& src32 = numbered(g, 2, 1, 32);
    // No nearest palette entry is searched for an 8-bit destination: source pixel (1, 0) is
    // 0x020406 and its last byte is stored as the index.
    copy(g, dst8, 0, 0, src32, 0, 0, 2, 1);
    EXPECT_EQ(*dst8.pixelAddress(1, 0), 0x06);  // the colour's low byte
}

TEST(Copy, WholeRowsLandOnTheSameRows) {
    Graphics g;
    Frame& src = numbered(g, 4, 3, 16);
    Frame& dst = *g.frames.get(newFrame(g, 4, 5, 16, 2));
    // Nine rows are asked for, but the source has three, so rows 1 to 3 are written and rows 0 and
    // 4 stay zero. The width covers the full row of both frames.
    copy(g, dst, 0, 1, src, 0, 0, 4, 9);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(getPixel(dst, x, y), y >= 1 && y < 4 ? getPixel(src, x, y - 1) : 0u);
        }
    }
}

TEST(Copy, SameFrameWalksRowsTopToBottom) {
    Graphics g;
    Frame& f = numbered(g, 3, 3, 32);
    std::uint32_t top = getPixel(f, 0, 0);
    // Row 0 goes to row 1, and row 2 then receives the new row 1. A copy that guarded against
    // overlap would leave the old row 1 in row 2 and fail here.
    copy(g, f, 0, 1, f, 0, 0, 3, 2);  // every row takes the row above, already copied
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(getPixel(f, 0, y), top);
}

TEST(TransparentCopy, SkipsPureGreenOfASixteenBitSource) {
    Graphics g;
    Frame& src = *g.frames.get(newFrame(g, 3, 1, 16, 2));
    putPixelRaw(src, 0, 0, 0x00FF00);
    putPixelRaw(src, 1, 0, 0x00F000);  // near green, not skipped
    putPixelRaw(src, 2, 0, 0xFF0000);
    Frame& dst = numbered(g, 3, 1, 32);
    std::uint32_t kept = getPixel(dst, 0, 0);
    transparentCopy(g, dst, 0, 0, src, 0, 0, 3, 1);
    EXPECT_EQ(getPixel(dst, 0, 0), kept);
    // Near green comes back from 16 bits unchanged, so it remains a different pixel from the key
    // and is drawn.
    EXPECT_EQ(getPixel(dst, 1, 0), 0x00F000u);
    EXPECT_EQ(getPixel(dst, 2, 0), 0xFF0000u);
}

TEST(TransparentCopy, AlphaPicturesBlendAndSkipPixelsWithoutAlpha) {
    Graphics g;
    Frame& src = *g.frames.get(newFrame(g, 2, 1, 32, 2));
    src.paletteFirst = src.paletteCount = 255;  // loaded with its alpha channel
    putPixelRaw(src, 0, 0, 0x80FF0000);
    putPixelRaw(src, 1, 0, 0x00FFFFFF);
    Frame& dst = *g.frames.get(newFrame(g, 2, 1, 32, 2));
    fill(g, dst, 0, 0, 2, 1, 0x0000FF);
    transparentCopy(g, dst, 0, 0, src, 0, 0, 2, 1);
    // Alpha 0x80 is 128, so red becomes 255 x 128 / 255 = 0x80 and the blue underneath keeps 255 x
    // 127 / 255 = 0x7F. The top byte of the result is zero.
    EXPECT_EQ(getPixel(dst, 0, 0), 0x0080007Fu);
    EXPECT_EQ(getPixel(dst, 1, 0), 0x0000FFu);
}

TEST(TransparentCopy, EightBitFramesCopyIndicesWhosePaletteColourIsNotGreen) {
    Graphics g;
    Frame& src = *g.frames.get(newFrame(g, 2, 1, 8, 2));
    src.palette[9] = 0x0000FF00;
    src.palette[4] = 0x00123456;
    putPixelRaw(src, 0, 0, 9);
    putPixelRaw(src, 1, 0, 4);
    Frame& dst = *g.frames.get(newFrame(g, 2, 1, 8, 2));
    fill(g, dst, 0, 0, 2, 1, 200);
    // The source palette only decides what is skipped. What is stored is the index itself, so the
    // destination palette plays no part.
    transparentCopy(g, dst, 0, 0, src, 0, 0, 2, 1);
    EXPECT_EQ(*dst.pixelAddress(0, 0), 200);
    EXPECT_EQ(*dst.pixelAddress(1, 0), 4);
}

// The row fast paths give what the per-pixel rule gives, for every pair of
// depths, odd sizes and offsets, and sources that are partly pure green.
TEST(TransparentCopy, FastPathsMatchThePerPixelRule) {
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (std::int32_t sd : {8, 16, 24, 32}) {
        for (std::int32_t dd : {8, 16, 24, 32}) {
            // Place 2 leaves paletteFirst = paletteCount: 32-bit sources have alpha.
            for (std::int32_t place : {0, 2}) {
                SCOPED_TRACE(testing::Message() << sd << " -> " << dd << " place " << place);
                Graphics g;
                Frame& src = *g.frames.get(newFrame(g, 23, 9, sd, place));
                for (auto& p : src.palette)
                    p = random() % 3 == 0 ? 0x0000FF00 : random();
                for (int y = 0; y < 9; ++y) {
                    for (int x = 0; x < 23; ++x) {
                        std::uint32_t c = random();
                        if (c % 5 == 0) c &= 0xFFFFFF;  // no alpha
                        putPixelRaw(src, x, y, c % 3 == 0 ? 0x0000FF00 : c);
                    }
                }
                Frame& fast = numbered(g, 19, 11, dd);
                Frame& plain = numbered(g, 19, 11, dd);
                // Clipping leaves 16 columns, 19 - 3, and 8 rows: dy = -1 moves sy to 1, and the
                // source has 9 - 1 rows from there.
                transparentCopy(g, fast, 3, -1, src, 2, 0, 17, 10);
                transparentCopyPerPixel(g, plain, 3, -1, src, 2, 0, 17, 10);
                // The whole buffer is compared, so a fast path that writes past the end of its row
                // or rectangle fails too.
                EXPECT_EQ(std::memcmp(fast.bits, plain.bits, fast.rowBytes() * 11), 0);
            }
        }
    }
}

TEST(InvertedCopy, ComplementsBytesOrColours) {
    Graphics g;
    Frame& src = numbered(g, 2, 1, 24);
    Frame& same = *g.frames.get(newFrame(g, 2, 1, 24, 2));
    invertedCopy(g, same, 0, 0, src, 0, 0, 2, 1);
    // Pixel (1, 0) is 0x020406, so the complement is 0xFDFBF9. The mask drops the top byte, which
    // a 24-bit frame does not hold; the 32-bit frame below keeps it as 0xFF.
    EXPECT_EQ(getPixel(same, 1, 0), ~getPixel(src, 1, 0) & 0xFFFFFF);
    Frame& deeper = *g.frames.get(newFrame(g, 2, 1, 32, 2));
    invertedCopy(g, deeper, 0, 0, src, 0, 0, 2, 1);
    EXPECT_EQ(getPixel(deeper, 1, 0), ~getPixel(src, 1, 0));  // top byte 0xFF
}

TEST(TintedCopy, MixesTheTintedGreyWithTheSourceByTheTintAlpha) {
    // L = 5 r + 6 g + b; t' = t L / 3060; out = (t' a + s (256 - a)) >> 8.
    std::uint32_t s = 0x336699;  // L = 5*51 + 6*102 + 153 = 1020
    EXPECT_EQ(tintColour(s, 0x00FF8000), s);
    // L / 3060 is 1/3 here, so the tint FF8000 becomes 85, 42, 0. Full alpha is 255 of 256, which
    // leaves 1/256 of the source: the result is 0x542A00. At alpha 0 the source has weight 256 and
    // comes out exact.
    EXPECT_EQ(tintColour(s, 0xFFFF8000),
              (((85 * 255 + 51) >> 8) << 16) | (((42 * 255 + 102) >> 8) << 8) | ((0 + 153) >> 8));
    Graphics g;
    Frame& src = *g.frames.get(newFrame(g, 2, 1, 32, 2));
    putPixelRaw(src, 0, 0, 0x00FF00);
    putPixelRaw(src, 1, 0, s);
    Frame& dst = *g.frames.get(newFrame(g, 2, 1, 32, 2));
    fill(g, dst, 0, 0, 2, 1, 0x123456);
    tintedCopy(g, dst, 0, 0, src, 0, 0, 2, 1, 0x80FFFFFF);
    EXPECT_EQ(getPixel(dst, 0, 0), 0x123456u);  // green skipped
    EXPECT_EQ(getPixel(dst, 1, 0), tintColour(s, 0x80FFFFFF));
}

TEST(Copies, FramesWithoutPixelsStillGetTheirBookkeeping) {
    Graphics g;
    Frame& src = numbered(g, 4, 4, 32);
    Frame& empty = *g.frames.get(newFrame(g, 0, 0, 32, 2));
    empty.pictureName = "x";
    copy(g, empty, 0, 0, src, 0, 0, 4, 4);
    EXPECT_EQ(empty.pictureName, "");
    Frame& dst = numbered(g, 4, 4, 32);
    // A snapshot of every row, because an empty source must leave the destination untouched in all
    // three copies that follow.
    std::vector<std::uint8_t> before(dst.bits, dst.bits + dst.rowBytes() * 4);
    transparentCopy(g, dst, 0, 0, empty, 0, 0, 4, 4);
    invertedCopy(g, dst, 0, 0, empty, 0, 0, 4, 4);
    tintedCopy(g, dst, 0, 0, empty, 0, 0, 4, 4, 0xFF000000);
    EXPECT_EQ(std::memcmp(dst.bits, before.data(), before.size()), 0);
}

}  // namespace
}  // namespace korvex
