#include "graphics/sprite_blits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/sprite_blit_rules.h"

namespace korvex {
namespace {

constexpr std::int32_t kDepths[] = {8, 16, 24, 32};

enum class Mask { smooth, noisy };

// The bytes of the pixel that the blits skip at a depth: 0 for 8 bits, the
// pixel of pure green otherwise.
std::vector<std::uint8_t> keyBytes(const Frame& f) {
    std::uint32_t key = f.bitsPerPixel == 8 ? 0 : f.primaryPixels[4];
    std::vector<std::uint8_t> b(static_cast<std::size_t>(f.bytesPerPixel()));
    std::memcpy(b.data(), &key, b.size());
    return b;
}

// Random pixels with skipped ones among them: in long runs (smooth) or
// scattered at random (noisy). 32-bit pictures also get green with a top
// byte, which only the whole-value tests keep.
void paint(Frame& f, Mask mask, std::mt19937& random) {
    std::vector<std::uint8_t> key = keyBytes(f);
    std::size_t bpp = key.size();
    for (std::int32_t y = 0; y < f.height; ++y) {
        for (std::int32_t x = 0; x < f.width; ++x) {
            std::uint8_t* p = f.pixelAddress(x, y);
            for (std::size_t i = 0; i < bpp; ++i)
                p[i] = static_cast<std::uint8_t>(random());
            bool skipped = mask == Mask::smooth ? ((x / 11 + y / 5) % 3 == 0) : random() % 2 == 0;
            if (skipped) std::memcpy(p, key.data(), bpp);
            if (bpp == 4 && mask == Mask::noisy && random() % 5 == 0) store32(p, 0xA700FF00);
        }
    }
    // Translucent indices for 8-bit blending: paletteBase..paletteBase + 31.
    f.paletteBase = static_cast<std::int32_t>(random() % 256);
    for (auto& row : f.blendTable) {
        for (auto& entry : row)
            entry = static_cast<std::uint8_t>(random());
    }
}

std::vector<std::uint8_t> bytesOf(const Frame& f) {
    return {f.bits, f.bits + f.rowBytes() * static_cast<std::size_t>(f.height)};
}

// A screen and a sprite frame of one depth, and a second screen with the
// same pixels for the reference to draw into.
struct Pictures {
    Pictures(std::int32_t depth, Mask mask, std::uint32_t seed) {
        std::mt19937 random(seed);
        screen = makeFrame(g, 37, 23, depth, 2);
        reference = makeFrame(g, 37, 23, depth, 2);
        sprite = makeFrame(g, 29, 19, depth, 2);
        paint(*screen, Mask::noisy, random);
        std::memcpy(reference->bits, screen->bits, screen->rowBytes() * 23);
        paint(*sprite, mask, random);
    }
    Graphics g;
    std::unique_ptr<Frame> screen, reference, sprite;
};

TEST(SoftwareBlit, RowFastPathsMatchThePerPixelRule) {
    // Same-size rectangles (dx, dy, sx, sy, w, h): inside, odd widths, and cut
    // at each edge of the screen and of the frame.
    const CopyRect rects[] = {
        {3, 2, 1, 1, 20, 15},   {0, 0, 0, 0, 1, 1},     {5, 4, 2, 3, 7, 3},
        {-6, 3, 0, 0, 29, 19},  {4, -5, 2, 0, 13, 19},  {20, 10, 0, 0, 29, 19},
        {8, 1, -4, -3, 17, 11}, {2, 2, 20, 12, 29, 19}, {36, 22, 0, 0, 5, 5},
        {-40, 0, 0, 0, 29, 19}, {0, 0, 28, 18, 33, 33},
    };
    for (std::int32_t depth : kDepths) {
        for (Mask mask : {Mask::smooth, Mask::noisy}) {
            for (std::int32_t mode : {kModeOpaque, kModeTransparent, kModeBlend}) {
                for (const CopyRect& r : rects) {
                    SCOPED_TRACE(testing::Message()
                                 << depth << " bits, mode " << mode << ", mask "
                                 << static_cast<int>(mask) << ", at " << r.dx << "," << r.dy
                                 << " from " << r.sx << "," << r.sy << " " << r.w << "x" << r.h);
                    Pictures p(depth, mask, static_cast<std::uint32_t>(depth * 7 + mode));
                    softwareBlit(*p.screen, *p.sprite, r, mode);
                    softwareBlitPerPixel(*p.reference, *p.sprite, r, mode);
                    ASSERT_EQ(bytesOf(*p.screen), bytesOf(*p.reference));
                }
            }
        }
    }
}

TEST(ScaledSoftwareBlit, GatheredRowsMatchTheAccumulatorRule) {
    struct Case {
        BlitRect to, from;
    };
    const Case cases[] = {
        {{2, 1, 30, 20}, {0, 0, 15, 10}},     // 2x
        {{0, 0, 9, 7}, {1, 2, 27, 16}},       // shrunk
        {{5, 3, 13, 11}, {2, 2, 7, 5}},       // odd ratios
        {{1, 1, 20, 9}, {0, 0, 20, 18}},      // same width, half height
        {{-11, -7, 40, 30}, {0, 0, 20, 15}},  // cut at the left and top
        {{20, 12, 40, 30}, {3, 1, 20, 15}},   // cut at the right and bottom
        {{0, 0, 37, 23}, {-5, -4, 20, 12}},   // source starting outside the frame
        {{0, 0, 37, 23}, {15, 10, 30, 20}},   // source running past the frame
        {{4, 4, 3, 50}, {0, 0, 1, 0}},        // no source rows or columns to step
    };
    for (std::int32_t depth : kDepths) {
        for (Mask mask : {Mask::smooth, Mask::noisy}) {
            for (std::int32_t mode : {kModeOpaque, kModeTransparent, kModeBlend}) {
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message()
                                 << depth << " bits, mode " << mode << ", to " << c.to.x << ","
                                 << c.to.y << " " << c.to.w << "x" << c.to.h << " from " << c.from.x
                                 << "," << c.from.y << " " << c.from.w << "x" << c.from.h);
                    Pictures p(depth, mask, static_cast<std::uint32_t>(depth + mode));
                    scaledSoftwareBlit(*p.screen, *p.sprite, c.to, c.from, mode);
                    scaledSoftwareBlitPerPixel(*p.reference, *p.sprite, c.to, c.from, mode);
                    ASSERT_EQ(bytesOf(*p.screen), bytesOf(*p.reference));
                }
            }
        }
    }
}

// A 32-bit frame whose row y holds the given pixels.
std::unique_ptr<Frame> row32(Graphics& g, const std::vector<std::uint32_t>& pixels,
                             std::int32_t height = 1) {
    auto f = makeFrame(g, static_cast<std::int32_t>(pixels.size()), height, 32, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            putPixelRaw(*f, static_cast<std::int32_t>(x), y,
                        pixels[x] + static_cast<std::uint32_t>(y));
        }
    }
    return f;
}

std::vector<std::uint32_t> pixelsOf(const Frame& f, std::int32_t y) {
    std::vector<std::uint32_t> out;
    for (std::int32_t x = 0; x < f.width; ++x)
        out.push_back(getPixel(f, x, y));
    return out;
}

TEST(ScaledSoftwareBlit, TheAccumulatorStepsOnlyWhenItExceedsTheWidth) {
    Graphics g;
    auto source = row32(g, {0x100, 0x200, 0x300, 0x400}, 2);
    auto screen = makeFrame(g, 8, 4, 32, 0);
    scaledSoftwareBlit(*screen, *source, {0, 0, 8, 4}, {0, 0, 4, 2}, kModeOpaque);
    // Columns 0,0,0,1,1,2,2,3; rows (j x 2) div 4 = 0,0,1,1.
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(pixelsOf(*screen, 0), (V{0x100, 0x100, 0x100, 0x200, 0x200, 0x300, 0x300, 0x400}));
    EXPECT_EQ(pixelsOf(*screen, 1), pixelsOf(*screen, 0));
    EXPECT_EQ(pixelsOf(*screen, 2), (V{0x101, 0x101, 0x101, 0x201, 0x201, 0x301, 0x301, 0x401}));
    EXPECT_EQ(pixelsOf(*screen, 3), pixelsOf(*screen, 2));
}

TEST(SpriteBlits, ThirtyTwoBitKeysDifferBetweenSameSizeAndScaled) {
    Graphics g;
    const std::vector<std::uint32_t> pixels = {0xAB123456, 0x0000FF00, 0xFF00FF00, 0x00000001};
    auto source = row32(g, pixels);
    auto screen = row32(g, {0x55555555, 0x55555555, 0x55555555, 0x55555555});
    using V = std::vector<std::uint32_t>;

    // Same size, every mode: low 24 bits green skipped, the top byte cleared.
    for (std::int32_t mode : {kModeOpaque, kModeTransparent}) {
        auto s = row32(g, {0x55555555, 0x55555555, 0x55555555, 0x55555555});
        blitSprite(*s, *source, {0, 0, 4, 1}, {0, 0, 4, 1}, mode);
        EXPECT_EQ(pixelsOf(*s, 0), (V{0x00123456, 0x55555555, 0x55555555, 0x00000001}));
    }
    // Scaled (a 4 x 2 rectangle of the 4 x 1 row), mode 1: only the whole key is skipped.
    auto tall = makeFrame(g, 4, 2, 32, 0);
    blitSprite(*tall, *source, {0, 0, 4, 2}, {0, 0, 4, 1}, kModeTransparent);
    // The accumulator at equal widths lags one column: 0, 0, 1, 2.
    EXPECT_EQ(pixelsOf(*tall, 0), (V{0xAB123456, 0xAB123456, 0x00000000, 0xFF00FF00}));
    // Scaled, mode 0: every pixel whole, green included.
    blitSprite(*tall, *source, {0, 0, 4, 2}, {0, 0, 4, 1}, kModeOpaque);
    EXPECT_EQ(pixelsOf(*tall, 1), (V{0xAB123456, 0xAB123456, 0x0000FF00, 0xFF00FF00}));
}

TEST(ConvertingBlit, StoresColoursAtTheScreenDepthAndSkipsGreen) {
    Graphics g;
    auto indexed = makeFrame(g, 3, 1, 8, 2);
    indexed->palette[1] = 0x00FF0000;
    indexed->palette[2] = 0x0000FF00;  // green: skipped
    indexed->palette[3] = 0x000000FF;
    for (std::int32_t x = 0; x < 3; ++x)
        putPixelRaw(*indexed, x, 0, static_cast<std::uint32_t>(x + 1));

    auto screen32 = row32(g, {7, 7, 7});
    blitSprite(*screen32, *indexed, {0, 0, 3, 1}, {0, 0, 3, 1}, kModeOpaque);
    EXPECT_EQ(pixelsOf(*screen32, 0), (std::vector<std::uint32_t>{0xFF0000, 7, 0x0000FF}));

    // 32 bits onto 16: through the 5-5-5 masks; scaled the same way.
    auto source = row32(g, {0xFFFFFF, 0x00FF00, 0x0800F8});
    auto screen16 = makeFrame(g, 6, 1, 16, 2);
    blitSprite(*screen16, *source, {0, 0, 6, 1}, {0, 0, 3, 1}, kModeTransparent);
    auto raw = [&](std::int32_t x) {
        std::uint16_t p;
        std::memcpy(&p, screen16->pixelAddress(x, 0), 2);
        return p;
    };
    // Columns 0,0,0,1,1,2: white, white, white, skipped twice, then 0x0800F8.
    EXPECT_EQ(raw(0), 0x7FFF);
    EXPECT_EQ(raw(2), 0x7FFF);
    EXPECT_EQ(raw(3), 0);
    EXPECT_EQ(raw(4), 0);
    EXPECT_EQ(raw(5), (0x08 >> 3) << 10 | 0x1F);
}

TEST(ClipSpriteBlit, ANegativeDestinationMovesTheSourceButKeepsTheWidth) {
    Graphics g;
    auto screen = makeFrame(g, 100, 100, 32, 0);
    auto source = makeFrame(g, 200, 50, 32, 0);
    CopyRect r{-10, 0, 5, 0, 30, 10};
    clipSpriteBlit(r, *screen, *source);
    EXPECT_EQ(r.dx, 0);
    EXPECT_EQ(r.sx, 15);
    EXPECT_EQ(r.w, 30);
    // A negative source start moves the destination instead; the cut comes last.
    r = CopyRect{90, 45, -4, -2, 30, 10};
    clipSpriteBlit(r, *screen, *source);
    EXPECT_EQ(r.dx, 94);
    EXPECT_EQ(r.sx, 0);
    EXPECT_EQ(r.w, 6);
    EXPECT_EQ(r.dy, 47);
    EXPECT_EQ(r.h, 10);
}

TEST(SoftwareBlit, EightBitModesCopySkipZeroAndBlend) {
    Graphics g;
    auto source = makeFrame(g, 4, 1, 8, 2);
    auto screen = makeFrame(g, 4, 1, 8, 2);
    source->paletteBase = 250;
    const std::uint8_t indices[] = {0, 0, 5, 251};
    source->blendTable[1][9] = 88;  // index 251 is r = 1 from base 250
    std::memcpy(source->bits, indices, 4);
    auto run = [&](std::int32_t mode) {
        std::memset(screen->bits, 9, 4);
        blitSprite(*screen, *source, {0, 0, 4, 1}, {0, 0, 4, 1}, mode);
        return std::vector<std::uint8_t>(screen->bits, screen->bits + 4);
    };
    using V = std::vector<std::uint8_t>;
    EXPECT_EQ(run(kModeOpaque), (V{0, 0, 5, 251}));
    EXPECT_EQ(run(kModeTransparent), (V{9, 9, 5, 251}));
    // Index 5 is r = 11 from 250 (modulo 256); 0 is never drawn.
    source->blendTable[11][9] = 66;
    EXPECT_EQ(run(kModeBlend), (V{9, 9, 66, 88}));
    // Outside the 32 translucent indices the index itself is drawn.
    source->paletteBase = 100;
    EXPECT_EQ(run(kModeBlend), (V{9, 9, 5, 251}));
}

TEST(SpriteBlits, AFrameWithoutPixelsDrawsNothing) {
    Graphics g;
    auto empty = makeFrame(g, 0, 0, 32, 0);
    auto screen = makeFrame(g, 4, 4, 32, 0);
    std::vector<std::uint8_t> before = bytesOf(*screen);
    blitSprite(*screen, *empty, {0, 0, 4, 4}, {0, 0, 4, 4}, kModeOpaque);
    blitSprite(*screen, *empty, {0, 0, 4, 4}, {0, 0, 2, 2}, kModeOpaque);
    blitSprite(*empty, *screen, {0, 0, 4, 4}, {0, 0, 4, 4}, kModeOpaque);
    EXPECT_EQ(bytesOf(*screen), before);
}

}  // namespace
}  // namespace korvex
