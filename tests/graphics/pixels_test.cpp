/*
 * Exercises single-pixel reads and writes, lines, plain fills and alpha fills on small in-memory
 * frames of 8, 16, 24 and 32 bits. A canvas owns the graphics state, registers its frame there as
 * the base frame and records the dirty marks reported while drawing, so a test can check both the
 * stored pixels and the order of the marks. Expected values are worked out by hand, taken from a
 * slow reference walk, or produced by the simpler drawing call on a second canvas.
 */
#include "graphics/pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/graphics.h"

namespace korvex {
namespace {

using Points = std::vector<std::pair<int, int>>;

// A frame and the screen marks its drawings make (it is the base frame).
struct Canvas {
    explicit Canvas(std::int32_t w, std::int32_t h, std::int32_t depth) {
        graphics.baseFrame = newFrame(graphics, w, h, depth, 2);
        // The callback holds this canvas's address, so the object has to stay where it was built:
        // a copied or moved canvas would go on writing its marks into the old one.
        graphics.markScreenDirty = [this](std::int32_t x, std::int32_t y) {
            marks.emplace_back(x, y);
        };
    }
    Frame& frame() { return *graphics.frames.get(graphics.baseFrame); }
    // The points of the frame whose colour is not 0, row by row.
    Points drawn() {
        // Zero counts as undrawn, so a test that uses this list must draw in a colour that reads
        // back nonzero. The row-by-row order matters too, because callers compare whole lists.
        Points out;
        for (int y = 0; y < frame().height; ++y) {
            for (int x = 0; x < frame().width; ++x) {
                if (getPixel(frame(), x, y) != 0) out.emplace_back(x, y);
            }
        }
        return out;
    }
    Graphics graphics;
    Points marks;
};

TEST(PutPixel, AlphaBlendsByDepth) {
    struct Case {
        std::int32_t depth;
        std::uint32_t before, colour, after;
    };
    // Half alpha, 0x80 = 128, shows the divisors apart. At 32 bits red is 255 * 128 / 255 = 0x80
    // and blue 255 * 127 / 255 = 0x7F; at 24 bits both are 255 * 128 >> 8 = 0x7F. Dividing by 256
    // also means alpha 255 falls short of the source: 255 * 255 >> 8 = 0xFE. At 16 bits the 0x7F
    // loses its low three bits and reads back as 0x78.
    for (Case c : {
             // 32 bits: (dst (255 - a) + src a) / 255, fourth byte kept.
             Case{32, 0x000000FF, 0x80FF0000, 0x0080007F},
             Case{32, 0x550000FF, 0x80FF0000, 0x5580007F},
             Case{32, 0x00123456, 0xFFABCDEF, 0x00ABCDEF},  // alpha 255 is exact
             Case{32, 0x00123456, 0x00ABCDEF, 0x00ABCDEF},  // no alpha: stored whole
             // 24 bits: (dst (256 - a) + src a) >> 8.
             Case{24, 0x0000FF, 0x80FF0000, 0x7F007F},
             Case{24, 0x000000, 0xFFFFFFFF, 0xFEFEFE},
             // 16 bits: through the colour, primaries exact.
             Case{16, 0x0000FF, 0x80FF0000, 0x780078},
             Case{16, 0x000000, 0x00FF00, 0x00FF00},
         }) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << std::hex << c.colour);
        Canvas canvas(2, 2, c.depth);
        putPixelRaw(canvas.frame(), 1, 0, c.before);
        putPixel(canvas.graphics, canvas.frame(), 1, 0, c.colour);
        EXPECT_EQ(getPixel(canvas.frame(), 1, 0), c.after);
        EXPECT_EQ(canvas.marks, (Points{{1, 0}}));
    }
}

TEST(PutPixel, SixteenBitsHoldFiveFiveFiveAndPrimariesReadBackExactly) {
    Canvas canvas(8, 1, 16);
    for (std::size_t i = 0; i < kPrimaryColours.size(); ++i) {
        putPixelRaw(canvas.frame(), static_cast<int>(i), 0, kPrimaryColours[i]);
        // Five bits widened by a plain shift would turn 0xFF into 0xF8, so exact equality here
        // requires the read to treat primaries specially.
        EXPECT_EQ(getPixel(canvas.frame(), static_cast<int>(i), 0), kPrimaryColours[i]);
    }
    std::uint16_t stored;
    std::memcpy(&stored, canvas.frame().pixelAddress(4, 0), 2);
    EXPECT_EQ(stored, 0x03E0);  // 5-5-5 green
    putPixelRaw(canvas.frame(), 0, 0, 0x123456);
    // Other colours lose the low three bits of each channel: 0x12 becomes 0x10, 0x34 becomes 0x30
    // and 0x56 becomes 0x50.
    EXPECT_EQ(getPixel(canvas.frame(), 0, 0), 0x103050u);
}

TEST(PutPixel, OutsideTheFrameDoesNothing) {
    Canvas canvas(2, 2, 32);
    // One point just past each edge; width and height themselves are already outside, and reading
    // there yields 0.
    for (auto [x, y] : Points{{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        putPixel(canvas.graphics, canvas.frame(), x, y, 0xFFFFFF);
        putPixelRaw(canvas.frame(), x, y, 0xFFFFFF);
        EXPECT_EQ(getPixel(canvas.frame(), x, y), 0u);
    }
    EXPECT_TRUE(canvas.drawn().empty());
    EXPECT_TRUE(canvas.marks.empty());
}

TEST(PutPixel, EightBitsReadThePaletteAndStoreTheIndex) {
    Canvas canvas(2, 1, 8);
    canvas.frame().palette[7] = 0x01ABCDEF;
    // Only the low byte, 7, is the index; the high bytes, alpha included, play no part at this
    // depth. Reading returns the whole palette entry with its fourth byte.
    putPixel(canvas.graphics, canvas.frame(), 0, 0, 0xFFFFFF07);
    EXPECT_EQ(*canvas.frame().pixelAddress(0, 0), 7);
    EXPECT_EQ(getPixel(canvas.frame(), 0, 0), 0x01ABCDEFu);
}

// In translucencyMode 1 the 32 translucent colours are remapped and thinned
// to a checkerboard; other colours and other modes store the index.
TEST(PutPixel, TranslucentColoursMakeACheckerboardInModeOne) {
    Canvas canvas(4, 4, 8);
    Frame& f = canvas.frame();
    f.paletteBase = 100;
    for (int k = 0; k < 32; ++k)
        f.remapTable[k] = static_cast<std::uint8_t>(200 + k);
    canvas.graphics.translucencyMode = 1;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            putPixel(canvas.graphics, f, x, y, 105);
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // 105 lies 5 above paletteBase, so even cells take remapTable[5] = 205 and odd cells
            // are written as index 0.
            EXPECT_EQ(*f.pixelAddress(x, y), (x + y) % 2 == 0 ? 205 : 0) << x << "," << y;
        }
    }
    // The three writes below go to (0, 0), an even cell, where a colour wrongly taken as
    // translucent would show up as a remapped index rather than as 0.
    putPixel(canvas.graphics, f, 0, 0, 99);  // below paletteBase: index as is
    EXPECT_EQ(*f.pixelAddress(0, 0), 99);
    putPixel(canvas.graphics, f, 0, 0, 132);  // r = 32: not translucent
    EXPECT_EQ(*f.pixelAddress(0, 0), 132);
    canvas.graphics.translucencyMode = 2;
    putPixel(canvas.graphics, f, 0, 0, 105);
    EXPECT_EQ(*f.pixelAddress(0, 0), 105);
}

TEST(Line, PointsAreRoundedToTheNearestPixelInEveryDirection) {
    struct Case {
        int x1, y1, x2, y2;
        Points points;
    };
    // With n the longer extent, the shorter coordinate moves by floor((n / 2 + i * d) / n). For
    // 0,0 to 3,1 that is floor((1 + i) / 3), giving 0, 0, 1, 1. Equal end points still give one
    // pixel.
    for (const Case& c : {
             Case{0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
             Case{3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
             Case{0, 1, 3, 0, {{0, 1}, {1, 1}, {2, 0}, {3, 0}}},
             Case{3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
             Case{1, 3, 0, 0, {{1, 3}, {1, 2}, {0, 1}, {0, 0}}},
             Case{2, 2, 2, 2, {{2, 2}}},
         }) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        Canvas canvas(4, 4, 32);
        line(canvas.graphics, canvas.frame(), c.x1, c.y1, c.x2, c.y2, 0xFFFFFF);
        EXPECT_EQ(canvas.marks, c.points);  // each point marked once, in order
    }
}

// A line that leaves the frame draws exactly the points a full walk would,
// however far its end points are.
TEST(Line, ClippedLinesDrawWhatTheFullWalkDraws) {
    auto walk = [](int x1, int y1, int x2, int y2, int w, int h) {
        long long n = std::max(std::llabs(x2 - x1), std::llabs(y2 - y1));
        // Integer division truncates toward zero, which would round falling lines differently from
        // rising ones, so negative values are floored by hand: v = -1 with n = 3 gives -1, not 0.
        // The end points must differ, or n would be 0.
        auto at = [n](long long a, long long d, long long i) {
            long long v = n / 2 + i * d;
            return a + (v >= 0 ? v / n : -((-v + n - 1) / n));
        };
        Points out;
        for (long long i = 0; i <= n; ++i) {
            long long x = at(x1, x2 - x1, i), y = at(y1, y2 - y1, i);
            if (x >= 0 && y >= 0 && x < w && y < h) out.emplace_back(x, y);
        }
        return out;
    };
    for (auto [x1, y1, x2, y2] : std::vector<std::array<int, 4>>{
             {-50, -7, 60, 13}, {19, -30, -3, 41}, {-1000, 5, 1000, 6}, {7, 900, 8, -900}}) {
        Canvas canvas(20, 10, 32);
        line(canvas.graphics, canvas.frame(), x1, y1, x2, y2, 1);
        EXPECT_EQ(canvas.marks, walk(x1, y1, x2, y2, 20, 10));
    }
    // The full int range is checked against a written list: the walk subtracts in int, which would
    // overflow here, and it would need 2^32 steps. The line is the diagonal x = y, so the height
    // of 10 limits it to ten points.
    Canvas canvas(20, 10, 32);
    line(canvas.graphics, canvas.frame(), -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647,
         1);
    EXPECT_EQ(
        canvas.drawn(),
        (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}));
}

TEST(Fill, ClipsToTheFrameAndMarksTheClippedCorners) {
    Canvas canvas(4, 3, 32);
    fill(canvas.graphics, canvas.frame(), -1, 1, 3, 5, 0xABCDEF);
    EXPECT_EQ(canvas.drawn(), (Points{{0, 1}, {1, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(getPixel(canvas.frame(), 1, 2), 0xABCDEFu);
    // Columns -1 to 1 and rows 1 to 5 are cut to columns 0 to 1 and rows 1 to 2. The second mark
    // is the exclusive corner, so it may lie just outside the frame.
    EXPECT_EQ(canvas.marks, (Points{{0, 1}, {2, 3}}));
}

TEST(Fill, EmptyRectangleDrawsNothingButStillMarksAndClearsTheName) {
    Canvas canvas(4, 4, 32);
    canvas.frame().pictureName = "title";
    canvas.frame().contentLost = 1;
    fill(canvas.graphics, canvas.frame(), 2, 1, 0, 3, 0xFFFFFF);
    EXPECT_TRUE(canvas.drawn().empty());
    // Zero width puts both marks in column 2, while the height still counts: 1 + 3 = 4.
    EXPECT_EQ(canvas.marks, (Points{{2, 1}, {2, 4}}));
    EXPECT_EQ(canvas.frame().pictureName, "");
    EXPECT_EQ(canvas.frame().contentLost, 0);
}

TEST(Fill, EveryDepthStoresTheColourAsPutPixelRawWould) {
    for (std::int32_t depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        Canvas canvas(7, 3, depth);
        Canvas reference(7, 3, depth);
        fill(canvas.graphics, canvas.frame(), 1, 0, 5, 2, 0x8912345F);
        for (int y = 0; y < 2; ++y) {
            for (int x = 1; x < 6; ++x)
                putPixelRaw(reference.frame(), x, y, 0x8912345F);
        }
        // Comparing whole rows, padding included, also catches writes outside columns 1 to 5.
        EXPECT_EQ(
            std::memcmp(canvas.frame().bits, reference.frame().bits, canvas.frame().rowBytes() * 3),
            0);
    }
}

// An 8-bit translucent fill in mode 1 follows putPixel's checkerboard.
TEST(Fill, EightBitTranslucentColoursUseTheCheckerboardInModeOne) {
    Canvas canvas(4, 2, 8);
    canvas.graphics.translucencyMode = 1;
    canvas.frame().paletteBase = 10;
    canvas.frame().remapTable[3] = 77;
    fill(canvas.graphics, canvas.frame(), 0, 0, 4, 2, 13);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(*canvas.frame().pixelAddress(x, y), (x + y) % 2 ? 0 : 77);
    }
}

TEST(AlphaFill, WithoutAlphaIsAPlainFill) {
    Canvas a(3, 3, 32), b(3, 3, 32);
    putPixelRaw(a.frame(), 1, 1, 0x11000011);
    putPixelRaw(b.frame(), 1, 1, 0x11000011);
    alphaFill(a.graphics, a.frame(), 0, 0, 2, 2, 0x00FF8040);
    fill(b.graphics, b.frame(), 0, 0, 2, 2, 0x00FF8040);
    // 36 bytes is the whole 3 x 3 frame at four bytes a pixel. The seeded pixel lies inside the
    // rectangle, so its old fourth byte must be treated alike by both calls.
    EXPECT_EQ(std::memcmp(a.frame().bits, b.frame().bits, 36), 0);
    EXPECT_EQ(a.marks, b.marks);
}

TEST(AlphaFill, BlendsWithWeightsOf256AndClearsTheFourthByte) {
    struct Case {
        std::int32_t depth;
        std::uint32_t before, after;
    };
    for (Case c : {Case{32, 0x550000FF, 0x007F007F}, Case{24, 0x0000FF, 0x7F007F},
                   Case{16, 0x0000FF, 0x780078}}) {
        SCOPED_TRACE(c.depth);
        Canvas canvas(2, 1, c.depth);
        putPixelRaw(canvas.frame(), 0, 0, c.before);
        // Columns -3 to 0 leave just column 0 after clipping. Red becomes 255 * 128 >> 8 = 0x7F
        // even at 32 bits, where putPixel gives 0x80 and keeps the fourth byte.
        alphaFill(canvas.graphics, canvas.frame(), -3, 0, 4, 9, 0x80FF0000);
        EXPECT_EQ(getPixel(canvas.frame(), 0, 0), c.after);
        EXPECT_EQ(getPixel(canvas.frame(), 1, 0), 0u);  // outside the clipped width
        EXPECT_EQ(canvas.marks, (Points{{0, 0}, {1, 1}}));
    }
}

}  // namespace
}  // namespace korvex
