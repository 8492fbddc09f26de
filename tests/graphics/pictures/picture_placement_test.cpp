// Placement of decoded pixels into frames of every depth: the five colour
// rules on fixed pixels, then every cell of the BMP, FC and FD placement
// tables against the rule the table names.
#include <gtest/gtest.h>

#include <random>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/fc_decoder.h"
#include "graphics/pictures/fd_decoder.h"
#include "graphics/pictures/load_picture.h"
#include "graphics/pictures/placement.h"
#include "graphics/pixels.h"
#include "tools/pic/bit_writer.h"
#include "tools/pic/bmp_writer.h"
#include "tools/pic/fc_encoder.h"
#include "tools/pic/fd_encoder.h"

namespace korvex {
namespace {

const BitReaderTables kTables;
constexpr std::uint32_t kBackground = 0x77C8C8C8;  // fourth byte 0x77 shows what keeps it

// The fixture: 4 x 2 colours, top row first, with alpha 255, 0, 128, 32 /
// 192, 191, 64, and pure blue with alpha 0.
const std::vector<std::uint32_t> kColours = {0xFF123456, 0x00ABCDEF, 0x80102030, 0x20405060,
                                             0xC0708090, 0xBF0A0B0C, 0x40112233, 0x000000FF};

struct Canvas {
    explicit Canvas(int depth, int width = 4, int height = 2) {
        frame = makeFrame(graphics, width, height, depth, kPlacePlainMemory);
        clear();
    }
    void clear() {
        for (int y = 0; y < frame->height; ++y) {
            for (int x = 0; x < frame->width; ++x)
                putPixelRaw(*frame, x, y, background());
        }
    }
    std::uint32_t background() const { return frame->bitsPerPixel == 8 ? 0x33 : kBackground; }
    std::vector<std::uint8_t> bytes() const {
        return {frame->bits, frame->bits + frame->rowBytes() * std::size_t(frame->height)};
    }
    // The raw pixel at (x, y).
    std::uint32_t raw(int x, int y) const {
        std::uint32_t v = 0;
        std::memcpy(&v, frame->pixelAddress(x, y), std::size_t(frame->bytesPerPixel()));
        return v;
    }
    Graphics graphics;
    std::unique_ptr<Frame> frame;
};

// ---- The colour rules ----

struct RuleCase {
    ColourRule rule;
    std::vector<std::uint32_t> expected;  // what a 32-bit frame holds afterwards
};

const std::vector<RuleCase>& ruleCases() {
    static const std::vector<RuleCase> cases = {
        {ColourRule::plain, kColours},
        {ColourRule::blueKeyed,
         {0xFF123456, 0x00ABCDEF, 0x80102030, 0x20405060, 0xC0708090, 0xBF0A0B0C, 0x40112233,
          kBackground}},
        // Alpha 191 at column 1, row 1 (both odd) turns green; 64 at column 2 does not.
        {ColourRule::alphaKeyed,
         {0xFF123456, 0x0000FF00, 0x80102030, 0x0000FF00, 0xC0708090, 0x0000FF00, 0x40112233,
          0x0000FF00}},
        // (200 (65535 - w) + c w) / 65536 with w = alpha x 257; alpha 0 leaves the frame.
        {ColourRule::blended,
         {0xFF123456, kBackground, 0x006B737B, 0x00B6B8BA, 0x0085919D, 0x00393A3B, 0x009A9EA2,
          kBackground}},
    };
    return cases;
}

void placeFixture(Frame& frame, ColourRule rule) {
    for (int row = 0; row < 2; ++row) {
        DitherState dither{0, row & 1};
        for (int column = 0; column < 4; ++column) {
            placeColour(frame, rule, column, row, kColours[std::size_t(row * 4 + column)], column,
                        row, dither);
        }
    }
}

TEST(ColourRules, EachRuleWritesItsPixelsInEveryDepth) {
    for (const RuleCase& c : ruleCases()) {
        for (int depth : {16, 24, 32}) {
            Canvas canvas(depth);
            placeFixture(*canvas.frame, c.rule);
            for (int i = 0; i < 8; ++i) {
                const std::uint32_t want = c.expected[std::size_t(i)];
                std::uint32_t expected = want;
                if (depth == 24) expected = want & 0xFFFFFF;
                if (depth == 16) expected = canvas.frame->colourToPixel(want & 0xFFFFFF);
                EXPECT_EQ(canvas.raw(i % 4, i / 4), expected)
                    << "rule " << int(c.rule) << " depth " << depth << " pixel " << i;
            }
        }
    }
}

// The row sweeps give what the one-pixel rule gives, on every depth.
TEST(ColourRules, RowSweepsMatchThePixelRule) {
    for (ColourRule rule : {ColourRule::plain, ColourRule::blueKeyed, ColourRule::alphaKeyed,
                            ColourRule::blended, ColourRule::dithered}) {
        for (int depth : {8, 16, 24, 32}) {
            Canvas bySweep(depth), byPixel(depth);
            for (int row = 0; row < 2; ++row) {
                placeColours(*bySweep.frame, rule, 0, row, kColours.data() + 4 * row, 4, 0, row);
            }
            placeFixture(*byPixel.frame, rule);
            EXPECT_EQ(bySweep.bytes(), byPixel.bytes()) << int(rule) << " " << depth;
        }
    }
}

// Rows of every length from every column, of keys, every alpha and repeats,
// over a frame of random pixels: the sweeps (which run on whole vectors)
// give what the one-pixel rule gives.
TEST(ColourRules, RowSweepsMatchThePixelRuleOnRandomRows) {
    std::mt19937 random(5);
    const std::uint32_t picks[] = {kUndrawnColour, 0xFF00FF00, 0x00123456, 0x7F808080, 0xC0FFFFFF};
    for (ColourRule rule : {ColourRule::plain, ColourRule::blueKeyed, ColourRule::alphaKeyed,
                            ColourRule::blended, ColourRule::dithered}) {
        for (int depth : {8, 16, 24, 32}) {
            for (int trial = 0; trial < 30; ++trial) {
                Canvas bySweep(depth, 70, 2), byPixel(depth, 70, 2);
                for (int y = 0; y < 2; ++y) {
                    for (int x = 0; x < 70; ++x) {
                        const std::uint32_t background = std::uint32_t(random());
                        putPixelRaw(*bySweep.frame, x, y, background);
                        putPixelRaw(*byPixel.frame, x, y, background);
                    }
                }
                const int x = int(random() % 70), count = 1 + int(random() % std::uint32_t(70 - x));
                const int y = int(random() % 2), column = int(random() % 5),
                          row = int(random() % 5);
                std::vector<std::uint32_t> colours(static_cast<std::size_t>(count));
                for (std::uint32_t& c : colours) {
                    c = random() % 3 ? std::uint32_t(random()) : picks[random() % 5];
                    if (random() % 4 == 0 && &c != colours.data()) c = (&c)[-1];
                }
                placeColours(*bySweep.frame, rule, x, y, colours.data(), count, column, row);
                DitherState dither{0, row & 1};
                for (int i = 0; i < count; ++i) {
                    placeColour(*byPixel.frame, rule, x + i, y, colours[std::size_t(i)], column + i,
                                row, dither);
                }
                ASSERT_EQ(bySweep.bytes(), byPixel.bytes())
                    << "rule " << int(rule) << " depth " << depth << " trial " << trial;
            }
        }
    }
}

// Dithered: each change of colour is nudged (parity 0: red and blue down,
// green up; parity 1 the reverse), a repeat is not, alpha 0 skips the pixel
// but still flips the parity. Channels sit on 5-bit boundaries so that the
// nudges show in 5-5-5.
TEST(ColourRules, DitheringNudgesEachChangeOfColour) {
    Canvas canvas(16, 5, 2);
    const std::uint32_t c = 0xFF080708;  // red 8, green 7, blue 8
    const std::uint32_t row0[5] = {c, c, 0x00FFFFFF, 0xFF000000 | 0x10170F, c};
    const std::uint32_t row1[5] = {c, 0xFF0000FF, c, c, 0xFF0000FF};
    placeColours(*canvas.frame, ColourRule::dithered, 0, 0, row0, 5, 0, 0);
    placeColours(*canvas.frame, ColourRule::dithered, 0, 1, row1, 5, 0, 1);
    const Frame& f = *canvas.frame;
    auto px = [&](std::uint32_t colour) { return f.colourToPixel(colour); };
    // Row 0 starts with parity 0.
    EXPECT_EQ(canvas.raw(0, 0), px(0x070807));                // changed: down, up, down
    EXPECT_EQ(canvas.raw(1, 0), px(0x080708));                // repeated: as it is
    EXPECT_EQ(canvas.raw(2, 0), px(kBackground & 0xFFFFFF));  // alpha 0: not written
    EXPECT_EQ(canvas.raw(3, 0), px(0x111610));                // parity 1: up, down, up
    EXPECT_EQ(canvas.raw(4, 0), px(0x070807));                // parity 0 again
    // Row 1 starts with parity 1; 0x0000FF is nudged like any colour.
    EXPECT_EQ(canvas.raw(0, 1), px(0x090609));
    EXPECT_EQ(canvas.raw(1, 1), px(0x0001FE));  // red stays at 0
    EXPECT_EQ(canvas.raw(2, 1), px(0x090609));
    EXPECT_EQ(canvas.raw(3, 1), px(0x080708));
    EXPECT_EQ(canvas.raw(4, 1), px(0x0100FF));  // blue stays at 255, green at 0
}

// ---- The BMP placement table ----

std::vector<std::uint8_t> bmpOf(int bits) {
    pic::Image image;
    image.width = 4;
    image.height = 2;
    if (bits == 8) {
        image.indexed = true;
        image.indices = {1, 2, 3, 4, 5, 6, 0, 7};
        for (int i = 0; i < 8; ++i)
            image.palette[std::size_t(i)] = 0x00102030u * std::uint32_t(i + 1);
        image.palette[5] = 0x000000FF;  // pure blue
        image.palette[6] = 0x030000FF;  // pure blue with flags 3
        return pic::encodeBmp(image, 8);
    }
    image.colours = kColours;
    image.alpha = true;
    if (bits == 24) {
        for (auto& colour : image.colours)
            colour &= 0xFFFFFF;
        return pic::encodeBmp(image, 24);
    }
    if (bits == 32) return pic::encodeBmp(image, 32);
    // 16 bits: written by hand, channels 5-5-5.
    std::vector<std::uint8_t> file = pic::encodeBmp(image, 24);
    file.resize(54);
    file[28] = 16;
    const std::uint16_t words[8] = {0x7C00, 0x03E0, 0x001F, 0x1234, 0x4321, 0x7FFF, 0x0001, 0x2222};
    for (int r = 1; r >= 0; --r) {  // bottom row first, 8 bytes a row: no padding
        for (int c = 0; c < 4; ++c) {
            file.push_back(std::uint8_t(words[r * 4 + c]));
            file.push_back(std::uint8_t(words[r * 4 + c] >> 8));
        }
    }
    return file;
}

TEST(BmpPlacement, TrueColourCellsFollowTheTable) {
    struct Cell {
        int bits, depth, first, count;
        ColourRule rule;
    };
    const Cell cells[] = {
        {16, 16, 0, 0, ColourRule::plain},          {16, 24, 3, 9, ColourRule::plain},
        {16, 32, 255, 255, ColourRule::plain},      {24, 16, 0, 0, ColourRule::blueKeyed},
        {24, 24, 255, 255, ColourRule::blueKeyed},  {24, 32, 1, 2, ColourRule::blueKeyed},
        {32, 16, 255, 255, ColourRule::alphaKeyed}, {32, 16, 0, 0, ColourRule::dithered},
        {32, 16, 255, 0, ColourRule::dithered},     {32, 24, 255, 255, ColourRule::alphaKeyed},
        {32, 24, 0, 0, ColourRule::blended},        {32, 24, 7, 255, ColourRule::blended},
        {32, 32, 255, 255, ColourRule::alphaKeyed}, {32, 32, 0, 0, ColourRule::plain},
        {32, 32, 9, 9, ColourRule::plain},          {32, 32, 255, 0, ColourRule::blended},
        {32, 32, 0, 255, ColourRule::blended},      {32, 32, 3, 4, ColourRule::blended},
    };
    for (const Cell& cell : cells) {
        const std::vector<std::uint8_t> file = bmpOf(cell.bits);
        Canvas drawn(cell.depth), expected(cell.depth);
        drawPicture(kTables, drawn.graphics, *drawn.frame, file, {0, 0, cell.first, cell.count, 0});
        // The expected frame: the file's colours placed by the table's rule.
        std::vector<std::uint32_t> colours(8);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 4; ++c) {
                const std::uint8_t* p =
                    file.data() + 54 + (1 - r) * ((4 * cell.bits / 8 + 3) & ~3) + c * cell.bits / 8;
                std::uint32_t v = 0;
                std::memcpy(&v, p, std::size_t(cell.bits / 8));
                if (cell.bits == 16) {
                    v = ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
                }
                colours[std::size_t(r * 4 + c)] = v;
            }
            placeColours(*expected.frame, cell.rule, 0, r, colours.data() + 4 * r, 4, 0, r);
        }
        EXPECT_EQ(drawn.bytes(), expected.bytes()) << cell.bits << " bits into " << cell.depth
                                                   << " with " << cell.first << "," << cell.count;
    }
}

TEST(BmpPlacement, SixteenAndThirtyTwoBitsDrawNothingIntoEightBitFrames) {
    for (int bits : {16, 32}) {
        Canvas canvas(8);
        const std::vector<std::uint8_t> before = canvas.bytes();
        drawPicture(kTables, canvas.graphics, *canvas.frame, bmpOf(bits), {0, 0, 255, 255, 1});
        EXPECT_EQ(canvas.bytes(), before) << bits;
    }
}

TEST(BmpPlacement, EightBitColoursSkipPureBlueEntriesInTrueColourFrames) {
    const std::vector<std::uint8_t> file = bmpOf(8);
    for (int depth : {16, 24, 32}) {
        Canvas canvas(depth);
        drawPicture(kTables, canvas.graphics, *canvas.frame, file, {0, 0, 0, 0, 1});
        const std::uint8_t indices[8] = {1, 2, 3, 4, 5, 6, 0, 7};
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t entry = canvas.frame->palette[indices[i]];
            std::uint32_t colour =
                (entry & 0xFFFFFF) == 0x0000FF ? kBackground & 0xFFFFFF : entry & 0xFFFFFF;
            std::uint32_t want = depth == 16 ? canvas.frame->colourToPixel(colour) : colour;
            if (depth == 32) want |= kBackground & 0xFF000000;  // the fourth byte stays
            EXPECT_EQ(canvas.raw(i % 4, i / 4), want) << depth << " pixel " << i;
        }
    }
}

// ---- 8-bit pictures into 8-bit frames: palette placement ----

struct PaletteGame {
    PaletteGame() : canvas(8, 8, 2) {
        // System entries 16..47 hold the colours of the picture's translucent
        // entries 48..79, so each remaps to the entry 32 below it.
        for (int k = 0; k < 32; ++k) {
            canvas.graphics.systemPalette.entries[std::size_t(16 + k)] =
                0x00010203u * std::uint32_t(k + 1);
        }
    }
    // An 8 x 2 picture of indices; palette entries 48 + k as system entries 16 + k.
    std::vector<std::uint8_t> file(const std::vector<std::uint8_t>& indices) const {
        pic::Image image;
        image.width = 8;
        image.height = 2;
        image.indexed = true;
        image.indices = indices;
        for (int k = 0; k < 32; ++k)
            image.palette[std::size_t(48 + k)] = 0x00010203u * std::uint32_t(k + 1);
        image.palette[9] = 0x000000FF;   // exactly pure blue
        image.palette[10] = 0x010000FF;  // pure blue, flags 1
        return pic::encodeBmp(image, 8);
    }
    Canvas canvas;
};

TEST(PalettePlacement, TranslucentIndicesFollowTheTranslucencyMode) {
    const std::vector<std::uint8_t> indices = {48, 49, 79, 80, 0, 47, 60, 60,
                                               48, 49, 79, 80, 0, 47, 60, 60};
    for (int mode : {0, 1, 2}) {
        PaletteGame game;
        game.canvas.graphics.translucencyMode = mode;
        game.canvas.frame->remapTable.fill(0xEE);
        drawPicture(kTables, game.canvas.graphics, *game.canvas.frame, game.file(indices),
                    {0, 0, 16, 32, 1});
        const Frame& f = *game.canvas.frame;
        EXPECT_EQ(f.paletteBase, 48);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 8; ++column) {
                const std::uint8_t p = indices[std::size_t(row * 8 + column)];
                const bool translucent = p >= 48 && p < 80;
                std::uint8_t want = p;
                if (mode == 0 && translucent) want = std::uint8_t(p - 32);
                if (mode == 1 && translucent) want = (column + row) % 2 ? 0 : std::uint8_t(p - 32);
                EXPECT_EQ(game.canvas.raw(column, row), want) << "mode " << mode << " " << column;
            }
        }
        // Mode 2 leaves the remap table as it was.
        EXPECT_EQ(f.remapTable[0], mode == 2 ? 0xEE : 16);
    }
}

TEST(PalettePlacement, DrawingOverAFrameLeavesPureBlueEntries) {
    const std::vector<std::uint8_t> indices = {9, 10, 1, 9, 9, 10, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    for (int fresh : {0, 1}) {
        PaletteGame game;
        drawPicture(kTables, game.canvas.graphics, *game.canvas.frame, game.file(indices),
                    {0, 0, 16, 32, fresh});
        EXPECT_EQ(game.canvas.raw(0, 0), fresh ? 9u : 0x33u);  // the exact 0x000000FF entry
        EXPECT_EQ(game.canvas.raw(1, 0), 10u);                 // flags 1: drawn
        EXPECT_EQ(game.canvas.raw(2, 0), 1u);
    }
}

// 24-bit bitmaps into 8-bit frames: one stored byte per pixel from the first
// visible pixel's blue byte, 0xFF skipped over an existing frame.
TEST(PalettePlacement, TwentyFourBitBytesBecomeIndices) {
    Canvas canvas(8, 3, 1);
    pic::Image image;
    image.width = 4;
    image.height = 1;
    image.colours = {0x030201, 0x06FF04, 0x090807, 0x0C0B0A};
    const std::vector<std::uint8_t> file = pic::encodeBmp(image, 24);
    drawPicture(kTables, canvas.graphics, *canvas.frame, file, {-1, 0, 0, 0, 0});
    // Visible from picture column 1: bytes 04, FF, 06 of its row.
    EXPECT_EQ(canvas.raw(0, 0), 0x04u);
    EXPECT_EQ(canvas.raw(1, 0), 0x33u);  // 0xFF left alone
    EXPECT_EQ(canvas.raw(2, 0), 0x06u);
}

// ---- The FC placement table ----

// A 3 x 2 FC file with depth 32 or 24 and the flag, colours raw; one pure blue.
std::vector<std::uint8_t> fcFixture(bool alpha, bool flag) {
    pic::BitWriter w;
    const std::uint32_t colours[6] = {0x102030, 0x0000FF, 0x7F8081, 0x445566, 0xFEDCBA, 0x0000FF};
    for (std::uint32_t c : colours) {
        w.step(4);
        w.bits(c, 24);
    }
    if (alpha) {
        for (std::uint32_t a : {0u, 40u, 100u, 200u, 255u, 0u}) {
            w.bits(a, 8);
            w.number(0);
        }
    }
    std::vector<std::uint8_t> file = {
        'F', 'C', std::uint8_t(alpha ? 32 : 24), std::uint8_t(flag), 3, 0, 2, 0};
    std::vector<std::uint8_t> bits = w.finish();
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

TEST(FcPlacement, CellsFollowTheTable) {
    struct Cell {
        bool alpha, flag;
        int first, count;
        ColourRule rule16, rule24, rule32;
    };
    using R = ColourRule;
    const Cell cells[] = {
        {true, false, 255, 255, R::alphaKeyed, R::alphaKeyed, R::alphaKeyed},
        {false, false, 255, 255, R::plain, R::plain, R::plain},
        {true, false, 4, 4, R::plain, R::plain, R::plain},
        {true, false, 0, 1, R::blended, R::blended, R::blended},
        {false, false, 0, 1, R::blueKeyed, R::blueKeyed, R::blueKeyed},
        {true, true, 7, 7, R::plain, R::plain, R::plain},
        {false, true, 255, 255, R::plain, R::plain, R::plain},
        {true, true, 0, 1, R::blueKeyed, R::blueKeyed, R::blended},
        {false, true, 0, 1, R::blueKeyed, R::blueKeyed, R::blueKeyed},
    };
    for (const Cell& cell : cells) {
        const std::vector<std::uint8_t> file = fcFixture(cell.alpha, cell.flag);
        const PictureArray array = decodeFc(kTables, file);
        ASSERT_TRUE(array.complete());
        for (int depth : {16, 24, 32}) {
            const ColourRule rule = depth == 16   ? cell.rule16
                                    : depth == 24 ? cell.rule24
                                                  : cell.rule32;
            Canvas drawn(depth, 3, 2), expected(depth, 3, 2);
            drawPicture(kTables, drawn.graphics, *drawn.frame, file,
                        {0, 0, cell.first, cell.count, 0});
            for (int i = 0; i < 2; ++i) {  // array row i (0 = bottom) is frame row 1 - i
                placeColours(*expected.frame, rule, 0, 1 - i, array.pixels.get() + 3 * i, 3, 0, i);
            }
            EXPECT_EQ(drawn.bytes(), expected.bytes())
                << "alpha " << cell.alpha << " flag " << cell.flag << " " << cell.first << ","
                << cell.count << " depth " << depth;
        }
    }
}

TEST(FcPlacement, EightBitFramesTakeOnlyDifferenceRowPicturesAsThreeThreeTwo) {
    Canvas plain(8, 3, 2);
    const std::vector<std::uint8_t> before = plain.bytes();
    drawPicture(kTables, plain.graphics, *plain.frame, fcFixture(false, false), {0, 0, 0, 0, 1});
    EXPECT_EQ(plain.bytes(), before);

    for (int count : {0, 1}) {
        Canvas canvas(8, 3, 2);
        const std::vector<std::uint8_t> file = fcFixture(false, true);
        drawPicture(kTables, canvas.graphics, *canvas.frame, file, {0, 0, 0, count, 1});
        const PictureArray array = decodeFc(kTables, file);
        for (int i = 0; i < 6; ++i) {
            const std::uint32_t c = array.pixels[std::size_t(i)];
            const std::uint32_t index =
                ((c >> 16) & 0xE0) | (((c >> 8) >> 3) & 0x1C) | ((c & 0xFF) >> 6);
            // Differing selectors skip pure blue, as in true-colour frames.
            const std::uint32_t want = count == 1 && c == 0x0000FF ? 0x33 : index;
            EXPECT_EQ(canvas.raw(i % 3, 1 - i / 3), want) << count << " " << i;
        }
        EXPECT_EQ(canvas.frame->palette[0xFF], 0x01FFFFFFu);
        EXPECT_EQ(canvas.frame->palette[0x00], 0x01000000u);
        EXPECT_EQ(canvas.frame->palette[0xE0], 0x01FF0000u);
    }
}

// ---- FD placement: putPixel for alpha pictures, putPixelRaw otherwise ----

TEST(FdPlacement, MatchesPixelByPixelPlacementOnEveryDepth) {
    pic::Image image;
    image.width = 5;
    image.height = 3;
    image.alpha = true;
    for (int i = 0; i < 15; ++i) {
        image.colours.push_back(kColours[std::size_t(i % 8)] ^ (std::uint32_t(i) * 0x010305u));
    }
    for (bool alpha : {false, true}) {
        image.alpha = alpha;
        std::vector<std::uint32_t> colours = image.colours;
        if (!alpha) {
            for (auto& c : image.colours)
                c &= 0xFFFFFF;
        }
        const std::vector<std::uint8_t> file = pic::encodeFd(image);
        image.colours = colours;
        const PictureArray array = decodeFd(kTables, file);
        ASSERT_TRUE(array.complete());
        for (int depth : {8, 16, 24, 32}) {
            for (auto [first, count] : {std::pair{0, 0}, {255, 255}, {3, 4}, {255, 0}}) {
                Canvas drawn(depth, 4, 4), expected(depth, 4, 4);
                const int x = -1, y = 2;  // cut on the left and at the bottom
                drawPicture(kTables, drawn.graphics, *drawn.frame, file, {x, y, first, count, 0});
                const bool blend = alpha && !(first == count && first != 255);
                for (int i = 0; i < 3; ++i) {
                    for (int c = 0; c < 5; ++c) {
                        const std::uint32_t colour = array.pixels[std::size_t(i * 5 + c)];
                        const int fx = x + c, fy = y + 2 - i;
                        if (blend) {
                            putPixel(expected.graphics, *expected.frame, fx, fy, colour);
                        } else {
                            putPixelRaw(*expected.frame, fx, fy, colour);
                        }
                    }
                }
                EXPECT_EQ(drawn.bytes(), expected.bytes())
                    << "alpha " << alpha << " depth " << depth << " " << first << "," << count;
            }
        }
    }
}

}  // namespace
}  // namespace korvex
