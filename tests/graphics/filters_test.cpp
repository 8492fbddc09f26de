#include "graphics/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"

namespace korvex {
namespace {

// Frames made for system memory (place 1): paletteFirst 256, so that 32-bit
// frames are not taken for pictures with an alpha channel.
struct Filters : ::testing::Test {
    Frame& frame(std::int32_t w, std::int32_t h, std::int32_t depth, std::uint32_t colour) {
        Frame& f = *g.frames.get(newFrame(g, w, h, depth, 1));
        fill(g, f, 0, 0, w, h, colour);
        return f;
    }
    // Distinct colours, so that a moved pixel shows where it came from.
    Frame& numbered(std::int32_t w, std::int32_t h, std::int32_t depth) {
        Frame& f = *g.frames.get(newFrame(g, w, h, depth, 1));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                putPixelRaw(f, x, y, number(x, y));
        }
        return f;
    }
    static std::uint32_t number(int x, int y) { return 0x010000u * (y + 1) + 0x000101u * (x + 1); }
    std::vector<std::uint32_t> row(const Frame& f, int y, int from, int to) {
        std::vector<std::uint32_t> v;
        for (int x = from; x < to; ++x)
            v.push_back(getPixel(f, x, y));
        return v;
    }
    Graphics g;
};

TEST_F(Filters, BlurLeavesOneColourAndRampsALine) {
    for (std::int32_t depth : {16, 24, 32}) {
        Frame& flat = frame(40, 3, depth, 0x808080);
        Frame& out = frame(40, 3, depth, 0);
        blur(g, out, 0, 0, flat, 0, 0, 40, 3);
        EXPECT_EQ(row(out, 1, 0, 40), std::vector<std::uint32_t>(40, 0x808080u)) << depth;
    }
    // A one-pixel white line on black: (255 x (16 - |d|)) >> 8 at distance d.
    Frame& line = frame(60, 2, 32, 0);
    fill(g, line, 30, 0, 1, 2, 0xFFFFFF);
    Frame& out = frame(60, 2, 32, 0x445566);
    blur(g, out, 0, 0, line, 0, 0, 60, 2);
    for (int d = -20; d <= 20; ++d) {
        std::uint32_t c = std::abs(d) < 16 ? (255u * (16 - std::abs(d))) >> 8 : 0;
        EXPECT_EQ(load32(out.pixelAddress(30 + d, 1)), c * 0x010101u) << d;
    }
    EXPECT_EQ(getPixel(out, 30, 0), 0x0F0F0Fu);
}

TEST_F(Filters, BlurRepeatsTheRowsEndPixelsAndMayBlurAFrameIntoItself) {
    Frame& f = frame(20, 1, 32, 0);
    fill(g, f, 0, 0, 1, 1, 0xFFFFFF);
    Frame& copyOfF = frame(20, 1, 32, 0);
    copy(g, copyOfF, 0, 0, f, 0, 0, 20, 1);
    Frame& out = frame(20, 1, 32, 0);
    blur(g, out, 0, 0, f, 0, 0, 20, 1);
    // Pixel 0 sees white at offsets -15..0: weights 1 + 2 + ... + 16 = 136.
    EXPECT_EQ(getPixel(out, 0, 0), ((255u * 136) >> 8) * 0x010101u);
    blur(g, f, 0, 0, f, 0, 0, 20, 1);
    EXPECT_EQ(row(f, 0, 0, 20), row(out, 0, 0, 20));
    // A rectangle narrower than the tent repeats its own last pixel.
    Frame& narrow = frame(4, 1, 32, 0);
    blur(g, narrow, 0, 0, copyOfF, 0, 0, 2, 1);
    EXPECT_EQ(getPixel(narrow, 1, 0), ((255u * 120) >> 8) * 0x010101u);  // 15 + 14 + ... + 1
    // 8-bit frames are not blurred.
    Frame& indexed = frame(4, 1, 8, 3);
    blur(g, indexed, 0, 0, f, 0, 0, 4, 1);
    EXPECT_EQ(*indexed.pixelAddress(0, 0), 3);
}

TEST_F(Filters, AlphaCopyBlendsPicturesWithAlphaByOpacity) {
    Frame& src = frame(4, 1, 32, 0);
    src.paletteFirst = src.paletteCount = 0;  // loaded with an alpha channel
    putPixelRaw(src, 0, 0, 0xFF102030);
    putPixelRaw(src, 1, 0, 0x80FF0000);
    putPixelRaw(src, 2, 0, 0x00FFFFFF);  // alpha 0: skipped
    putPixelRaw(src, 3, 0, 0xFFFF0000);
    Frame& dst = frame(4, 1, 32, 0xAA0000FF);
    alphaCopy(g, dst, 0, 0, src, 0, 0, 4, 1, 256);
    EXPECT_EQ(load32(dst.pixelAddress(0, 0)), 0xFF102030u);  // alpha 255 stored unchanged
    // d + floor((s - d) a / 256): red 127, blue 255 - 128; fourth byte 0.
    EXPECT_EQ(load32(dst.pixelAddress(1, 0)), 0x007F007Fu);
    EXPECT_EQ(load32(dst.pixelAddress(2, 0)), 0xAA0000FFu);
    Frame& half = frame(4, 1, 32, 0x0000FF);
    alphaCopy(g, half, 0, 0, src, 0, 0, 4, 1, 128);
    // a = (255 x 128) >> 8 = 127: red floor(255 x 127 / 256) = 126, blue 128.
    EXPECT_EQ(load32(half.pixelAddress(3, 0)), 0x007E0080u);
    Frame& indexed = frame(4, 1, 8, 9);
    alphaCopy(g, indexed, 0, 0, src, 0, 0, 4, 1, 256);
    EXPECT_EQ(*indexed.pixelAddress(0, 0), 9);
}

TEST_F(Filters, AlphaCopyWithoutAlphaSkipsGreenAndScalesSixteenBitChannels) {
    Frame& src32 = frame(2, 1, 32, 0x123456);
    putPixelRaw(src32, 1, 0, 0x00FF00);
    Frame& dst32 = frame(2, 1, 32, 0x777777);
    alphaCopy(g, dst32, 0, 0, src32, 0, 0, 2, 1, 10);  // no alpha: the opacity is not used
    EXPECT_EQ(row(dst32, 0, 0, 2), (std::vector<std::uint32_t>{0x123456, 0x777777}));
    Frame& src16 = frame(2, 1, 16, 0xFFFFFF);
    putPixelRaw(src16, 1, 0, 0x00FF00);
    Frame& dst16 = frame(2, 1, 16, 0x0000FF);
    alphaCopy(g, dst16, 0, 0, src16, 0, 0, 2, 1, 135);  // 128 after rounding down
    EXPECT_EQ(load16(dst16.pixelAddress(0, 0)), 15u << 10 | 15u << 5 | 15u);
    EXPECT_EQ(load16(dst16.pixelAddress(1, 0)), 0x001Fu);
    // Other depths: putPixel with the opacity as alpha, as pset blends.
    Frame& src24 = frame(1, 1, 24, 0xFF0000);
    Frame& dst = frame(1, 1, 32, 0x000000FF);
    alphaCopy(g, dst, 0, 0, src24, 0, 0, 1, 1, 128);
    EXPECT_EQ(load32(dst.pixelAddress(0, 0)), 0x0080007Fu);
    alphaCopy(g, dst, 0, 0, src24, 0, 0, 1, 1, 256);
    EXPECT_EQ(load32(dst.pixelAddress(0, 0)), 0x00FF0000u);
}

TEST_F(Filters, StretchScalesAndMirrors) {
    Frame& src = numbered(100, 1, 32);
    Frame& dst = frame(200, 1, 32, 0);
    stretch(g, dst, 150, 0, -100, 1, src, 0, 0, 100, 1);  // from dx leftwards
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(getPixel(dst, 150 - i, 0), number(i, 0)) << i;
    EXPECT_EQ(getPixel(dst, 151, 0), 0u);
    // A negative source width mirrors the same way.
    Frame& mirrored = frame(200, 1, 32, 0);
    stretch(g, mirrored, 50, 0, 100, 1, src, 100, 0, -100, 1);
    EXPECT_EQ(row(mirrored, 0, 40, 160), row(dst, 0, 40, 160));
    Frame& column = numbered(1, 50, 32);
    Frame& flipped = frame(1, 80, 32, 0);
    stretch(g, flipped, 0, 60, 1, -50, column, 0, 0, 1, 50);  // upside down, top row at dy
    for (int j = 0; j < 50; ++j)
        EXPECT_EQ(getPixel(flipped, 0, 60 - j), number(0, j)) << j;
    // Twice the size: every source pixel twice.
    Frame& wide = frame(8, 1, 32, 0);
    stretch(g, wide, 0, 0, 8, 1, src, 0, 0, 4, 1);
    EXPECT_EQ(row(wide, 0, 0, 4),
              (std::vector<std::uint32_t>{number(0, 0), number(0, 0), number(1, 0), number(1, 0)}));
}

TEST_F(Filters, StretchSkipsGreenAndRowsThatStartOutside) {
    Frame& src = frame(4, 4, 32, 0x00FF00);
    putPixelRaw(src, 1, 0, 0x345678);
    Frame& dst = frame(4, 4, 32, 0x111111);
    stretch(g, dst, 0, 0, 4, 4, src, 0, 0, 4, 4);
    EXPECT_EQ(row(dst, 0, 0, 3), (std::vector<std::uint32_t>{0x111111, 0x345678, 0x111111}));
    // No clipping step: a first destination pixel outside skips its row.
    Frame& left = frame(4, 4, 32, 0x111111);
    stretch(g, left, -1, 0, 4, 4, src, 0, 0, 4, 4);
    EXPECT_EQ(row(left, 0, 0, 4), std::vector<std::uint32_t>(4, 0x111111));
    // 8-bit frames go through colours and putPixel.
    Frame& indexed = frame(2, 1, 8, 0);
    indexed.palette[0] = 0xFF00FF00;  // flags over pure green: not skipped
    Frame& out = frame(2, 1, 32, 0);
    stretch(g, out, 0, 0, 2, 1, indexed, 0, 0, 2, 1);
    EXPECT_EQ(load32(out.pixelAddress(0, 0)), 0x00FF00u);  // alpha 255 over black
}

TEST_F(Filters, MosaicKindsLayTheirCellsAsDescribed) {
    Frame& src = numbered(16, 8, 32);
    Frame& plain = frame(16, 8, 32, 0);
    mosaic(g, plain, 0, 0, src, 0, 0, 16, 8, 1, 2);  // size 1 is a copy
    EXPECT_EQ(row(plain, 3, 0, 16), row(src, 3, 0, 16));
    // Kind 1, ten columns of cells 4 wide about the centre: [0,1) [1,5) [5,9)
    // [9,10), each its centre column's colour.
    Frame& centre = frame(10, 1, 32, 0);
    mosaic(g, centre, 0, 0, src, 0, 0, 10, 1, 4, 1);
    std::vector<std::uint32_t> expected;
    for (int x : {0, 3, 3, 3, 3, 7, 7, 7, 7, 9})
        expected.push_back(number(x, 0));
    EXPECT_EQ(row(centre, 0, 0, 10), expected);
    // Kind 0 mirrors the next tile.
    Frame& mirrored = frame(8, 1, 32, 0);
    mosaic(g, mirrored, 0, 0, src, 0, 0, 8, 1, 4, 0);
    expected.clear();
    for (int x : {4, 3, 2, 1, 8, 7, 6, 5})
        expected.push_back(number(x, 4));
    EXPECT_EQ(row(mirrored, 0, 0, 8), expected);
    // Kind 2: the triangles of the first 4 x 4 cell sample its edge middles.
    Frame& triangles = frame(4, 4, 32, 0);
    mosaic(g, triangles, 0, 0, src, 0, 0, 4, 4, 4, 2);
    EXPECT_EQ(getPixel(triangles, 0, 0), number(0, 2));
    EXPECT_EQ(getPixel(triangles, 3, 0), number(2, 0));
    EXPECT_EQ(getPixel(triangles, 3, 3), number(2, 4));
    EXPECT_EQ(getPixel(triangles, 3, 1), number(4, 2));
    // Kind 3 on one colour leaves it; on two columns it averages them.
    Frame& flat = frame(8, 8, 24, 0x336699);
    Frame& averaged = frame(8, 8, 24, 0);
    mosaic(g, averaged, 0, 0, flat, 0, 0, 8, 8, 3, 3);
    EXPECT_EQ(row(averaged, 5, 0, 8), std::vector<std::uint32_t>(8, 0x336699));
    Frame& pair = frame(4, 1, 32, 0x000010);
    putPixelRaw(pair, 1, 0, 0x000021);
    Frame& mean = frame(4, 1, 32, 0);
    mosaic(g, mean, 0, 0, pair, 0, 0, 4, 1, 2, 3);  // cells [0, 2) and [2, 4)
    EXPECT_EQ(row(mean, 0, 0, 2), (std::vector<std::uint32_t>{0x18, 0x18}));
}

TEST_F(Filters, DisplaceMovesPixelsByTheirMapCodes) {
    Frame& src = numbered(8, 8, 32);
    Frame& zeros = frame(8, 8, 8, 0);
    Frame& dst = frame(8, 8, 32, 0x999999);
    displace(g, dst, 0, 0, src, 0, 0, zeros, 0, 0, 8, 8, 40);
    EXPECT_EQ(row(dst, 4, 0, 8), std::vector<std::uint32_t>(8, 0x999999));
    // Code 0x99 moves by (1 x s / 16) both ways; 0x11 by -7 x 5 / 16 = -2
    // (truncated toward zero); positions outside the source read 0.
    Frame& map = frame(8, 8, 8, 0x99);
    putPixelRaw(map, 4, 4, 0x11);
    displace(g, dst, 0, 0, src, 0, 0, map, 0, 0, 8, 8, 16);
    EXPECT_EQ(getPixel(dst, 2, 3), number(3, 4));
    EXPECT_EQ(getPixel(dst, 7, 7), 0u);
    displace(g, dst, 0, 0, src, 0, 0, map, 0, 0, 8, 8, 5);
    EXPECT_EQ(getPixel(dst, 4, 4), number(2, 2));
    // A 24-bit map: x = blue, y = red x 16 + green >> 4 as signed 12 bits;
    // white leaves the pixel.
    Frame& map24 = frame(8, 8, 24, 0xFFF003);
    putPixelRaw(map24, 0, 0, 0xFFFFFF);
    Frame& moved = frame(8, 8, 32, 0x999999);
    displace(g, moved, 0, 0, src, 0, 0, map24, 0, 0, 8, 8, 0);
    EXPECT_EQ(getPixel(moved, 1, 5), number(4, 4));
    EXPECT_EQ(getPixel(moved, 0, 0), 0x999999u);
}

TEST_F(Filters, SubpixelCopyInterpolatesInLinearLight) {
    Frame& src = numbered(16, 24, 32);
    Frame& whole = frame(4, 4, 32, 0);
    Frame& copied = frame(4, 4, 32, 0);
    subpixelCopy(g, whole, 0, 0, src, 10.0, 20.0, 4, 4, 2.2);
    copy(g, copied, 0, 0, src, 10, 20, 4, 4);
    EXPECT_EQ(row(whole, 2, 0, 4), row(copied, 2, 0, 4));
    // Half way between black and white: 127 with gamma 1, brighter in linear light.
    Frame& edge = frame(2, 2, 32, 0);
    fill(g, edge, 1, 0, 1, 2, 0xFFFFFF);
    Frame& out = frame(1, 1, 32, 0x123456);
    subpixelCopy(g, out, 0, 0, edge, 0.5, 0.0, 4, 1, 1.0);
    EXPECT_EQ(getPixel(out, 0, 0), 0x7F7F7Fu);  // one pixel: the next row and column are read
    subpixelCopy(g, out, 0, 0, edge, 0.5, 0.0, 1, 1, 2.2);
    EXPECT_EQ(getPixel(out, 0, 0), 0xB9B9B9u);  // trunc(255 (127 / 255)^(1 / 2.2)) = 185
    // Not a number, infinite, or a gamma of 0 or less: nothing at all.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        subpixelCopy(g, out, 0, 0, edge, bad, 0.0, 1, 1, 1.0);
        subpixelCopy(g, out, 0, 0, edge, 0.5, bad, 1, 1, 1.0);
        subpixelCopy(g, out, 0, 0, edge, 0.5, 0.0, 1, 1, bad);
    }
    subpixelCopy(g, out, 0, 0, edge, 0.5, 0.0, 1, 1, 0.0);
    EXPECT_EQ(getPixel(out, 0, 0), 0xB9B9B9u);
}

}  // namespace
}  // namespace korvex
