// Text drawing: placement, advances and lines, the edge, the 65- and 5-level
// colour rules, the fallback, the glyph buffer and cache, dirty cells and
// clipping. Exact colour rules use glyphs of a FontService double; geometry
// that must hold for any glyph uses the IPA faces.
#include "graphics/text_drawing.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/text_encoding.h"
#include "support/fake_fonts.h"

namespace korvex {
namespace {

using platform::sjis;

using Point = std::pair<std::int32_t, std::int32_t>;

// (colour x w + frame x (256 - w)) / 256 per channel, the 65-level rule.
std::uint32_t weighted(std::uint32_t colour, std::uint32_t pixel, std::uint32_t w) {
    // Each channel is computed alone and rounded down, and the top byte of the result stays 0. A
    // weight w has to lie in 0..256, since 256 - w is unsigned. For colour 0xFF over 0 with w = 66
    // a channel gives 255 x 66 / 256 = 65, or 0x41.
    std::uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        out |= (((colour >> s) & 0xFF) * w + ((pixel >> s) & 0xFF) * (256 - w)) / 256 << s;
    }
    return out;
}

// Each test starts with a fresh Graphics that draws with the font double, where only the glyphs a
// test registers exist; a test that needs real outlines calls useIpaFonts() before its first
// drawing.
class TextDrawing : public ::testing::Test {
protected:
    // Graphics gets a plain pointer to the double, so the double has to live as long as drawing
    // goes on. The font name is held in Shift-JIS like the text itself.
    TextDrawing() {
        graphics.textFont = sjis("ＭＳ 明朝");
        graphics.text.fonts = &fake;
    }

    void useIpaFonts() {
        // The faces are loaded on the first call and kept for the rest of the test. Graphics again
        // gets only a plain pointer; the fixture owns the service.
        if (!ipa)
            ipa = platform::makeFreeTypeFonts(platform::installedFontConfiguration(), warnings);
        graphics.text.fonts = ipa.get();
    }

    // A new frame filled with `background`.
    Frame& frame(std::int32_t w, std::int32_t h, std::int32_t depth, std::uint32_t background) {
        // Every call makes another frame and none is released, so a test can hold several at once
        // and compare them. The returned reference has to survive later calls: many tests draw
        // into one frame after creating the next.
        Frame& f = *graphics.frames.get(newFrame(graphics, w, h, depth, kPlacePlainMemory));
        fill(graphics, f, 0, 0, w, h, background);
        return f;
    }

    void draw(Frame& f, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              std::uint32_t colour, std::uint32_t edge, std::string_view text) {
        // The braces fill the drawing parameters by position: origin, character cell, body colour,
        // edge. The text is passed on as it is, so anything beyond ASCII has to go through sjis()
        // first.
        drawText(graphics, f, {x, y, w, h, colour, edge}, text);
    }

    // The colour at (x, y); the index itself in 8-bit frames.
    static std::uint32_t at(const Frame& f, std::int32_t x, std::int32_t y) {
        return f.bitsPerPixel == 8 ? *f.pixelAddress(x, y) : getPixel(f, x, y);
    }

    // Pixels come row by row from the top left, so two results are comparable only for frames of
    // the same size.
    static std::vector<std::uint32_t> pixels(const Frame& f) {
        std::vector<std::uint32_t> out;
        for (std::int32_t y = 0; y < f.height; ++y) {
            for (std::int32_t x = 0; x < f.width; ++x)
                out.push_back(at(f, x, y));
        }
        return out;
    }

    // The points whose colour differs from `background`.
    static std::set<Point> changed(const Frame& f, std::uint32_t background) {
        // Ink that happens to have the background's colour goes unnoticed here, so tests pick
        // colours well apart. `background` has to be the value at() reads back, which in 8- and
        // 16-bit frames can differ from the colour the frame was filled with.
        std::set<Point> out;
        for (std::int32_t y = 0; y < f.height; ++y) {
            for (std::int32_t x = 0; x < f.width; ++x) {
                if (at(f, x, y) != background) out.insert({x, y});
            }
        }
        return out;
    }

    // An exact match, so it can tell body from edge only where both are drawn opaque; blended
    // pixels match neither colour.
    static std::set<Point> withColour(const Frame& f, std::uint32_t colour) {
        std::set<Point> out;
        for (std::int32_t y = 0; y < f.height; ++y) {
            for (std::int32_t x = 0; x < f.width; ++x) {
                if (at(f, x, y) == colour) out.insert({x, y});
            }
        }
        return out;
    }

    // Members go away in reverse order: the font services are destroyed before `graphics`, and
    // `ipa` before the `warnings` stream it was given.
    Graphics graphics;
    testing::FakeFonts fake;
    std::ostringstream warnings;
    std::unique_ptr<platform::FontService> ipa;
};

// --- Geometry with the IPA faces ---

// Drawing a text equals drawing its pieces one by one at their cells.
TEST_F(TextDrawing, AdvancesAndLineBreaks) {
    useIpaFonts();
    // dx and dy are offsets in pixels from the origin of the whole text.
    struct Piece {
        const char* text;
        std::int32_t dx, dy;
    };
    // w and h are the character cell. A single-byte character advances by w / 2 and a double-byte
    // one by w, so "aあb" with w = 24 starts its characters at 0, 12 and 36. A line break returns
    // to the left and goes down by h.
    struct Case {
        const char* text;
        std::int32_t w, h;
        std::vector<Piece> pieces;
    };
    // A line break in the text is the two characters backslash and n, hence the doubled
    // backslashes. Literals such as "\x80" "AB" are split because a hex escape would otherwise
    // swallow the A and B that follow as further digits.
    const Case cases[] = {
        {"12", 16, 16, {{"1", 0, 0}, {"2", 8, 0}}},
        {"12", 17, 16, {{"1", 0, 0}, {"2", 8, 0}}},  // W / 2 rounds down
        {"あい", 16, 16, {{"あ", 0, 0}, {"い", 16, 0}}},
        {"あい", 17, 16, {{"あ", 0, 0}, {"い", 17, 0}}},
        {"aあb", 24, 24, {{"a", 0, 0}, {"あ", 12, 0}, {"b", 36, 0}}},
        {"A\\nB", 16, 20, {{"A", 0, 0}, {"B", 0, 20}}},
        {"Aい\\n\\nB", 16, 20, {{"Aい", 0, 0}, {"B", 0, 40}}},  // an empty line
        {"AB\\n", 16, 20, {{"AB", 0, 0}}},                      // nothing more at the end
        {"ソn", 16, 16, {{"ソ", 0, 0}, {"n", 16, 0}}},          // 0x835C is no backslash
        {"\\x", 16, 16, {{"\\", 0, 0}, {"x", 8, 0}}},
        {"\x85\x40"
         "A",
         16,
         16,
         {{"A", 16, 0}}},  // a pair that does not decode draws nothing
        {"\x80"
         "AB",
         16,
         16,
         {{"B", 16, 0}}},  // 0x80 leads a pair
        {"\xF0"
         "A",
         16,
         16,
         {{"A", 8, 0}}},                   // 0xF0 is a single byte
        {"A\x82", 16, 16, {{"A", 0, 0}}},  // a lead byte at the very end
    };
    for (const Case& c : cases) {
        // One edge value gives the one-bit body with an opaque black edge, the other the
        // anti-aliased mode, so the advances are checked on both ways of drawing.
        for (std::uint32_t edge : {0x000000u, kEdge65Levels}) {
            std::string text = sjis(c.text);  // raw bytes that are no UTF-8 stay as they are
            Frame& whole = frame(96, 64, 32, 0x204060);
            draw(whole, 4, 2, c.w, c.h, 0xFFFFFF, edge, text);
            Frame& pieces = frame(96, 64, 32, 0x204060);
            // The pieces go down in text order, because the edge of a later character may cover
            // pixels of an earlier one.
            for (const Piece& p : c.pieces) {
                draw(pieces, 4 + p.dx, 2 + p.dy, c.w, c.h, 0xFFFFFF, edge, sjis(p.text));
            }
            EXPECT_EQ(pixels(whole), pixels(pieces)) << c.text << " edge " << edge;
            // Two blank frames would compare equal too; this makes sure that something was drawn.
            EXPECT_NE(changed(whole, 0x204060).size(), 0u) << c.text;
        }
    }
}

TEST_F(TextDrawing, InkStaysInsideEachCharactersCell) {
    useIpaFonts();
    for (const char* name : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        graphics.textFont = sjis(name);
        for (std::int32_t size : {16, 24, 17}) {
            for (const char* c : {"1", "g", "W", "あ", "漢", "ー", "」", "ｸ"}) {
                std::string text = sjis(c);
                // The Shift-JIS length decides the width: two bytes take a full cell, one byte
                // half of it, the half-width katakana included. For size 17 the half cell is 8
                // pixels.
                std::int32_t advance = text.size() == 2 ? size : size / 2;
                // The green edge value means no edge. A visible edge may reach one pixel beyond
                // the body and so out of the cell, which would break the check below.
                for (std::uint32_t edge : {0x00FF00u, kEdge65Levels, kEdge5Levels}) {
                    // The cell sits at (20, 20) with room on every side, so ink that strays would
                    // show up instead of being clipped away.
                    Frame& f = frame(80, 80, 32, 0);
                    draw(f, 20, 20, size, size, 0xFFFFFF, edge, text);
                    std::set<Point> ink = changed(f, 0);
                    EXPECT_FALSE(ink.empty()) << c;
                    for (auto [x, y] : ink) {
                        EXPECT_TRUE(x >= 20 && x < 20 + advance && y >= 20 && y < 20 + size)
                            << name << " " << c << " " << size << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// The edge covers exactly the 4-neighbours of the body's pixels; the body
// is drawn over it.
// (Glyphs up to 62 pixels wide take the opaque edge's fast path, wider ones
// and edges with alpha the per-pixel rule.)
TEST_F(TextDrawing, EdgeIsTheFourNeighboursOfTheBody) {
    useIpaFonts();
    constexpr std::uint32_t kBack = 0x203040, kBody = 0xFFFFFF, kEdge = 0x800000;
    // Cells of 24 keep every glyph within the 62 pixels; cells of 80 leave room for full-width
    // glyphs beyond them.
    for (std::int32_t size : {24, 80}) {
        for (const char* text : {"縁取り", "Edge", "○"}) {
            // Three full-width characters fit, with a margin of 4 pixels all round so that no edge
            // pixel is cut off.
            Frame& plain = frame(3 * size + 8, size + 8, 32, kBack);
            draw(plain, 4, 4, size, size, kBody, 0x00FF00, sjis(text));  // no edge
            std::set<Point> body = withColour(plain, kBody);
            ASSERT_FALSE(body.empty());
            std::set<Point> around;
            for (auto [x, y] : body) {
                for (Point n : {Point{x, y - 1}, Point{x, y + 1}, Point{x - 1, y}, Point{x + 1, y}})
                    around.insert(n);
            }
            // Comparing the text as a whole works only while no character's edge touches the body
            // of the one before it, since a later edge is drawn over an earlier body. Keep that in
            // mind when choosing other texts.
            std::set<Point> edgeOnly;
            for (Point p : around) {
                if (!body.count(p)) edgeOnly.insert(p);
            }
            // The dirty marks of a base frame cover every pixel changed.
            std::int32_t lowX = 1 << 30, lowY = 1 << 30, highX = -1, highY = -1;
            // The callback collects the bounding box of all marks. It refers to variables of this
            // loop pass, so the base frame is reset to -1 further down before they go out of
            // scope.
            graphics.markScreenDirty = [&](std::int32_t x, std::int32_t y) {
                lowX = std::min(lowX, x), highX = std::max(highX, x);
                lowY = std::min(lowY, y), highY = std::max(highY, y);
            };
            Frame& edged = frame(3 * size + 8, size + 8, 32, kBack);
            // Frames are numbered from the lowest free slot and none is released here, so the
            // newest one sits just below lowestFree(). The assertion after this confirms it.
            graphics.baseFrame = graphics.frames.lowestFree() - 1;
            ASSERT_EQ(graphics.frames.get(graphics.baseFrame), &edged);
            draw(edged, 4, 4, size, size, kBody, kEdge, sjis(text));
            EXPECT_EQ(withColour(edged, kBody), body) << text << " " << size;
            EXPECT_EQ(withColour(edged, kEdge), edgeOnly) << text << " " << size;
            // With the two sets already matched, equal counts show that no pixel took any third
            // colour.
            EXPECT_EQ(changed(edged, kBack).size(), body.size() + edgeOnly.size()) << text;
            for (auto [x, y] : around) {
                EXPECT_TRUE(x >= lowX && x <= highX && y >= lowY && y <= highY) << x << "," << y;
            }
            graphics.baseFrame = -1;
            // A green body: the edge alone, over the body's place too.
            Frame& outline = frame(3 * size + 8, size + 8, 32, kBack);
            // With the body left out, the edge also stays visible on body pixels that have a body
            // neighbour, so the full set `around` is expected and not just `edgeOnly`.
            draw(outline, 4, 4, size, size, 0x00FF00, kEdge, sjis(text));
            EXPECT_EQ(withColour(outline, kEdge), around) << text << " " << size;
            EXPECT_EQ(changed(outline, kBack), around) << text << " " << size;
        }
    }
}

TEST_F(TextDrawing, SixtyFiveLevelsBlendWithOneWeightPerPixel) {
    useIpaFonts();
    constexpr std::uint32_t kColour = 0xF0C060, kBack = 0x102030;
    for (std::int32_t depth : {24, 32}) {
        Frame& f = frame(120, 40, depth, kBack);
        draw(f, 2, 2, 24, 24, kColour, kEdge65Levels, sjis("階調の字"));
        std::set<std::uint32_t> weights;
        for (auto [x, y] : changed(f, kBack)) {
            std::uint32_t got = getPixel(f, x, y);
            // The search takes the first weight that reproduces all three channels at once. 66
            // belongs to the lowest coverage, 3 x 1 + 63, and 255 to the highest, 3 x 64 + 63. A
            // pixel mixed with different weights per channel, or with one outside this range, ends
            // at 256 and fails.
            std::uint32_t w = 66;
            while (w <= 255 && weighted(kColour, kBack, w) != got)
                ++w;
            ASSERT_LE(w, 255u) << std::hex << got << " at " << std::dec << x << "," << y;
            weights.insert(w);
        }
        EXPECT_TRUE(weights.count(255)) << "full coverage";
        // One-bit glyphs would give a single weight; many different ones show that real coverage
        // values arrive.
        EXPECT_GT(weights.size(), 10u) << "anti-aliased edges";
    }
}

TEST_F(TextDrawing, FiveLevelsUseFourShadesOfTheColour) {
    useIpaFonts();
    constexpr std::uint32_t kColour = 0xF0C060, kBack = 0x102030;
    std::set<std::uint32_t> shades;
    // The factor (128 + 32 g) / 256 reaches 1 at g = 4, so the last shade is the colour itself.
    // For the red channel 240 the four shades are 150, 180, 210 and 240. The background takes no
    // part.
    for (std::uint32_t g = 1; g <= 4; ++g) {
        std::uint32_t shade = 0;
        for (int s = 0; s < 24; s += 8)
            shade |= ((kColour >> s) & 0xFF) * (128 + 32 * g) / 256 << s;
        shades.insert(shade);
    }
    Frame& f = frame(120, 40, 32, kBack);
    draw(f, 2, 2, 24, 24, kColour, kEdge5Levels, sjis("階調の字"));
    std::set<std::uint32_t> seen;
    for (auto [x, y] : changed(f, kBack))
        seen.insert(getPixel(f, x, y));
    // std::includes needs sorted ranges, which std::set provides. Any pixel mixed with the
    // background would fall outside the four shades and fail here.
    EXPECT_TRUE(std::includes(shades.begin(), shades.end(), seen.begin(), seen.end()));
    EXPECT_TRUE(seen.count(kColour));
    // Two shades could still pass for a glyph with hardly any smoothing; at least three of the
    // four have to occur.
    EXPECT_GE(seen.size(), 3u);
}

// Every depth draws the same pixels; 8 and 16 bits store the colour their way.
TEST_F(TextDrawing, EveryDepthInksTheSamePixels) {
    useIpaFonts();
    constexpr std::uint32_t kBack = 0x404040;
    for (std::uint32_t edge : {0x00FF00u, 0x000000u, kEdge65Levels, kEdge5Levels}) {
        std::set<Point> reference;
        // 32 bits has to come first, because its ink becomes the reference for the other depths.
        for (std::int32_t depth : {32, 24, 16, 8}) {
            Frame& f = frame(100, 30, depth, kBack);
            draw(f, 1, 1, 24, 24, 0x00C8C8C8, edge, sjis("深さ"));
            // The background is read back from the frame, since 8 and 16 bits store 0x404040 in
            // their own form. The corner (0, 0) is certain to be untouched: the cell starts at (1,
            // 1), and even the edge reaches only the four direct neighbours, not the diagonal one.
            std::set<Point> ink = changed(f, at(f, 0, 0));
            if (depth == 32) {
                reference = ink;
                ASSERT_FALSE(reference.empty());
            } else {
                EXPECT_EQ(ink, reference) << depth << " bits, edge " << edge;
            }
        }
    }
    // The one-bit body: 8 bits store the low byte, 16 bits the converted colour.
    Frame& eight = frame(40, 30, 8, 0);
    // On a background of 0 and with no edge, every changed pixel belongs to the body, so the
    // stored value can be checked without sorting out edge pixels.
    draw(eight, 1, 1, 24, 24, 0x123456, 0x00FF00, sjis("字"));
    for (auto [x, y] : changed(eight, 0))
        EXPECT_EQ(*eight.pixelAddress(x, y), 0x56);
    Frame& sixteen = frame(40, 30, 16, 0);
    draw(sixteen, 1, 1, 24, 24, 0x123456, 0x00FF00, sjis("字"));
    for (auto [x, y] : changed(sixteen, 0)) {
        EXPECT_EQ(*reinterpret_cast<const std::uint16_t*>(sixteen.pixelAddress(x, y)),
                  sixteen.colourToPixel(0x123456));
    }
}

// A frame that cuts the text off shows what a larger one shows there.
TEST_F(TextDrawing, TextRunningOffTheFrameIsClipped) {
    useIpaFonts();
    // The origins push the text over the top left corner, the bottom right corner, the left side
    // and the top.
    const Point places[] = {{-13, -9}, {20, 14}, {-30, 10}, {5, -20}};
    for (std::uint32_t edge : {0x0000C0u, kEdge65Levels, kEdge5Levels}) {
        for (std::int32_t depth : {8, 32}) {
            for (auto [x, y] : places) {
                Frame& small = frame(40, 30, depth, 7);
                draw(small, x, y, 24, 24, 0xE0E0E0, edge, sjis("はみ出す\\nAB"));
                // The larger frame holds the same text moved by (40, 40), so the compared window
                // runs from (40, 40) to (79, 69). Its own borders may cut the text as well, but
                // only outside that window.
                Frame& large = frame(120, 110, depth, 7);
                draw(large, x + 40, y + 40, 24, 24, 0xE0E0E0, edge, sjis("はみ出す\\nAB"));
                for (std::int32_t py = 0; py < 30; ++py) {
                    for (std::int32_t px = 0; px < 40; ++px) {
                        ASSERT_EQ(at(small, px, py), at(large, px + 40, py + 40))
                            << px << "," << py << " text at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// --- Exact rules with glyphs of the double ---

TEST_F(TextDrawing, GlyphPlacedAtOriginBelowTheAscent) {
    fake.ascent = 12;
    // As used here, a box is given by width, height, the offset of its left column from the pen
    // and the height of its top row above the baseline. 'A' at (10, 20) thus covers columns 11 to
    // 13 and rows 22 to 26.
    fake.glyphs[U'A'] = testing::FakeGlyph::box(3, 5, 1, 10);
    fake.glyphs[U'あ'] = testing::FakeGlyph::box(6, 2, -1, -1);
    Frame& f = frame(64, 48, 32, 0);
    draw(f, 10, 20, 16, 16, 0xFFFFFF, 0x00FF00, sjis("Aあ"));
    std::set<Point> expected;
    for (std::int32_t y = 22; y < 27; ++y)  // 20 + 12 - 10
        for (std::int32_t x = 11; x < 14; ++x)
            expected.insert({x, y});
    for (std::int32_t y = 33; y < 35; ++y)      // 20 + 12 + 1
        for (std::int32_t x = 17; x < 23; ++x)  // 10 + 8 - 1
            expected.insert({x, y});
    EXPECT_EQ(changed(f, 0), expected);
    ASSERT_FALSE(fake.requests.empty());
    // The request carries the face name in UTF-8 although textFont is Shift-JIS, and an average
    // width of half the cell, 16 / 2 = 8.
    EXPECT_EQ(fake.requests.back().face, "ＭＳ 明朝");
    EXPECT_EQ(fake.requests.back().height, 16);
    EXPECT_EQ(fake.requests.back().averageWidth, 8);
}

// Each glyph's edge goes down before its own body, after the glyphs before it.
TEST_F(TextDrawing, EachGlyphsEdgeComesBeforeItsBody) {
    fake.ascent = 4;
    fake.glyphs[U'A'] = testing::FakeGlyph::box(4, 1, 0, 4);
    Frame& f = frame(12, 3, 32, 0);
    // The glyph is 4 pixels wide but advances by only 2, so the bodies overlap: columns 1 to 4,
    // then 3 to 6. The second edge turns column 2 of the first body into edge colour. Drawing all
    // edges before all bodies would leave that pixel white.
    draw(f, 1, 1, 4, 4, 0xFFFFFF, 0x0000AA, "AA");  // the second glyph 2 pixels on
    const std::uint32_t B = 0xFFFFFF, E = 0xAA, o = 0;
    const std::uint32_t expected[3][12] = {
        {o, E, E, E, E, E, E, o, o, o, o, o},
        {E, B, E, B, B, B, B, E, o, o, o, o},
        {o, E, E, E, E, E, E, o, o, o, o, o},
    };
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(getPixel(f, x, y), expected[y][x]) << x << "," << y;
}

// A glyph just outside the frame still edges the pixels next to it.
TEST_F(TextDrawing, EdgeOfAGlyphJustOutsideTheFrame) {
    fake.ascent = 2;
    fake.glyphs[U'A'] = testing::FakeGlyph::box(2, 2, 0, 2);
    struct Case {
        Point at;
        std::set<Point> edged;
    };
    // With the glyph at (-2, 2) its body fills columns -2 and -1, all invisible, yet its
    // right-hand edge falls on column 0. Clipping must therefore not drop a glyph merely because
    // its own box misses the frame.
    const Case cases[] = {
        {{-2, 2}, {{0, 2}, {0, 3}}},
        {{6, 2}, {{5, 2}, {5, 3}}},
        {{2, -2}, {{2, 0}, {3, 0}}},
        {{2, 6}, {{2, 5}, {3, 5}}},
    };
    for (const Case& c : cases) {
        Frame& f = frame(6, 6, 32, 0);
        draw(f, c.at.first, c.at.second, 4, 4, 0xFFFFFF, 0x0000AA, "A");
        EXPECT_EQ(changed(f, 0), c.edged) << c.at.first << "," << c.at.second;
        EXPECT_EQ(withColour(f, 0xAA), c.edged);
    }
}

// The 64-bit masks of the opaque edge hold glyphs up to 62 pixels wide.
TEST_F(TextDrawing, OpaqueEdgeOfWideGlyphs) {
    fake.ascent = 1;
    // A body of 62 pixels plus one edge pixel on each side fills 64 bits exactly. The widths lie
    // on both sides of that limit and have to give the same picture.
    for (std::int32_t w : {61, 62, 63, 64, 70}) {
        fake.glyphs[U'A'] = testing::FakeGlyph::box(w, 1, 0, 1);
        // A change of face empties the glyph cache. Without it the 'A' of the previous width would
        // be found again, as the cache key holds the requested size and not the glyph's own width.
        graphics.text.glyphs.useFace("");
        Frame& f = frame(w + 4, 3, 32, 0);
        draw(f, 2, 1, 8, 8, 0xFFFFFF, 0x0000AA, "A");
        // The ring leaves out the four diagonal corners, as the edge covers direct neighbours
        // only.
        std::set<Point> ring;
        for (std::int32_t x = 2; x < 2 + w; ++x)
            ring.insert({x, 0}), ring.insert({x, 2});
        ring.insert({1, 1}), ring.insert({2 + w, 1});
        EXPECT_EQ(withColour(f, 0xAA), ring) << w;
        EXPECT_EQ(withColour(f, 0xFFFFFF).size(), static_cast<std::size_t>(w)) << w;
    }
}

// Pixels drawn outside the character's cell widen the dirty rectangle as
// putPixel widens it, on the fast paths too; the direct 65-level blend of
// 16-, 24- and 32-bit frames marks the cell only.
TEST_F(TextDrawing, PixelsOutsideTheCellAreMarkedAsPutPixelMarksThem) {
    fake.ascent = 12;
    // Drawn at (20, 25), 'A' covers columns 16 to 18 and rows 25 + 12 - 30 = 7 to 8. 'B' starts 8
    // pixels further on and covers columns 38 to 40 and rows 45 to 46. Together they pass the
    // cells on all four sides.
    fake.glyphs[U'A'] = testing::FakeGlyph::box(3, 2, -4, 30, 48);  // left of and above its cell
    fake.glyphs[U'B'] = testing::FakeGlyph::box(3, 2, 10, -8, 48);  // right of and below its cell
    struct Case {
        std::uint32_t colour, edge;
        std::int32_t depth;
        bool marked;
    };
    // The top byte of a colour selects the way of drawing: with alpha, even the 65-level mode of a
    // 32-bit frame goes through putPixel and marks what it draws. Only the last case takes the
    // direct blend.
    const Case cases[] = {
        {0xFFFFFF, 0x0000AA, 32, true},     {0xFFFFFF, 0x800000AA, 32, true},
        {0x80FFFFFF, 0x00FF00, 32, true},   {0xFFFFFF, kEdge5Levels, 32, true},
        {0xFFFFFF, kEdge5Levels, 16, true}, {0x80FFFFFF, kEdge5Levels, 32, true},
        {0xFFFFFF, kEdge65Levels, 8, true}, {0x80FFFFFF, kEdge65Levels, 32, true},
        {0xFFFFFF, 0x0000AA, 8, true},      {0xFFFFFF, kEdge65Levels, 32, false},
    };
    for (const Case& c : cases) {
        std::int32_t lowX = 1 << 30, lowY = 1 << 30, highX = -1, highY = -1;
        graphics.markScreenDirty = [&](std::int32_t x, std::int32_t y) {
            lowX = std::min(lowX, x), highX = std::max(highX, x);
            lowY = std::min(lowY, y), highY = std::max(highY, y);
        };
        Frame& f = frame(80, 80, c.depth, 0);
        // The frame becomes the base only after frame() has filled it, so the bounds come from the
        // drawing of the text alone.
        graphics.baseFrame = graphics.frames.lowestFree() - 1;
        ASSERT_EQ(graphics.frames.get(graphics.baseFrame), &f);
        draw(f, 20, 25, 16, 16, c.colour, c.edge, "AB");  // cells from (20, 25) to (36, 41)
        std::set<Point> ink = changed(f, 0);
        ASSERT_FALSE(ink.empty());
        std::int32_t inkLeft = 1 << 30, inkTop = 1 << 30, inkRight = -1, inkBottom = -1;
        for (auto [x, y] : ink) {
            inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
        }
        std::vector<std::int32_t> bounds = {lowX, lowY, highX, highY};
        // The cells' marks run from the first top left corner to one past the last bottom right
        // corner. Where pixels are marked as well, the ink reaches beyond the cells on each side
        // and alone sets the bounds.
        std::vector<std::int32_t> expected = {20, 25, 36, 41};
        if (c.marked) expected = {inkLeft, inkTop, inkRight, inkBottom};
        EXPECT_EQ(bounds, expected)
            << std::hex << c.colour << " " << c.edge << " " << std::dec << c.depth;
        graphics.baseFrame = -1;
    }
}

// One glyph pixel per coverage 1..64 of the 65 levels.
testing::FakeGlyph everyLevel() {
    // Pixel x carries coverage x, so tests can take the coverage straight from the column. Column
    // 0 has coverage 0 and must stay as it was.
    testing::FakeGlyph g = testing::FakeGlyph::box(65, 1, 0, 1);
    for (std::uint8_t i = 0; i < 65; ++i)
        g.levels[i] = i;
    return g;
}

TEST_F(TextDrawing, SixtyFiveLevelWeightsAndTheAlphaPath) {
    fake.ascent = 1;
    fake.glyphs[U'A'] = everyLevel();
    constexpr std::uint32_t kBack = 0x5A3C1E;
    for (std::int32_t depth : {8, 16, 24, 32}) {
        for (std::uint32_t colour : {0x00E08040u, 0x80E08040u, 0xFF102030u, 0x01FFFFFFu}) {
            // 8-bit frames are filled with an index, the others with a colour.
            Frame& f = frame(65, 1, depth, depth == 8 ? 3 : kBack | 0xFF000000);
            Frame& reference = frame(65, 1, depth, depth == 8 ? 3 : kBack | 0xFF000000);
            draw(f, 0, 0, 16, 16, colour, kEdge65Levels, "A");
            std::uint32_t alpha = colour >> 24;
            for (std::uint32_t g = 1; g <= 64; ++g) {
                auto x = static_cast<std::int32_t>(g);
                // Coverage 1 gives 66 and coverage 64 gives 255.
                std::uint32_t w = 3 * g + 63;
                // The direct blend applies only to colours without alpha in frames above 8 bits.
                // Everything else is expected to match putPixel, called here with the weight as
                // its alpha.
                if (alpha == 0 && depth != 8) {
                    // The background is read from the untouched reference because 16 bits have
                    // already rounded it. The result is then rounded once more, after the blend,
                    // by the trip through colourToPixel and back.
                    std::uint32_t back = getPixel(reference, x, 0) & 0xFFFFFF;
                    std::uint32_t want = weighted(colour, back, w);
                    if (depth == 16) want = f.pixelToColour(f.colourToPixel(want));
                    EXPECT_EQ(getPixel(f, x, 0), want) << depth << " g " << g;
                } else {
                    std::uint32_t a = alpha == 0 ? w : w * alpha / 255;
                    // A zero top byte stands for a colour without alpha, so a weight that rounds
                    // down to 0 has to be skipped instead of passed on. For colour 0x01FFFFFF that
                    // happens at every coverage below 64: 252 x 1 / 255 = 0, and only 255 gives 1.
                    if (a != 0) putPixel(graphics, reference, x, 0, (colour & 0xFFFFFF) | a << 24);
                    EXPECT_EQ(at(f, x, 0), at(reference, x, 0))
                        << depth << " colour " << std::hex << colour << std::dec << " g " << g;
                }
            }
            EXPECT_EQ(at(f, 0, 0), at(reference, 0, 0)) << "coverage 0 draws nothing";
        }
    }
    // The weights' ends: coverage 1 mixes 66/256 of the colour, 64 255/256.
    Frame& ends = frame(65, 1, 32, 0);
    draw(ends, 0, 0, 16, 16, 0x00FFFFFF, kEdge65Levels, "A");
    EXPECT_EQ(getPixel(ends, 1, 0), 0x414141u);
    EXPECT_EQ(getPixel(ends, 64, 0), 0xFEFEFEu);
}

TEST_F(TextDrawing, FiveLevelShadesAndTheAlphaPath) {
    fake.ascent = 1;
    testing::FakeGlyph g = testing::FakeGlyph::box(5, 1, 0, 1);
    // The double is given coverage on the 0..64 scale; the 5-level value is a sixteenth of it.
    g.levels = {0, 16, 32, 48, 64};  // 5-level coverage 0..4
    fake.glyphs[U'A'] = g;
    Frame& f = frame(5, 1, 32, 0x111111);
    draw(f, 0, 0, 16, 16, 0x80FF40, kEdge5Levels, "A");
    // Each channel x (128 + 32 g) / 256: 160, 192, 224 and 256.
    const std::uint32_t shades[] = {0x111111, 0x509F28, 0x60BF30, 0x70DF38, 0x80FF40};
    for (std::int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(getPixel(f, x, 0), shades[x]) << x;
    // Another colour: the shades are made again.
    draw(f, 0, 0, 16, 16, 0x000100, kEdge5Levels, "A");
    // A channel of 1 survives only at full coverage; at level 1 it becomes 1 x 160 / 256 = 0.
    // Pixel 1 turning black also shows that a shade replaces what was there instead of mixing with
    // it.
    EXPECT_EQ(getPixel(f, 4, 0), 0x000100u);
    EXPECT_EQ(getPixel(f, 1, 0), 0x000000u);
    // With alpha: a = (3 g + 63) A / 255 through putPixel.
    Frame& blended = frame(5, 1, 32, 0x111111);
    Frame& reference = frame(5, 1, 32, 0x111111);
    // With alpha the full colour is blended, not its shade, and the level number 1..4 enters the
    // weight formula directly. For A = 192 the resulting alphas are 49, 51, 54 and 56.
    draw(blended, 0, 0, 16, 16, 0xC080FF40, kEdge5Levels, "A");
    for (std::uint32_t level = 1; level <= 4; ++level) {
        std::uint32_t a = (3 * level + 63) * 0xC0 / 255;
        putPixel(graphics, reference, static_cast<std::int32_t>(level), 0, 0x80FF40 | a << 24);
    }
    EXPECT_EQ(pixels(blended), pixels(reference));
}

TEST_F(TextDrawing, OneBitBodyAndEdgeColours) {
    fake.ascent = 2;
    // The origin (1, 1) plus the offset 1 gives column 2, and 1 + 2 - 1 gives row 2.
    fake.glyphs[U'A'] = testing::FakeGlyph::box(2, 2, 1, 1);  // pixels (2..3, 2..3)
    struct Case {
        std::uint32_t colour, edge;
    };
    const Case cases[] = {
        {0x00ABCDEF, 0x00123456}, {0x80ABCDEF, 0x00123456},
        {0x00ABCDEF, 0x800000FF}, {0x0000FF00, 0x00123456},  // green body: the edge alone
        {0x00ABCDEF, 0x0000FF00},                            // green edge: none
        {0xFF00FF00, 0x8000FF00},  // green in the low 24 bits counts, whatever the alpha
    };
    for (std::int32_t depth : {8, 16, 32}) {
        for (const Case& c : cases) {
            Frame& f = frame(6, 6, depth, 0x404040);
            Frame& reference = frame(6, 6, depth, 0x404040);
            draw(f, 1, 1, 8, 8, c.colour, c.edge, "A");
            const Point body[] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
            if ((c.edge & 0xFFFFFF) != 0x00FF00) {
                // The reference puts the edge on all neighbours, those inside the body included,
                // before the body. This matters for a body with alpha, which blends over the edge
                // colour and not over the background.
                for (auto [x, y] : body) {
                    putPixel(graphics, reference, x, y - 1, c.edge);
                    putPixel(graphics, reference, x, y + 1, c.edge);
                    putPixel(graphics, reference, x - 1, y, c.edge);
                    putPixel(graphics, reference, x + 1, y, c.edge);
                }
            }
            if ((c.colour & 0xFFFFFF) != 0x00FF00) {
                for (auto [x, y] : body) {
                    // A body without alpha is stored raw, while one with alpha is blended by
                    // putPixel.
                    if (c.colour >> 24) {
                        putPixel(graphics, reference, x, y, c.colour);
                    } else {
                        putPixelRaw(reference, x, y, c.colour);
                    }
                }
            }
            EXPECT_EQ(pixels(f), pixels(reference))
                << depth << " bits, colour " << std::hex << c.colour << " edge " << c.edge;
        }
    }
}

TEST_F(TextDrawing, FallsBackToOneBitWithoutEdgeForTheRest) {
    fake.ascent = 2;
    fake.glyphs[U'A'] = testing::FakeGlyph::box(2, 2, 0, 2, 40);  // 65 levels: weight 183
    fake.glyphs[U'B'] = testing::FakeGlyph::box(2, 2, 0, 2, 40);
    fake.glyphs[U'B'].antiAliased = false;
    const std::uint32_t kBack = 0, kColour = 0x00FFFFFF;
    const std::uint32_t blended = weighted(kColour, kBack, 183);
    for (std::uint32_t mode : {kEdge65Levels, kEdge5Levels}) {
        // "C" has no glyph at all: skipped, the mode stays.
        Frame& f = frame(20, 4, 32, kBack);
        // 'B' exists only as a one-bit glyph. From there on everything is drawn in one bit, even
        // the last 'A', which had an anti-aliased form earlier in the same text.
        draw(f, 0, 1, 4, 4, kColour, mode, "ACABA");  // cells 2 pixels wide
        // 40 / 16 rounds down to level 2, whose factor is 192 / 256: 255 x 192 / 256 = 191, or
        // 0xBF.
        const std::uint32_t aa = mode == kEdge65Levels ? blended : 0x00BFBFBF;  // shade 40 / 16
        const std::uint32_t c = kColour;
        const std::uint32_t expected[] = {aa, aa, 0, 0, aa, aa, c, c, c, c};
        for (std::int32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(getPixel(f, x, 1), expected[x]) << x;
            EXPECT_EQ(getPixel(f, x, 2), expected[x]) << x;
        }
        // Nothing else: no edge after the fallback either.
        EXPECT_EQ(changed(f, kBack).size(), 16u);
    }
}

TEST_F(TextDrawing, GlyphsUpTo4096BytesUseTheOneGlyphBuffer) {
    fake.glyphs[U'A'] = testing::FakeGlyph::box(2, 2, 0, 2);
    struct Case {
        std::int32_t w, h;
        std::uint32_t edge;
        std::size_t ownSize;  // 0: the shared buffer
    };
    // The size is estimated from the requested cell, not from the glyph: 2 x w x h for the
    // anti-aliased modes, and for one bit the height rounded up to units of 32, times w x 8. An
    // estimate of exactly 4096 still uses the shared buffer; a larger one gets a buffer of just
    // that size.
    const Case cases[] = {
        {16, 16, kEdge65Levels, 0},     // 2 x 16 x 16 = 512
        {32, 64, kEdge5Levels, 0},      // 4096
        {64, 64, kEdge65Levels, 8192},  // 2 x 64 x 64
        {65, 64, 0x000000, 0},          // (64 + 31) / 32 x 65 x 8 = 1040
        {96, 200, 0x000000, 5376},      // 7 x 96 x 8
        {-100, 200, kEdge65Levels, 0},  // negative estimates too
    };
    for (const Case& c : cases) {
        fake.buffers.clear();
        graphics.text.glyphs.useFace("another face");  // nothing cached
        Frame& f = frame(4, 4, 32, 0);
        draw(f, 0, 0, c.w, c.h, 0xFFFFFF, c.edge, "A");
        ASSERT_EQ(fake.buffers.size(), 1u) << c.w << "x" << c.h;
        // Only the address and the size are compared. A buffer made for one glyph may be gone by
        // now, so its contents must not be read.
        std::span<std::uint8_t> buffer = fake.buffers[0];
        if (c.ownSize == 0) {
            EXPECT_EQ(buffer.data(), graphics.text.glyphBuffer.data()) << c.w << "x" << c.h;
            EXPECT_EQ(buffer.size(), kGlyphBufferBytes);
        } else {
            EXPECT_NE(buffer.data(), graphics.text.glyphBuffer.data()) << c.w << "x" << c.h;
            EXPECT_EQ(buffer.size(), c.ownSize) << c.w << "x" << c.h;
        }
    }
}

TEST_F(TextDrawing, GlyphCacheKeepsGlyphsPerFaceSizeAndMode) {
    fake.glyphs[U'A'] = testing::FakeGlyph::box(2, 2, 0, 2);
    fake.glyphs[U'B'] = testing::FakeGlyph::box(2, 2, 0, 2);
    Frame& f = frame(40, 20, 32, 0);
    // Counts the glyphs the double was asked to rasterise during one drawing, the ones it does not
    // have included. Characters found in the cache add nothing.
    auto rasterisedBy = [&](std::int32_t h, std::uint32_t edge, std::string_view text) {
        int before = fake.rasterised;
        draw(f, 0, 0, 16, h, 0xFFFFFF, edge, text);
        return fake.rasterised - before;
    };
    EXPECT_EQ(rasterisedBy(16, kEdge65Levels, "ABA"), 2);
    EXPECT_EQ(rasterisedBy(16, kEdge65Levels, "BA"), 0);
    EXPECT_EQ(rasterisedBy(17, kEdge65Levels, "A"), 1);  // another size
    EXPECT_EQ(rasterisedBy(16, kEdge5Levels, "A"), 1);   // another mode
    EXPECT_EQ(rasterisedBy(16, 0, "AC"), 2);             // a missing glyph is kept missing too
    EXPECT_EQ(rasterisedBy(16, 0, "AC"), 0);
    EXPECT_EQ(fake.requests.size(), 6u);        // the font itself is made for every drawing
    graphics.textFont = sjis("ＭＳ ゴシック");  // another face: everything again
    EXPECT_EQ(rasterisedBy(16, kEdge65Levels, "AB"), 2);
    // A glyph too large to keep is drawn all the same, and rasterised every time.
    fake.glyphs[U'W'] = testing::FakeGlyph::box(1024, 1025, 0, fake.ascent);
    for (int i = 0; i < 2; ++i) {
        Frame& big = frame(4, 4, 32, 0);
        int before = fake.rasterised;
        draw(big, 0, 0, 1024, 1024, 0xFFFFFF, kEdge65Levels, "W");
        EXPECT_EQ(fake.rasterised - before, 1);
        // The glyph covers the whole 4 x 4 frame, so 16 pixels show although the glyph itself
        // could not be kept.
        EXPECT_EQ(withColour(big, 0xFEFEFE).size(), 16u);  // coverage 64: weight 255
    }
}

TEST(GlyphCache, StaysWithinItsBound) {
    GlyphCache cache;
    cache.useFace("face");
    // 200 glyphs of 100'000 bytes offer 20 million bytes in all. After each add the total has to
    // be within the bound and the newest glyph still present, so making room must not remove what
    // was just added.
    for (std::uint16_t code = 0; code < 200; ++code) {
        CachedGlyph glyph{true, {}, std::vector<std::uint8_t>(100'000)};
        ASSERT_TRUE(cache.add({16, 8, platform::GlyphFormat::levels65, code}, std::move(glyph)));
        EXPECT_LE(cache.bytes(), kGlyphCacheBytes);
        EXPECT_TRUE(cache.find({16, 8, platform::GlyphFormat::levels65, code}));
    }
    // A cache that threw everything away at each add would pass the loop above; this requires that
    // older glyphs are kept as well.
    EXPECT_GT(cache.size(), 10u);
    // A glyph too large to keep stays with the caller.
    CachedGlyph huge{true, {}, std::vector<std::uint8_t>(kGlyphCacheBytes)};
    EXPECT_FALSE(cache.add({16, 8, platform::GlyphFormat::oneBit, 1}, std::move(huge)));
    // std::move by itself moves nothing, so a refused add has to leave the bits in place; the
    // caller still needs them to draw the glyph.
    EXPECT_EQ(huge.bits.size(), kGlyphCacheBytes);
    cache.useFace("other");
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST_F(TextDrawing, EveryCharacterMarksItsCellDrawnOrNot) {
    std::vector<Point> marked;
    graphics.markScreenDirty = [&](std::int32_t x, std::int32_t y) { marked.push_back({x, y}); };
    Frame& f = frame(100, 100, 32, 0);
    // The first frame of a test gets index 0, as the assertion checks.
    graphics.baseFrame = 0;
    ASSERT_EQ(graphics.frames.get(0), &f);
    // Both fields are set beforehand to show that drawing resets them, even when no glyph leaves a
    // pixel.
    f.pictureName = "pic";
    f.contentLost = 1;
    draw(f, 5, 7, 16, 20, 0xFFFFFF, 0, sjis("A\\nあ") + "\x82");  // no glyphs at all
    // Each character marks two points, its top left corner and one past its bottom right: 'A'
    // gives (5, 7) and (5 + 8, 7 + 20). The line break marks nothing, and the lone lead byte at
    // the end counts as a full-width cell, from (21, 27) to (37, 47).
    const std::vector<Point> cells = {{5, 7}, {13, 27}, {5, 27}, {21, 47}, {21, 27}, {37, 47}};
    EXPECT_EQ(marked, cells);
    EXPECT_TRUE(f.pictureName.empty());
    EXPECT_EQ(f.contentLost, 0);
    EXPECT_TRUE(changed(f, 0).empty());
    // Far out: the cells' corners saturate.
    marked.clear();
    // The first cell already ends at 2'000'000'000 + 1'000'000'000, beyond the 32-bit range, so
    // its corner has to stop at the maximum instead of wrapping round to a negative number.
    draw(f, 2'000'000'000, 0, 2'000'000'000, 16, 0xFFFFFF, 0, "AB");
    EXPECT_EQ(marked.back().first, std::numeric_limits<std::int32_t>::max());
}

TEST_F(TextDrawing, NothingDrawnWithoutPixelsFontOrSize) {
    fake.glyphs[U'A'] = testing::FakeGlyph::box(2, 2, 0, 2);
    Frame& empty = *graphics.frames.get(newFrame(graphics, 0, 0, 32, kPlacePlainMemory));
    // A frame without pixels still loses its picture name and its lost-content flag when text is
    // drawn into it.
    empty.pictureName = "pic";
    empty.contentLost = 1;
    draw(empty, 0, 0, 16, 16, 0xFFFFFF, 0, "A");
    EXPECT_TRUE(empty.pictureName.empty());
    EXPECT_EQ(empty.contentLost, 0);
    // Without a font service, and with sizes no glyph buffer is allowed for.
    graphics.text.fonts = nullptr;
    Frame& f = frame(8, 8, 32, 0);
    draw(f, 0, 0, 16, 16, 0xFFFFFF, 0, "A");
    // The real faces are used from here on, so blank results come from the sizes and not from a
    // missing service.
    useIpaFonts();
    draw(f, 0, 0, 0, 0, 0xFFFFFF, 0, "A");
    draw(f, 0, 0, 100'000, 100'000, 0xFFFFFF, kEdge65Levels, "A");
    // Two negative sizes multiply to a huge positive estimate: (-100'000 + 31) / 32 = -3124, times
    // -2^31 x 8, is about 5.4 x 10^13. The arithmetic has to be wider than 32 bits for such a size
    // to be turned down.
    draw(f, 0, 0, std::numeric_limits<std::int32_t>::min(), -100'000, 0xFFFFFF, 0, "A");
    EXPECT_TRUE(changed(f, 0).empty());
}

}  // namespace
}  // namespace korvex
