#include "graphics/rotated_blit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/sprite_blit_rules.h"

namespace korvex {
namespace {

TEST(RotatedBlit, HalfExtentsAndStepsOfAKnownRotation) {
    // Half a radian: cos 0.8776 x 1024 = 898.6, sin(-0.5) x 1024 = -490.9.
    Rotation t = rotationFor({0, 0, 64, 32}, {0, 0, 32, 16}, 0.5f);
    EXPECT_EQ(t.C, 898);
    EXPECT_EQ(t.S, -490);
    EXPECT_EQ(t.hw, 32);
    EXPECT_EQ(t.hh, 16);
    // ex = max(|(32 C + 16 490) / 1024|, |(32 C - 16 490) / 1024|) = max(35, 20).
    EXPECT_EQ(t.ex, 35);
    // ey = max(|(16 C - 32 490) / 1024|, |(-32 490 - 16 C) / 1024|) = max(1, 29).
    EXPECT_EQ(t.ey, 29);
    // The source is half the size: every step is halved.
    EXPECT_EQ(t.a, 449);
    EXPECT_EQ(t.c, -245);
    EXPECT_EQ(t.b, -245);
    EXPECT_EQ(t.d, 449);

    // Odd sizes halve toward zero.
    Rotation odd = rotationFor({0, 0, 5, 3}, {0, 0, 7, 9}, 0.25f);
    EXPECT_EQ(odd.hw, 2);
    EXPECT_EQ(odd.hh, 1);
    EXPECT_EQ(odd.hsw, 3);
    EXPECT_EQ(odd.hsh, 4);
}

TEST(RotatedBlit, AngleTruncationOfSinglePrecisionQuarterTurns) {
    // The angle is single precision: sin of the float nearest pi / 2 falls
    // just short of 1, so S truncates to -1023, and a 4 x 4 turn reaches only
    // one column either side of the centre.
    Rotation t = rotationFor({0, 0, 4, 4}, {0, 0, 4, 4}, static_cast<float>(M_PI / 2));
    EXPECT_EQ(t.C, 0);
    EXPECT_EQ(t.S, -1023);
    EXPECT_EQ(t.ex, 1);
    EXPECT_EQ(t.ey, 1);
    EXPECT_EQ(t.c, -1023);
    EXPECT_EQ(t.b, -1023);
}

// A w x h 32-bit frame of distinct pixels.
std::unique_ptr<Frame> numbered(Graphics& g, std::int32_t w, std::int32_t h) {
    auto f = makeFrame(g, w, h, 32, 0);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            putPixelRaw(*f, x, y, static_cast<std::uint32_t>(0x100 * x + y + 1));
        }
    }
    return f;
}

// The 32-bit rotated blit evaluated directly at every screen pixel:
// q = x - (to.x + hw), r = y - (to.y + hh), u = a q - c r, v = b q + d r.
std::uint32_t expectedPixel(const Frame& before, const Frame& source, BlitRect to, BlitRect from,
                            const Rotation& t, std::int32_t x, std::int32_t y) {
    std::uint32_t old = getPixel(before, x, y);
    std::int64_t q = x - (to.x + t.hw), r = y - (to.y + t.hh);
    if (q < -t.ex || q >= t.ex || r < -t.ey || r >= t.ey) return old;
    std::int64_t su = (t.a * q - t.c * r) / 1024, sv = (t.b * q + t.d * r) / 1024;
    if (su < -t.hsw || su >= t.hsw || sv < -t.hsh || sv >= t.hsh) return old;
    std::int64_t sx = from.x + t.hsw + su, sy = from.y + t.hsh + sv;
    if (sx < 0 || sx >= source.width || sy < 0 || sy >= source.height) return old;
    std::uint32_t p =
        getPixel(source, static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
    if ((p & 0xFFFFFF) == kTransparentColour) return old;
    return (old & 0xFF000000) | (p & 0xFFFFFF);
}

TEST(RotatedBlit, EveryPixelFollowsTheFixedPointRuleAndTheScreenClip) {
    struct Case {
        BlitRect to, from;
        float angle;
    };
    const Case cases[] = {
        {{4, 3, 12, 8}, {0, 0, 12, 8}, 0.5f},
        {{4, 3, 12, 8}, {2, 1, 6, 5}, -2.3f},
        {{-5, -4, 14, 11}, {0, 0, 14, 11}, 1.0f},  // past the left and top edges
        {{10, 8, 15, 13}, {1, 0, 13, 13}, 4.0f},   // past the right and bottom edges
        {{3, 3, 9, 9}, {-3, -2, 14, 12}, 0.8f},    // source partly outside the frame
        {{2, 2, 8, 8}, {0, 0, 8, 8}, 1e-6f},       // tiny: C = 1023
        {{0, 0, 20, 16}, {0, 0, 7, 5}, static_cast<float>(M_PI / 2)},
    };
    Graphics g;
    auto source = numbered(g, 14, 13);
    putPixelRaw(*source, 5, 5, 0x4400FF00);  // green with a top byte: skipped
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y << " " << c.to.w << "x" << c.to.h
                                        << " angle " << c.angle);
        auto screen = makeFrame(g, 20, 16, 32, 0);
        auto before = makeFrame(g, 20, 16, 32, 0);
        for (std::int32_t y = 0; y < 16; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                putPixelRaw(*screen, x, y, 0x5A000000u + static_cast<std::uint32_t>(x));
                putPixelRaw(*before, x, y, 0x5A000000u + static_cast<std::uint32_t>(x));
            }
        }
        rotatedBlit(*screen, *source, c.to, c.from, c.angle, 1);
        Rotation t = rotationFor(c.to, c.from, c.angle);
        int drawn = 0;
        for (std::int32_t y = 0; y < 16; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                std::uint32_t expected = expectedPixel(*before, *source, c.to, c.from, t, x, y);
                ASSERT_EQ(getPixel(*screen, x, y), expected) << x << "," << y;
                drawn += expected != getPixel(*before, x, y);
            }
        }
        EXPECT_GT(drawn, 0);
    }
}

TEST(RotatedBlit, StoresByDepth) {
    Graphics g;
    // A tiny angle on 8 x 8 reaches columns and rows 1..6 around the centre.
    const float tiny = 1e-6f;
    struct Case {
        std::int32_t depth, mode;
        std::uint32_t source, drawn;  // the whole source, and what (4, 4) then shows
    };
    const Case cases[] = {
        {8, 1, 0, 0x10},
        {8, 0, 0, 0},
        {8, 1, 5, 5},
        {16, 0, 0x00FF00, 0x000010},
        {16, 1, 0x0000FF, 0x0000FF},
        {24, 0, 0x00FF00, 0x000010},
        {24, 1, 0x123456, 0x123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, mode " << c.mode);
        auto source = makeFrame(g, 8, 8, c.depth, 2);
        auto screen = makeFrame(g, 8, 8, c.depth, 2);
        fill(g, *source, 0, 0, 8, 8, c.source);
        fill(g, *screen, 0, 0, 8, 8, 0x10);
        rotatedBlit(*screen, *source, {0, 0, 8, 8}, {0, 0, 8, 8}, tiny, c.mode);
        auto at = [&](std::int32_t x, std::int32_t y) {
            std::uint32_t p = 0;
            std::memcpy(&p, screen->pixelAddress(x, y), static_cast<std::size_t>(c.depth / 8));
            return c.depth == 16 ? screen->pixelToColour(p) : p;
        };
        EXPECT_EQ(at(4, 4), c.drawn);
        EXPECT_EQ(at(0, 0), 0x10u);  // outside the turned rectangle
    }
}

TEST(RotatedBlit, OtherDepthsAreConvertedAndStrangeAnglesDrawNothing) {
    Graphics g;
    auto source = makeFrame(g, 8, 8, 8, 2);
    source->palette[3] = 0x00123456;
    fill(g, *source, 0, 0, 8, 8, 3);
    auto screen = makeFrame(g, 8, 8, 32, 0);
    rotatedBlit(*screen, *source, {0, 0, 8, 8}, {0, 0, 8, 8}, 1e-6f, 1);
    EXPECT_EQ(getPixel(*screen, 4, 4), 0x00123456u);

    auto blank = makeFrame(g, 8, 8, 32, 0);
    rotatedBlit(*blank, *screen, {0, 0, 8, 8}, {0, 0, 8, 8}, NAN, 1);
    rotatedBlit(*blank, *screen, {0, 0, 8, 8}, {0, 0, 8, 8}, INFINITY, 1);
    rotatedBlit(*blank, *screen, {0, 0, 0, 8}, {0, 0, 8, 8}, 1.0f, 1);
    rotatedBlit(*blank, *screen, {0, 0, 8, 8}, {0, 0, kMaxRotatedSize + 1, 8}, 1.0f, 1);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(getPixel(*blank, x, y), 0u);
    }
}

}  // namespace
}  // namespace korvex
