#include "graphics/transitions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "script/random.h"

namespace korvex {
namespace {

using Points = std::vector<std::pair<int, int>>;

struct Transitions : ::testing::Test {
    Transitions() {
        RandomGenerator random;
        g.ditherMatrix = buildDitherMatrix(random);
    }
    Frame& frame(std::int32_t w, std::int32_t h, std::int32_t depth, std::uint32_t colour) {
        Frame& f = *g.frames.get(newFrame(g, w, h, depth, 2));
        fill(g, f, 0, 0, w, h, colour);
        return f;
    }
    std::uint32_t raw(const Frame& f, int x, int y) {
        const std::uint8_t* p = f.pixelAddress(x, y);
        return f.bitsPerPixel == 16  ? load16(p)
               : f.bitsPerPixel == 8 ? *p
                                     : load32(p) & (f.bitsPerPixel == 24 ? 0xFFFFFF : 0xFFFFFFFF);
    }
    // The pixels of a rectangle that hold the colour.
    int count(const Frame& f, int x, int y, int w, int h, std::uint32_t colour) {
        int n = 0;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i)
                n += getPixel(f, i, j) == colour;
        }
        return n;
    }
    Graphics g;
};

TEST_F(Transitions, DissolveFillCoversItsRangeBlockByBlock) {
    Frame& f = frame(48, 32, 32, 0);
    dissolveFill(g, f, 0, 0, 48, 32, 0xFFFFFF, 0, 256);
    EXPECT_EQ(count(f, 0, 0, 48, 32, 0xFFFFFF), 48 * 32);
    Frame& e = frame(48, 32, 32, 0);
    dissolveFill(g, e, 0, 0, 48, 32, 0xFFFFFF, 77, 77);
    EXPECT_EQ(count(e, 0, 0, 48, 32, 0xFFFFFF), 0);
    // Every full 16 x 16 block takes exactly 16 more pixels per 16 of range,
    // each block in an order of its own.
    Frame& a = frame(48, 32, 32, 0);
    Frame& b = frame(48, 32, 32, 0);
    dissolveFill(g, a, 0, 0, 48, 32, 0xFFFFFF, 40, 100);
    dissolveFill(g, b, 0, 0, 48, 32, 0xFFFFFF, 40, 116);
    bool ordersDiffer = false;
    for (int by = 0; by < 32; by += 16) {
        for (int bx = 0; bx < 48; bx += 16) {
            EXPECT_EQ(count(a, bx, by, 16, 16, 0xFFFFFF), 60);
            EXPECT_EQ(count(b, bx, by, 16, 16, 0xFFFFFF), 76);
            for (int j = 0; j < 16; ++j) {
                for (int i = 0; i < 16; ++i)
                    ordersDiffer |= getPixel(a, bx + i, by + j) != getPixel(a, i, j);
            }
        }
    }
    EXPECT_TRUE(ordersDiffer);
}

TEST_F(Transitions, DissolveFillStoresTheColourRawAndClipsToTheFrame) {
    Frame& f = frame(20, 20, 16, 0);
    dissolveFill(g, f, -4, 15, 8, 100, 0x1234F800, 0, 256);
    EXPECT_EQ(raw(f, 0, 15), 0xF800u);  // red in 5-6-5, stored as it is
    EXPECT_EQ(raw(f, 3, 19), 0xF800u);
    EXPECT_EQ(raw(f, 4, 15), 0u);
    EXPECT_EQ(raw(f, 0, 14), 0u);
    Frame& e = frame(4, 4, 8, 3);
    dissolveFill(g, e, 0, 0, 4, 4, 0x1C2, 0, 256);
    EXPECT_EQ(raw(e, 2, 2), 0xC2u);
}

TEST_F(Transitions, DissolveCopySkipsTheTransparentPixelOfEachDepth) {
    struct Case {
        std::int32_t from, to;
        std::uint32_t skipped, copied;  // source colours
    };
    for (const Case& c : {Case{32, 32, 0x0000FF, 0x00FF00}, Case{24, 24, 0x0000FF, 0x123456},
                          Case{16, 16, 0x0000FF, 0xFFFFFF}, Case{32, 16, 0x7F0000FF, 0xFF0000},
                          Case{16, 24, 0x0000FF, 0x00FF00}}) {
        Frame& src = frame(4, 1, c.from, c.skipped);
        fill(g, src, 2, 0, 2, 1, c.copied);
        Frame& dst = frame(4, 1, c.to, 0x808080);
        dissolveCopy(g, dst, 0, 0, src, 0, 0, 4, 1, 0, 256);
        std::uint32_t old = getPixel(dst, 0, 0);
        EXPECT_EQ(getPixel(dst, 1, 0), old) << c.from << " to " << c.to;
        EXPECT_EQ(getPixel(dst, 2, 0), c.copied & 0xFFFFFF) << c.from << " to " << c.to;
    }
    // Between 8-bit frames index 255 is skipped, whatever its colour.
    Frame& src = frame(2, 1, 8, 255);
    fill(g, src, 1, 0, 1, 1, 7);
    Frame& dst = frame(2, 1, 8, 4);
    dissolveCopy(g, dst, 0, 0, src, 0, 0, 2, 1, 0, 256);
    EXPECT_EQ(raw(dst, 0, 0), 4u);
    EXPECT_EQ(raw(dst, 1, 0), 7u);
}

TEST_F(Transitions, CrossfadeEndsShowEachPictureAndKeepTheDestinationUnderBlue) {
    for (std::int32_t depth : {16, 24, 32}) {
        Frame& a = frame(8, 2, depth, 0x204060);
        Frame& b = frame(8, 2, depth, 0xC0A080);
        fill(g, b, 0, 1, 8, 1, 0x0000FF);
        Frame& d = frame(8, 2, depth, 0x112233);
        std::uint32_t old = getPixel(d, 0, 1);
        crossfade(g, d, 0, 0, a, 0, 0, b, 0, 0, 8, 2, 0);
        EXPECT_EQ(getPixel(d, 3, 0), getPixel(a, 3, 0)) << depth;
        EXPECT_EQ(getPixel(d, 3, 1), old) << depth;
        crossfade(g, d, 0, 0, a, 0, 0, b, 0, 0, 8, 2, 300);  // acts as 256
        EXPECT_EQ(getPixel(d, 3, 0), getPixel(b, 3, 0)) << depth;
        EXPECT_EQ(getPixel(d, 3, 1), old) << depth;
    }
}

TEST_F(Transitions, CrossfadeBlendsByTheRulesOfEachDepth) {
    Frame& a = frame(2, 1, 32, 0x00C810FF);
    Frame& b = frame(2, 1, 32, 0x00286000);
    Frame& d = frame(2, 1, 32, 0);
    crossfade(g, d, 0, 0, a, 0, 0, b, 0, 0, 2, 1, 64);
    // (a x 192 + b x 64) >> 8 per channel, the fourth byte 0.
    EXPECT_EQ(raw(d, 0, 0), 0x00A024BFu);
    // 16 bits: a + trunc(L8 (b - a) / 256) on 5-bit channels, L8 = 64 for 70.
    Frame& a16 = frame(2, 1, 16, 0xF80000);  // red 31
    Frame& b16 = frame(2, 1, 16, 0x0008F8);  // green 1, blue 31
    Frame& d16 = frame(2, 1, 16, 0);
    crossfade(g, d16, 0, 0, a16, 0, 0, b16, 0, 0, 2, 1, 70);
    // red 31 + trunc(-31 x 64 / 256) = 24, green trunc(64 / 256) = 0, blue 7.
    EXPECT_EQ(raw(d16, 0, 0), (24u << 10) | 7u);
    // Different depths mix colours and store them with putPixelRaw.
    Frame& d24 = frame(2, 1, 24, 0);
    crossfade(g, d24, 0, 0, a, 0, 0, b16, 0, 0, 2, 1, 128);
    EXPECT_EQ(getPixel(d24, 0, 0), (0xC8u / 2) << 16 | (0x10u + 8) / 2 << 8 | (0xFFu + 0xF8) / 2);
}

TEST_F(Transitions, CrossfadeIntoBSwapsTheRolesOfTheTwoPictures) {
    Frame& a = frame(3, 1, 32, 0xC8C8C8);
    fill(g, a, 2, 0, 1, 1, 0x0000FF);
    Frame& b = frame(3, 1, 32, 0x282828);
    crossfade(g, b, 0, 0, a, 0, 0, b, 0, 0, 3, 1, 64);
    // Level 64 still gives 3/4 of A and 1/4 of B (the old destination).
    EXPECT_EQ(raw(b, 0, 0), 0xA0A0A0u);
    // A's pure blue now plays the incoming picture's and leaves B as it was.
    EXPECT_EQ(raw(b, 2, 0), 0x282828u);
    // 16 bits in place: 6-bit channels, (b L + d (256 - L)) >> 8.
    Frame& a16 = frame(1, 1, 16, 0xFFFFFF);  // white, 62 in six bits through the masks
    Frame& b16 = frame(1, 1, 16, 0x000000);
    crossfade(g, b16, 0, 0, a16, 0, 0, b16, 0, 0, 1, 1, 100);
    // L = 156: 62 x 156 >> 8 = 37, stored as 37 >> 1 = 18 in five bits.
    EXPECT_EQ(raw(b16, 0, 0), 18u << 10 | 18u << 5 | 18u);
}

TEST_F(Transitions, DitheredCrossfadeShowsAsManyPixelsOfBAsTheLevelSays) {
    g.translucencyMode = 0;
    struct Case {
        std::int32_t depth;
        bool inPlace;
        std::int32_t level, pixelsOfB;  // per 16 x 16 block
    };
    // B where t < L (16 bits) or t <= L (24, 32); in place b where t <= L
    // (16 bits) or t < L (24, 32).
    for (const Case& c :
         {Case{16, false, 100, 100}, Case{32, false, 100, 101}, Case{24, false, 0, 1},
          Case{16, true, 100, 101}, Case{32, true, 100, 100}, Case{16, false, 256, 256}}) {
        Frame& a = frame(32, 16, c.depth, 0xFFFFFF);
        Frame& b = frame(32, 16, c.depth, 0x000000);
        Frame& d = c.inPlace ? a : frame(32, 16, c.depth, 0x808080);
        crossfade(g, d, 0, 0, a, 0, 0, b, 0, 0, 32, 16, c.level);
        EXPECT_EQ(count(d, 0, 0, 16, 16, 0), c.pixelsOfB) << c.depth << " " << c.inPlace;
        EXPECT_EQ(count(d, 16, 0, 16, 16, 0), c.pixelsOfB) << c.depth << " " << c.inPlace;
        EXPECT_EQ(count(d, 0, 0, 32, 16, 0xFFFFFF), 512 - 2 * c.pixelsOfB);
    }
}

TEST_F(Transitions, MaskFadeOffsetsShowOnePictureEverywhere) {
    for (std::int32_t depth : {24, 32}) {
        Frame& a = frame(6, 2, depth, 0x102030);
        Frame& b = frame(6, 2, depth, 0xE0D0C0);
        Frame& m = *g.frames.get(newFrame(g, 6, 2, 8, 2));
        for (int x = 0; x < 6; ++x)
            putPixelRaw(m, x, x % 2, static_cast<std::uint32_t>(x * 50));
        Frame& d = frame(6, 2, depth, 0);
        maskFade(g, d, 0, 0, a, 0, 0, b, 0, 0, m, 0, 0, 6, 2, -255, 17);
        EXPECT_EQ(count(d, 0, 0, 6, 2, 0xE0D0C0), 12) << depth;
        maskFade(g, d, 0, 0, a, 0, 0, b, 0, 0, m, 0, 0, 6, 2, 255, 17);
        EXPECT_EQ(count(d, 0, 0, 6, 2, 0x102030), 12) << depth;
    }
    // 16 bits: the weight is at most 31/32, so A is never quite reached.
    Frame& a = frame(2, 1, 16, 0xF8F8F8);
    Frame& b = frame(2, 1, 16, 0x000000);
    Frame& m = frame(2, 1, 8, 0);
    Frame& d = frame(2, 1, 16, 0);
    maskFade(g, d, 0, 0, a, 0, 0, b, 0, 0, m, 0, 0, 2, 1, 255, 0);
    EXPECT_EQ(raw(d, 0, 0), 30u << 10 | 30u << 5 | 30u);
}

TEST_F(Transitions, MaskFadeWeightsFollowTheMaskPhaseAndDepth) {
    // 32 bits: B + ((A - B) w) >> 8 with w = offset + ((m + phase) mod 256).
    Frame& a = frame(1, 1, 32, 0x00FF0000);
    Frame& b = frame(1, 1, 32, 0x000000FF);
    Frame& m = frame(1, 1, 8, 250);
    Frame& d = frame(1, 1, 32, 0);
    maskFade(g, d, 0, 0, a, 0, 0, b, 0, 0, m, 0, 0, 1, 1, 10, 70);  // w = 10 + 64
    // Red 0 + (255 x 74) >> 8 = 73; blue 255 + floor(-255 x 74 / 256) = 181.
    EXPECT_EQ(raw(d, 0, 0), 0x004900B5u);
    // Different depths: (B (255 - w) + A w) / 255.
    Frame& d16 = frame(1, 1, 16, 0);
    Frame& d24 = frame(1, 1, 24, 0);
    maskFade(g, d24, 0, 0, a, 0, 0, d16, 0, 0, m, 0, 0, 1, 1, 10, 70);
    EXPECT_EQ(getPixel(d24, 0, 0), (255u * 74 / 255) << 16);
}

TEST_F(Transitions, SixteenBitMaskFadeWeightsPairsWithoutMmxAndPixelsWithIt) {
    Frame& a = frame(4, 1, 16, 0xF8F8F8);
    Frame& b = frame(4, 1, 16, 0x000000);
    Frame& m = frame(4, 1, 8, 0);
    putPixelRaw(m, 1, 0, 255);  // the second pixel of the first pair
    putPixelRaw(m, 2, 0, 255);  // the first of the second pair
    for (bool mmx : {false, true}) {
        g.processorHasMmx = mmx;
        Frame& d = frame(4, 1, 16, 0x808080);
        maskFade(g, d, 0, 0, a, 0, 0, b, 0, 0, m, 0, 0, 4, 1, 0, 0);
        std::uint32_t full = 30u << 10 | 30u << 5 | 30u;
        std::vector<std::uint32_t> got{raw(d, 0, 0), raw(d, 1, 0), raw(d, 2, 0), raw(d, 3, 0)};
        std::vector<std::uint32_t> expected = mmx ? std::vector<std::uint32_t>{0, full, full, 0}
                                                  : std::vector<std::uint32_t>{0, 0, full, full};
        EXPECT_EQ(got, expected) << "mmx " << mmx;
    }
}

TEST_F(Transitions, SixteenBitMaskFadeDithersInOtherModes) {
    g.translucencyMode = 1;
    Frame& a = frame(4, 2, 16, 0xFFFFFF);
    Frame& b = frame(4, 2, 16, 0x000000);
    Frame& m = frame(4, 2, 8, 100);
    Frame& d = frame(4, 2, 16, 0x808080);
    maskFade(g, d, 0, 0, a, 0, 0, b, 0, 0, m, 0, 0, 4, 2, 0, 0);
    // Thresholds 51, 204, 51, 204 on the first row and 153, 102, ... below.
    EXPECT_EQ(count(d, 0, 0, 4, 1, 0xFFFFFF), 2);
    EXPECT_EQ(getPixel(d, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(getPixel(d, 1, 0), 0u);
    EXPECT_EQ(count(d, 0, 1, 4, 1, 0), 4);
}

TEST_F(Transitions, RippleTakesARadiusStepAtEveryPixelOfTheCentreRow) {
    // Wavelength 1 makes the cosine term 64; band 255 steps base by one per
    // radius step. On the centre row v = 64 + 200 - (i + 1) at offset i.
    Frame& a = frame(40, 5, 32, 0x000000);
    Frame& b = frame(40, 5, 32, 0xFFFFFF);
    Frame& d = frame(40, 5, 32, 0x123456);
    ripple(g, d, 0, 0, a, 0, 0, b, 0, 0, 40, 5, 1, 255, 200);
    for (int i = 0; i < 20; ++i) {
        std::int64_t v = 64 + 200 - (i + 1);
        std::uint32_t c = v >= 255 ? 255 : static_cast<std::uint32_t>((255 * v) >> 8);
        EXPECT_EQ(raw(d, 20 + i, 2), c * 0x010101) << i;
        EXPECT_EQ(raw(d, 19 - i, 2), c * 0x010101) << i;
    }
    // A circle of negative radius shows A everywhere.
    ripple(g, d, 0, 0, a, 0, 0, b, 0, 0, 40, 5, 1, 255, -100);
    EXPECT_EQ(count(d, 0, 0, 40, 5, 0), 200);
}

TEST_F(Transitions, RippleWithoutAWavelengthOrBandDoesNothing) {
    Frame& a = frame(4, 4, 32, 0);
    g.baseFrame = newFrame(g, 4, 4, 32, 2);
    Frame& d = *g.frames.get(g.baseFrame);
    fill(g, d, 0, 0, 4, 4, 0x445566);
    d.pictureName = "kept";
    Points marks;
    g.markScreenDirty = [&](std::int32_t x, std::int32_t y) { marks.emplace_back(x, y); };
    ripple(g, d, 0, 0, a, 0, 0, a, 0, 0, 4, 4, 0, 10, 5);
    ripple(g, d, 0, 0, a, 0, 0, a, 0, 0, 4, 4, 10, -1, 5);
    EXPECT_EQ(getPixel(d, 1, 1), 0x445566u);
    EXPECT_EQ(d.pictureName, "kept");
    EXPECT_TRUE(marks.empty());
}

TEST_F(Transitions, ClippingMovesEveryStartAndFinishesTheDestination) {
    Frame& a = frame(10, 10, 32, 0x0000FF00);
    Frame& b = frame(10, 10, 32, 0x00FF0000);
    g.baseFrame = newFrame(g, 10, 10, 32, 2);
    Frame& d = *g.frames.get(g.baseFrame);
    fill(g, d, 0, 0, 10, 10, 0);
    d.pictureName = "picture";
    d.contentLost = 1;
    Points marks;
    g.markScreenDirty = [&](std::int32_t x, std::int32_t y) { marks.emplace_back(x, y); };
    // A starts 3 left of its frame: every start moves right by 3 and the
    // width shrinks by 3; B's right edge then cuts the width to 2.
    fill(g, a, 0, 0, 1, 10, 0x00FFFFFF);
    crossfade(g, d, 2, 1, a, -3, 0, b, 5, 0, 9, 4, 0);
    EXPECT_EQ(marks, (Points{{5, 1}, {7, 5}}));
    EXPECT_EQ(getPixel(d, 5, 1), 0xFFFFFFu);  // A's column 0
    EXPECT_EQ(getPixel(d, 6, 4), 0x00FF00u);
    EXPECT_EQ(getPixel(d, 7, 1), 0u);
    EXPECT_EQ(getPixel(d, 4, 1), 0u);
    EXPECT_EQ(d.pictureName, "");
    EXPECT_EQ(d.contentLost, 0);
    // A frame that cannot be locked draws nothing; the bookkeeping is done.
    Frame& empty = *g.frames.get(newFrame(g, 0, 0, 32, 2));
    marks.clear();
    d.pictureName = "again";
    crossfade(g, d, 0, 0, empty, 0, 0, b, 0, 0, 4, 4, 128);
    EXPECT_EQ(d.pictureName, "");
    EXPECT_EQ(marks, (Points{{0, 0}, {0, 0}}));
}

}  // namespace
}  // namespace korvex
